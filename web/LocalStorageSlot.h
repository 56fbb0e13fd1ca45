#pragma once
// The save in the browser: one localStorage item holding the whole save text, replaced at once at
// the end of each frame that changed something, and a durable copy of it in IndexedDB
// (web/DurableSave.js). Each write carries the next sequence number, so the start reads the newer
// of the two: localStorage alone loses the last seconds to a killed browser. Both stay across
// reloads and closed tabs.
#include "engine/prefs/SlotPreferences.h"

namespace netful {

class LocalStorageSlot : public SaveSlot {
public:
    explicit LocalStorageSlot(std::string item = "netful.save") : item_(std::move(item)) {}
    bool Read(std::string& text, std::string& error) override;
    bool Write(const std::string& text, std::string& error) override;
    // Copies the text to "<item>.corrupt-<N>", the smallest N not yet used, in both stores. The
    // text just read is copied from the browser's own string, so the copy is exact even where the
    // item held text with no UTF-8 form.
    std::string KeepAside(const std::string& text, std::string& error) override;
    std::string Describe() const override { return "this browser's localStorage item '" + item_ + "'"; }

private:
    std::string item_;
    std::string read_;  // the text Read handed out
};

}  // namespace netful
