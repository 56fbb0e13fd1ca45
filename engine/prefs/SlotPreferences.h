#pragma once
// The preference store for places that keep a save as one text written in one piece (a browser's
// localStorage item): the same keys, defaults and frame commits as the SQLite store.
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/KeyMap.h"
#include "platform/Preferences.h"

namespace netful {

// Where the save's text lives. Each write replaces the whole text at once, so a save is always
// some frame's complete state.
class SaveSlot {
public:
    virtual ~SaveSlot() = default;
    // The saved text; false when nothing was saved yet, or (with `error` set) when it cannot be read.
    virtual bool Read(std::string& text, std::string& error) = 0;
    virtual bool Write(const std::string& text, std::string& error) = 0;
    // Keeps `text` under a new name that no earlier kept text uses; that name, or empty with `error`.
    virtual std::string KeepAside(const std::string& text, std::string& error) = 0;
    // Where the save is, for messages ("localStorage item 'netful.save'").
    virtual std::string Describe() const = 0;
};

// The save's text: a first line "netful-save 1", then one "<value> <key>" line per key, the key
// with '%', spaces, control and non-ASCII bytes written as %XX, so any key comes back as it went.
std::string EncodeSave(const KeyMap<int>& values);
// False with `error` naming the line when the text is not a save this game wrote.
bool DecodeSave(std::string_view text, KeyMap<int>& values, std::string& error);
// From a save text that DecodeSave refuses but that starts as ours (its first line at most a few
// bytes from ours): every line that still reads as '<whole number> <key>', with or without a CR
// before its line end (the first of a repeated key), for a damaged save to lose only what is
// damaged. Empty for a text that is not one of our saves.
KeyMap<int> SalvageSave(std::string_view text);

class SlotPreferences final : public Preferences {
public:
    enum class OpenStatus {
        Opened,        // the save was read, or there was none yet
        StartedClean,  // the save could not be read: it was kept aside and a new one started
        Failed,        // the slot cannot be read or written at all: `message` says why
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::Failed;
        std::unique_ptr<SlotPreferences> store;  // set for Opened and StartedClean
        std::string message;                     // for the player, in plain sentences; empty for Opened
        std::string detail;                      // for a log: where and why; empty for Opened
    };

    static OpenResult Open(std::unique_ptr<SaveSlot> slot);

    // Writes sets made since the last frame's end.
    ~SlotPreferences() override;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void EndFrame() override;

    // Why the last frame could not be saved; empty while saving works. Unsaved values stay
    // readable and are written again at every frame's end until it works.
    const std::string& LastError() const { return lastError_; }
    std::string_view SaveTrouble() const override { return lastError_; }

private:
    SlotPreferences(std::unique_ptr<SaveSlot> slot, KeyMap<int> values);

    std::unique_ptr<SaveSlot> slot_;
    KeyMap<int> values_;
    bool unsaved_ = false;
    std::string lastError_;
};

}  // namespace netful
