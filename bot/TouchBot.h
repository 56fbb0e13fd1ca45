#pragma once
// What a run needs of a player that plays by touch: the touches of the next frame, and a word on
// what it is after.
#include <string>

namespace netful {

class Scene;

class TouchBot {
public:
    virtual ~TouchBot() = default;
    // Queues this frame's touches; called once before every frame.
    virtual void BeforeFrame(Scene& scene) = 0;
    virtual const std::string& Doing() const = 0;
};

}  // namespace netful
