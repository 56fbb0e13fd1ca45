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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"

namespace netful {

class Animator : public Component {
public:
    std::vector<std::string> states;      // "State: Param !Param ...", first match wins
    std::vector<std::string> parameters;  // extra parameter names ("Name" or "Name=true")
    float speed = 1;                      // playback speed, 1 = as designed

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
    // Seconds played in the current state, scaled by `speed` (a renderer poses from it).
    float StateTime() const { return stateTime_; }
    // Advances the state clock; called by the engine once per frame.
    void Advance(float dt);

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
    void Compile() const;
    void Choose() const;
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
};

}  // namespace netful
