#pragma once
#include <string>
#include <string_view>

#include "engine/prefs/KeyMap.h"
#include "platform/Preferences.h"

namespace netful {

// A preference store that lives only as long as the object: for tests of game code.
class MemoryPreferences final : public Preferences {
public:
    int GetInt(std::string_view key, int defaultValue = 0) override {
        auto found = values.find(key);
        return found == values.end() ? defaultValue : found->second;
    }
    void SetInt(std::string_view key, int value) override {
        values.insert_or_assign(std::string(key), value);
    }
    bool HasKey(std::string_view key) override { return values.find(key) != values.end(); }
    void EndFrame() override { ++framesEnded; }
    std::string_view SaveTrouble() const override { return trouble; }

    std::string trouble;  // what SaveTrouble reports: set by tests of a save that cannot be written

    const KeyMap<int>& Values() const { return values; }
    int FramesEnded() const { return framesEnded; }

private:
    KeyMap<int> values;
    int framesEnded = 0;
};

}  // namespace netful
