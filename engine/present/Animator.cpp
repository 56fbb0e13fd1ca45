/*
 * Picks an animation state from text lines: the first line whose conditions hold wins, and the
 * time spent in it is counted. The lines and parameter declarations are compiled lazily into a
 * table, a name list, a value list and a hash index, which the const readers may rebuild too.
 * Setters and getters reach a value through IndexOf, which compiles first, so edited text takes
 * effect on the next call. A changed value or a recompile runs the choice again; Advance then adds
 * to the time.
 */
#include "platform/Animator.h"

#include <cstdint>
#include <iostream>

#include "platform/SceneObject.h"

namespace netful {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The words are views into `s`, so its text must outlive them. " Run  !Jump " gives "Run" and
// "!Jump"; blank text gives an empty list.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

void Animator::Reflect(Fields& f) {
    f("states", states);
    f("parameters", parameters);
    f("speed", speed);
}

// The state index and the values go out as local copies, so writing to them here would not reach
// the animator.
void Animator::ReflectState(Fields& f) {
    // Read as it stands: CurrentState() could compile, and the dump must change nothing.
    int state = current_;
    std::vector<int> values(values_.begin(), values_.end());
    f("state", state);
    f("stateTime", stateTime_);
    f("values", values);
}

// This is 32-bit FNV-1a. The result may be negative as an int and is still a valid id; a negative
// number means "missing" just for the index that IndexOf returns.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
        // id would differ between platforms.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::Report(std::string message) const {
    std::string where = "animator on " + Object().Path() + ": ";
    std::cerr << where << message << "\n";
    problems_.push_back(where + message);
}

void Animator::Compile() const {
    // Compared as they are (a vectorised compare of the text), not hashed a character at a time.
    if (compiled_ && states == compiledStates_ && parameters == compiledParameters_) return;
    // The old names, values and state name are saved before the tables are cleared, so that
    // editing a line in a running game does not reset the parameters and the state that survive
    // the edit.
    std::vector<std::string> oldNames = std::move(names_);
    std::vector<bool> oldValues = std::move(values_);
    std::string oldState = current_ >= 0 ? table_[current_].name : std::string();
    names_.clear();
    values_.clear();
    byId_.clear();
    table_.clear();

    // Returns the index of a parameter, adding it when its hash is new. For a repeated name the
    // first declaration decides the starting value, and a value carried over from the previous
    // compile beats `initial`.
    auto declare = [&](std::string_view name, bool initial) -> int {
        int id = StringToHash(name);
        if (auto it = byId_.find(id); it != byId_.end()) {
            if (names_[it->second] != name)
                Report("parameters \"" + names_[it->second] + "\" and \"" + std::string(name) +
                       "\" share a hash; rename one");
            return it->second;
        }
        int index = static_cast<int>(names_.size());
        names_.emplace_back(name);
        bool value = initial;
        for (size_t k = 0; k < oldNames.size(); ++k)
            if (oldNames[k] == name) value = oldValues[k];
        values_.push_back(value);
        byId_[id] = index;
        return index;
    };

    // Parameters go before states: a state line declares names it meets for the first time as
    // false, which would otherwise take the place of a "=true" given here.
    for (const std::string& p : parameters) {
        std::string_view s = Trim(p);
        bool initial = false;
        if (size_t eq = s.find('='); eq != std::string_view::npos) {
            std::string_view v = Trim(s.substr(eq + 1));
            if (v == "true") {
                initial = true;
            } else if (v != "false") {
                // A bad value is reported but the parameter is still declared, starting false.
                Report("parameter line \"" + p + "\": the value must be true or false");
            }
            s = Trim(s.substr(0, eq));
        }
        if (s.empty() || s.find(' ') != std::string_view::npos) {
            Report("parameter line \"" + p + "\" needs one name, as \"Name\" or \"Name=true\"");
            continue;
        }
        declare(s, initial);
    }
    for (const std::string& line : states) {
        std::string_view s = Trim(line);
        size_t colon = s.find(':');
        // Without a colon, substr takes the whole line as the name. Such a state has no conditions
        // and so holds at any time.
        std::string_view name = Trim(s.substr(0, colon));
        if (name.empty() || name.find(' ') != std::string_view::npos) {
            Report("state line \"" + line + "\" needs a state name before ':', as \"Run: Run !Jump\"");
            continue;
        }
        State st{std::string(name), {}};
        if (colon != std::string_view::npos) {
            // "Run: Run !Jump" becomes state Run with two conditions: parameter Run must be true
            // and Jump must be false. States and parameters may share a name, as they live in
            // separate tables.
            for (std::string_view w : Words(s.substr(colon + 1))) {
                bool want = true;
                if (w.front() == '!') {
                    want = false;
                    w.remove_prefix(1);
                }
                if (w.empty()) {
                    Report("state line \"" + line + "\": '!' must be followed by a parameter name");
                    continue;
                }
                st.conditions.push_back(Condition{declare(w, false), want});
            }
        }
        table_.push_back(std::move(st));
    }

    compiledStates_ = states;
    compiledParameters_ = parameters;
    compiled_ = true;
    // Starts at the first state, then goes back to the one with the old name if it is still there.
    // Its time is kept in that case, unless Choose moves on to another state.
    current_ = table_.empty() ? -1 : 0;
    for (size_t i = 0; i < table_.size(); ++i)
        if (table_[i].name == oldState) current_ = static_cast<int>(i);
    if (table_.empty() || table_[current_].name != oldState) stateTime_ = 0;
    Choose();
}

// Order is priority: an earlier line beats a later one, and a line without conditions serves as
// the fallback for those above it. When no line holds, the current state and its time stay as they
// are.
void Animator::Choose() const {
    for (size_t i = 0; i < table_.size(); ++i) {
        bool holds = true;
        for (const Condition& c : table_[i].conditions)
            if (values_[c.param] != c.want) {
                holds = false;
                break;
            }
        if (holds) {
            if (static_cast<int>(i) != current_) {
                current_ = static_cast<int>(i);
                stateTime_ = 0;
            }
            return;
        }
    }
}

int Animator::IndexOf(int id) const {
    Compile();
    auto it = byId_.find(id);
    return it == byId_.end() ? -1 : it->second;
}

namespace {

// Remembers the id as a side effect, so a call repeated every frame complains once. Setters and
// getters share the list: a name reported by SetBool stays quiet in GetBool.
bool AlreadyReported(std::vector<int>& reported, int id) {
    for (int r : reported)
        if (r == id) return true;
    reported.push_back(id);
    return false;
}

}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
    int i = IndexOf(StringToHash(name));
    // The name is compared as well, because an undeclared name could hash to the id of a declared
    // one.
    if (i < 0 || names_[i] != name) {
        if (!AlreadyReported(reported_, StringToHash(name)))
            Report("no parameter \"" + std::string(name) +
                   "\"; declare it in `parameters` or use it in a state line");
        return;
    }
    if (values_[i] == value) return;
    values_[i] = value;
    Choose();
}

void Animator::SetBool(int id, bool value) {
    int i = IndexOf(id);
    if (i < 0) {
        if (!AlreadyReported(reported_, id))
            Report("no parameter with id " + std::to_string(id) +
                   "; make the id with Animator::StringToHash of a declared name");
        return;
    }
    if (values_[i] == value) return;
    values_[i] = value;
    Choose();
}

bool Animator::GetBool(std::string_view name) const {
    int i = IndexOf(StringToHash(name));
    if (i < 0 || names_[i] != name) {
        if (!AlreadyReported(reported_, StringToHash(name)))
            Report("no parameter \"" + std::string(name) + "\" to read; it reads false");
        return false;
    }
    return values_[i];
}

bool Animator::GetBool(int id) const {
    int i = IndexOf(id);
    if (i < 0) {
        if (!AlreadyReported(reported_, id))
            Report("no parameter with id " + std::to_string(id) + " to read; it reads false");
        return false;
    }
    return values_[i];
}

bool Animator::HasParameter(std::string_view name) const {
    int i = IndexOf(StringToHash(name));
    return i >= 0 && names_[i] == name;
}

// The reference points into the compiled table, so do not keep it across a later call that may
// recompile. It is an empty string when there are no states.
const std::string& Animator::CurrentState() const {
    static const std::string none;
    Compile();
    return current_ >= 0 ? table_[current_].name : none;
}

void Animator::Advance(float dt) {
    // The choice depends only on the compiled lines and the parameters, and both re-choose when
    // they change; so a frame needs only to notice edited lines.
    Compile();
    stateTime_ += dt * speed;
}

}  // namespace netful
