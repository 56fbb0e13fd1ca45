#pragma once
// How the game asks to leave its scene for another scene file: a behaviour makes the request, and
// the runtime carries it out once the frame is over, never inside it. The old scene then goes
// whole (objects, routines, tweens, colliders, published managers); the store, the sound, the
// input and the screen carry over to the new one.
#include <string>
#include <utility>

namespace netful {

class SceneSwitch {
public:
    // `file` is a scene file; a relative name is taken beside the file of the scene that asks
    // ("lagoon.json"). A second request in the same frame replaces the first.
    void Request(std::string file) { requested_ = std::move(file); }
    bool Pending() const { return !requested_.empty(); }
    const std::string& Requested() const { return requested_; }

    // Carried out by the runtime.
    std::string Take() { return std::exchange(requested_, {}); }
    void Refuse(std::string why) { refusal_ = std::move(why); }
    void Done() {
        refusal_.clear();
        ++switches_;
    }

    // Why the last request was refused, the game staying where it was; empty once one is done.
    const std::string& LastRefusal() const { return refusal_; }
    // Scenes left so far.
    int Switches() const { return switches_; }

private:
    std::string requested_;
    std::string refusal_;
    int switches_ = 0;
};

}  // namespace netful
