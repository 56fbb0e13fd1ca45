/*
 * Runs the slot-backed preference store against a slot held in memory and checks what reaches the
 * slot and when. A test makes a shared SlotContents, opens a store on it, then looks at or flips
 * the contents' fields while the store works. Sets stay in the store until EndFrame or until the
 * store is destroyed, and only then go out as one text. Opening again on the same contents plays
 * the part of the next run of the game.
 */
#include "engine/prefs/SlotPreferences.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/prefs/MemorySlot.h"

namespace netful {
namespace {

using test::MemorySlot;
using test::SlotContents;
using namespace std::string_literals;

// The MemorySlot goes to the store, but the contents stay shared with the test, so a second call
// with the same pointer finds whatever the first store wrote.
SlotPreferences::OpenResult OpenOn(const std::shared_ptr<SlotContents>& contents) {
    return SlotPreferences::Open(std::make_unique<MemorySlot>(contents));
}

TEST(SlotPreferences, EveryValueComesBackAfterAReopenWhateverItsKey) {
    auto contents = std::make_shared<SlotContents>();
    // A save line is a number, a space and a key, so a space, a line break, a percent sign or a
    // NUL in a key would break the line unless it is escaped. The last key is given its length of
    // 6, since a plain literal would end at the NUL.
    const std::pair<std::string, int> values[] = {{"coinAmountKey", 100},
                                                  {"with space", INT_MIN},
                                                  {"100%", INT_MAX},
                                                  {"line\nbreak", -1},
                                                  {"caf\xc3\xa9", 7},
                                                  {"", 3},
                                                  {"%41", 4},
                                                  {std::string("nul\0in", 6), 5}};
    {
        auto opened = OpenOn(contents);
        ASSERT_EQ(opened.status, SlotPreferences::OpenStatus::Opened) << opened.message;
        for (const auto& [key, value] : values) opened.store->SetInt(key, value);
        // The store is destroyed at the brace below, so the reopened one can take its values only
        // from the slot.
        opened.store->EndFrame();
    }
    auto reopened = OpenOn(contents);
    ASSERT_EQ(reopened.status, SlotPreferences::OpenStatus::Opened) << reopened.message;
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(reopened.store->HasKey(key)) << key;
        // The fallback 42 is none of the stored values, so a lost key cannot pass for a kept one.
        EXPECT_EQ(reopened.store->GetInt(key, 42), value) << key;
    }
    // %41 is the escape for 'A'. A key "%41" written without escaping its own percent sign would
    // come back as "A".
    EXPECT_FALSE(reopened.store->HasKey("A"));
}

TEST(SlotPreferences, WritesOnceAtTheEndOfAFrameThatChangedSomething) {
    auto contents = std::make_shared<SlotContents>();
    auto store = OpenOn(contents).store;
    store->SetInt("playerLevelKey", 1);
    store->SetInt("coinAmountKey", 150);
    EXPECT_EQ(contents->writes, 0) << "a set is not written before its frame ends";
    store->EndFrame();
    EXPECT_EQ(contents->writes, 1);
    store->SetInt("coinAmountKey", 150);  // the same value again
    store->EndFrame();
    store->EndFrame();
    EXPECT_EQ(contents->writes, 1) << "frames without a change write nothing";
    store->SetInt("coinAmountKey", 160);
    // No EndFrame follows the set of 160, so the second write can come only from the destructor.
    store.reset();  // a store going away writes its last frame
    EXPECT_EQ(contents->writes, 2);
    EXPECT_EQ(OpenOn(contents).store->GetInt("coinAmountKey"), 160);
}

TEST(SlotPreferences, AnUnreadableSaveIsKeptAsItWasAndTheGameGoesOnFromWhatReads) {
    const struct {
        const char* why;
        std::string text;
        const char* message;
        KeyMap<int> kept;  // what still reads, carried into the new save
    } cases[] = {
        {"empty", "", "it is empty", {}},
        {"someone else's text", "{\"coins\": 5}\n", "does not start with", {}},
        {"no number", "netful-save 1\nmany coinAmountKey\n", "line 2", {}},
        {"past the int range", "netful-save 1\n2147483648 coinAmountKey\n", "line 2", {}},
        {"a plus sign", "netful-save 1\n+5 coinAmountKey\n", "line 2", {}},
        {"no key", "netful-save 1\n5\n", "line 2", {}},
        {"a broken escape", "netful-save 1\n5 coin%4\n", "line 2", {}},
        {"a raw space in the key", "netful-save 1\n5 coin amount\n", "line 2", {}},
        {"cut short", "netful-save 1\n5 coinAmountKey", "cut short", {}},
        {"a key twice", "netful-save 1\n5 a\n6 a\n", "repeats the key 'a'", {{"a", 5}}},
        {"one damaged line among sound ones", "netful-save 1\n120 coinAmountKey\nm@ny levelKey\n3 tankKey\n",
         "line 3", {{"coinAmountKey", 120}, {"tankKey", 3}}},
        {"sound lines, the last cut short", "netful-save 1\n2 levelKey\n12", "cut short", {{"levelKey", 2}}},
        {"someone else's text that looks like lines", "1 levelKey\n", "does not start with", {}},
        // Damage a browser's storage or an editor can do: every line that still reads is kept.
        {"a NUL inside a line", "netful-save 1\n5 a\n6 b\0c\n7 d\n"s, "line 3", {{"a", 5}, {"d", 7}}},
        {"CR LF line ends", "netful-save 1\r\n5 a\r\n6 b\r\n", "does not start with", {{"a", 5}, {"b", 6}}},
        {"one byte of the first line wrong", "netfuL-save 1\n5 a\n6 b\n", "does not start with",
         {{"a", 5}, {"b", 6}}},
        {"a NUL in the first line", "netful-\0save 1\n5 a\n"s, "does not start with",
         {{"a", 5}}},
        {"the first line's version lost", "netful-save\n5 a\n", "does not start with", {{"a", 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto contents = std::make_shared<SlotContents>();
        // Marks a save as being there even when its text is empty. Without it the "empty" case
        // would look like a first start, which opens as Opened.
        contents->present = true;
        contents->text = c.text;
        auto opened = OpenOn(contents);
        ASSERT_EQ(opened.status, SlotPreferences::OpenStatus::StartedClean);
        // The player reads plain sentences; the log gets where and why.
        const char* told = c.kept.empty() ? "Your saved game could not be read, so a new game has started. "
                                            "The old save is kept as "
                                          : "Part of your saved game could not be read; the game goes on "
                                            "from what could. The old save is kept as ";
        // rfind from position 0 can match only at the very start, so this checks how the message
        // begins.
        EXPECT_EQ(opened.message.rfind(told, 0), 0u) << opened.message;
        EXPECT_NE(opened.message.find("save.corrupt-1"), std::string::npos) << opened.message;
        EXPECT_EQ(opened.message.find(c.message), std::string::npos) << opened.message;
        EXPECT_NE(opened.detail.find("test slot"), std::string::npos) << opened.detail;
        EXPECT_NE(opened.detail.find(c.message), std::string::npos) << opened.detail;
        ASSERT_EQ(contents->keptAside.size(), 1u);
        // Compared with the whole original text, stray NULs and carriage returns included: the old
        // save is set aside as it was, not as it was understood.
        EXPECT_EQ(contents->keptAside.begin()->second, c.text);
        if (c.kept.empty()) {
            EXPECT_EQ(opened.store->GetInt("coinAmountKey", 100), 100);
        } else {
            // Written at once: a page closed before its first frame keeps it.
            KeyMap<int> stored;
            std::string why;
            // The slot is read before any EndFrame, so Open itself must have written what it
            // rescued. That text has to decode without complaint, and the map must match exactly:
            // for the repeated key the first value, 5, stays and 6 is dropped.
            ASSERT_TRUE(DecodeSave(contents->text, stored, why)) << why;
            EXPECT_EQ(stored, c.kept);
        }
        for (const auto& [key, value] : c.kept) EXPECT_EQ(opened.store->GetInt(key, -1), value) << key;
        // This frame replaces the new save in the slot; the copy set aside must not change with
        // it.
        opened.store->SetInt("coinAmountKey", 1);
        opened.store->EndFrame();
        EXPECT_EQ(contents->keptAside.begin()->second, c.text) << "the kept save was touched";
    }
}

TEST(SlotPreferences, RefusesToStartWhenTheSaveCanNeitherBeReadNorKeptAside) {
    auto contents = std::make_shared<SlotContents>();
    contents->present = true;
    contents->text = "garbage";
    // With no way to set the damaged text aside, going on would write over its only copy, so Open
    // gives no store at all.
    contents->failKeepAside = true;
    auto opened = OpenOn(contents);
    EXPECT_EQ(opened.status, SlotPreferences::OpenStatus::Failed);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_NE(opened.message.find("cannot be kept aside"), std::string::npos) << opened.message;
    EXPECT_NE(opened.message.find("The old save is left as it was."), std::string::npos) << opened.message;
    EXPECT_EQ(contents->text, "garbage");
    EXPECT_EQ(contents->writes, 0);

    auto off = std::make_shared<SlotContents>();
    // A slot that cannot be read is not an empty one. Starting a new game here could later
    // overwrite a save that is still there, so this is Failed too, with the cause only in the
    // detail.
    off->failReads = true;
    auto refused = OpenOn(off);
    EXPECT_EQ(refused.status, SlotPreferences::OpenStatus::Failed);
    EXPECT_NE(refused.detail.find("turned off"), std::string::npos) << refused.detail;
    EXPECT_EQ(refused.message,
              "The game cannot open its save here, so your progress will not be kept this time.");
}

TEST(SlotPreferences, AFailedWriteKeepsTheValuesAndIsRetriedEveryFrame) {
    auto contents = std::make_shared<SlotContents>();
    auto store = OpenOn(contents).store;
    // Switched on after opening, so only the frame's write fails.
    contents->failWrites = true;
    store->SetInt("coinAmountKey", 250);
    store->EndFrame();
    EXPECT_NE(store->LastError().find("the storage is full"), std::string::npos);
    // The store answers from its own values, not from the slot, so a failed write loses nothing
    // the game can see.
    EXPECT_EQ(store->GetInt("coinAmountKey"), 250);
    contents->failWrites = false;
    store->EndFrame();  // nothing new was set, yet the unsaved value goes out now
    EXPECT_TRUE(store->LastError().empty());
    // Reads through a second store, which shows that the value reached the slot and is not just
    // remembered by the first.
    EXPECT_EQ(OpenOn(contents).store->GetInt("coinAmountKey"), 250);
}

}  // namespace
}  // namespace netful
