#pragma once
// The save in the browser's localStorage: one item holding the whole save text, replaced at once
// at the end of each frame that changed something. It stays across reloads and closed tabs.
#include "engine/prefs/SlotPreferences.h"

namespace netful {

class LocalStorageSlot : public SaveSlot {
public:
    explicit LocalStorageSlot(std::string item = "netful.save") : item_(std::move(item)) {}
    bool Read(std::string& text, std::string& error) override;
    bool Write(const std::string& text, std::string& error) override;
    // Copies the text to "<item>.corrupt-<N>", the smallest N not yet used.
    std::string KeepAside(const std::string& text, std::string& error) override;
    std::string Describe() const override { return "this browser's localStorage item '" + item_ + "'"; }

private:
    std::string item_;
};

}  // namespace netful
