#pragma once
// A state machine of boolean parameters that chooses which animation a model plays.
//
// The states and their conditions are scene data, one line per state:
//
//   "Run: Run !Jump"     plays "Run" while parameter Run is true and Jump is false
//   "Idle:"              no conditions: always matches
//
// The machine starts in the first line's state. The first line whose conditions all hold is the
// current state; when none holds the current state stays. The choice is made again whenever a parameter
// changes and every frame. Parameters are the names listed in `parameters` plus every name the state lines
// use; all start false ("Name=true" in `parameters` starts it true).
//
// Setting or reading an unknown parameter changes nothing, reads false, and is reported once per
// name (a message on stderr and in Problems()), so a misspelt name in game code or data is seen
// without stopping the game.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Watched.h"

namespace netful {

namespace present {
class PresentSystem;
}

// The steps of the frames the animators' clocks have run, kept so that an animator nobody looks
// at is not visited every frame: its clock catches up, one step a frame as it would have run,
// when it is read or when something about it changes.
class AnimatorClock {
public:
    void Tick(float dt);
    int64_t Frames() const { return frames_; }
    // `t` plus each step of the frames [from, to) times `speed`, added one frame at a time.
    float Replay(float t, int64_t from, int64_t to, float speed) const;
    // Steps before frame `before` will not be asked for again.
    void Forget(int64_t before);
    size_t Runs() const { return runs_.size(); }

private:
    struct Run {
        int64_t first, count;
        float dt;
    };
    std::vector<Run> runs_;  // frames with the same step, in order
    int64_t frames_ = 0;
};

class Animator : public Component {
public:
    // Watched (see Watched.h), so that the engine need not look at every animator every frame
    // to see an edit of them.
    Watched<std::vector<std::string>> states;      // "State: Param !Param ...", first match wins
    Watched<std::vector<std::string>> parameters;  // extra parameter names ("Name" or "Name=true")
    Watched<float> speed = 1.0f;                   // playback speed, 1 = as designed

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;

    // A stable id of a parameter name (32-bit FNV-1a), usable in place of the name.
    static int StringToHash(std::string_view name);

    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    bool HasParameter(std::string_view name) const;

    // The state chosen now ("" if no line is given).
    const std::string& CurrentState() const;
    // Seconds played in the current state, scaled by `speed` (a renderer poses from it). The
    // clock runs once a frame while the animator is enabled and shown.
    float StateTime() const {
        CatchUp();
        return stateTime_;
    }

    // Messages about malformed state lines and unknown parameter names, oldest first.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    struct Condition {
        int param;  // index into values_
        bool want;
    };
    struct State {
        std::string name;
        std::vector<Condition> conditions;
    };
    friend class present::PresentSystem;
    void Compile() const;
    void Choose() const;
    // Brings the state clock up to the engine's last frame.
    void CatchUp() const {
        if (clock_ && synced_ < clock_->Frames()) {
            if (running_) stateTime_ = clock_->Replay(stateTime_, synced_, clock_->Frames(), speedSeen_);
            synced_ = clock_->Frames();
        }
    }
    int IndexOf(int id) const;
    void Report(std::string message) const;

    // The lines last compiled, so a frame sees an edit of them.
    mutable std::vector<std::string> compiledStates_, compiledParameters_;
    mutable bool compiled_ = false;
    mutable std::vector<State> table_;
    mutable std::vector<bool> values_;
    mutable std::vector<std::string> names_;
    mutable std::unordered_map<int, int> byId_;  // id -> index into values_
    mutable int current_ = -1;
    mutable float stateTime_ = 0;
    mutable std::vector<std::string> problems_;
    mutable std::vector<int> reported_;  // ids already reported unknown
    // The engine's clock, once it has seen this animator; the clock's frames already in
    // stateTime_; and, as of the engine's last look, whether it ran (enabled and shown) and at
    // what speed: nothing of that can change without the engine looking again.
    mutable const AnimatorClock* clock_ = nullptr;
    mutable int64_t synced_ = 0;
    mutable bool running_ = false;
    mutable float speedSeen_ = 1;
};

}  // namespace netful
