/*
 * Keeps a save slot's text in a SlotContents that the slot and its test share through a
 * shared_ptr. A test can drop one slot, build another on the same contents and find the earlier
 * text there. The fail switches are looked up at each call, so they can be flipped while a slot is
 * in use.
 */
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/prefs/SlotPreferences.h"

namespace netful::test {

// What a save slot holds, outliving the stores opened on it (as a browser's storage outlives a
// page), and switches that make it refuse.
struct SlotContents {
    bool present = false;
    std::string text;
    std::map<std::string, std::string> keptAside;
    int writes = 0;
    bool failReads = false, failWrites = false, failKeepAside = false;
};

class MemorySlot : public SaveSlot {
public:
    explicit MemorySlot(std::shared_ptr<SlotContents> contents) : c_(std::move(contents)) {}
    bool Read(std::string& text, std::string& error) override {
        if (c_->failReads) {
            error = "the storage is turned off";
            return false;
        }
        text = c_->text;
        // For an empty slot this is false with `error` left as it was; a refused read also returns
        // false but sets `error`.
        return c_->present;
    }
    bool Write(const std::string& text, std::string& error) override {
        if (c_->failWrites) {
            error = "the storage is full";
            return false;
        }
        c_->present = true;
        c_->text = text;
        ++c_->writes;
        return true;
    }
    std::string KeepAside(const std::string& text, std::string& error) override {
        if (c_->failKeepAside) {
            error = "the storage is full";
            return "";
        }
        // Numbered from the entries already held: with two kept, the next is save.corrupt-3.
        std::string name = "save.corrupt-" + std::to_string(c_->keptAside.size() + 1);
        c_->keptAside[name] = text;
        return "'" + name + "'";
    }
    std::string Describe() const override { return "test slot"; }

private:
    std::shared_ptr<SlotContents> c_;
};

}  // namespace netful::test
