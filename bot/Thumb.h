#pragma once
// The bots' thumb on the joystick: it goes down low on the screen and leans toward a direction,
// moving only when the direction turns by more than a few degrees, as a person's thumb does.
#include "platform/Math.h"

namespace netful {

class Scene;

class Thumb {
public:
    // Presses (if up) and leans toward `direction`, a unit vector in screen axes.
    void Hold(Scene& scene, Vec2 direction);
    // Lifts, if down.
    void Let(Scene& scene);
    bool Held() const { return held_; }

private:
    bool held_ = false;
    Vec2 heldDirection_{0, 0};
};

}  // namespace netful
