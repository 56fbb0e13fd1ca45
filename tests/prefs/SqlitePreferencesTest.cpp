/*
 * Runs the SQLite-backed preference store on real files in a temporary folder. Sets gather in the
 * store, EndFrame saves them, and destroying the store saves what is left. A save can be held by
 * one store at a time, so a test must let its store go, by a closing brace or a reset, before it
 * opens the same path again to see what lasted. The other tests check that a refused Open says why
 * and leaves the files as they were.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

using Status = SqlitePreferences::OpenStatus;
using namespace std::string_literals;

TEST(SqlitePreferences, KeepsValuesAcrossCloseAndReopenIncludingSetsAfterTheLastFrame) {
    test::TempFolder folder;
    // Nothing here makes the two folders, so Open has to create them.
    const std::string path = folder.Path("deep/er/save.db");
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_EQ(opened.status, Status::Opened) << opened.message;
        EXPECT_EQ(opened.message, "");
        opened.store->SetInt("playerLevelKey", 1);
        opened.store->SetInt("coinAmountKey", 40);
        opened.store->EndFrame();
        opened.store->SetInt("coinAmountKey", 35);
        opened.store->EndFrame();
        // No EndFrame follows, so the 2 read back below can have been saved only by the store's
        // destructor.
        opened.store->SetInt("playerLevelKey", 2);
    }
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->GetInt("playerLevelKey"), 2);
    // 35 is the last frame's value; 40 would mean the second frame was lost, and 100 that the key
    // was.
    EXPECT_EQ(reopened.store->GetInt("coinAmountKey", 100), 35);
    EXPECT_FALSE(reopened.store->HasKey("sessioncountkey"));
}

TEST(SqlitePreferences, StoresKeysHoldingQuotesAndSqlTextAsPlainText) {
    // Quotes and statement text would change the SQL if a key were pasted into it. The last two
    // keys are the same up to the NUL: if keys were cut there, "nul" would overwrite the other,
    // and it would read back 9 instead of 8.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE preferences; --",
        "key\" OR \"1\"=\"1",
        "",
        "with spaces and ; semicolons",
        "fisch\xc3\xa4ndler",
        "nul\0inside"s,
        "nul",
    };
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        // Values run from 1, each different, so two keys that got mixed up show in the check
        // below, and none equals the fallback -1.
        for (std::size_t i = 0; i < keys.size(); ++i) opened.store->SetInt(keys[i], static_cast<int>(i) + 1);
        opened.store->EndFrame();
    }
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.store->GetInt(keys[i], -1), static_cast<int>(i) + 1) << "key " << keys[i];
    }
    // "it" is what would be left of "it's" if the quote ended the key.
    EXPECT_FALSE(reopened.store->HasKey("it"));

    // A default-constructed view is the empty key too, not a missing one.
    reopened.store->SetInt(std::string_view(), 99);
    // Saves the 99 and frees the save; with this store still open the next Open would be refused
    // as Locked.
    reopened.store.reset();
    auto again = SqlitePreferences::Open(path);
    ASSERT_EQ(again.status, Status::Opened) << again.message;
    // The empty key held 5 from the loop above, so 99 shows that both forms of it name the same
    // row.
    EXPECT_EQ(again.store->GetInt(""), 99);
}

TEST(SqlitePreferences, RefusesASecondGameOnTheSameSaveAndLeavesTheSaveAlone) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    auto first = SqlitePreferences::Open(path);
    ASSERT_EQ(first.status, Status::Opened) << first.message;
    first.store->SetInt("coinAmountKey", 12);
    first.store->EndFrame();
    // Taken after EndFrame, when the first store has nothing left to write, so a difference found
    // later would come from the second Open. The log is compared too, since a saved frame can sit
    // there before it reaches the main file.
    const std::string fileBefore = test::ReadBytes(path);
    const std::string logBefore = test::ReadBytes(path + "-wal");

    auto second = SqlitePreferences::Open(path);
    EXPECT_EQ(second.status, Status::Locked);
    EXPECT_EQ(second.store, nullptr);
    EXPECT_NE(second.message.find("in use by another running game"), std::string::npos) << second.message;
    EXPECT_EQ(test::ReadBytes(path), fileBefore);
    EXPECT_EQ(test::ReadBytes(path + "-wal"), logBefore);
    // A save in use must not be taken for a damaged one and moved aside under the running game.
    EXPECT_FALSE(test::FileExists(path + ".corrupt-1"));

    // The refused attempt must not have cost the first store its ability to save.
    first.store->SetInt("coinAmountKey", 13);
    first.store->EndFrame();
    first.store.reset();
    auto third = SqlitePreferences::Open(path);
    ASSERT_EQ(third.status, Status::Opened) << third.message;
    EXPECT_EQ(third.store->GetInt("coinAmountKey"), 13);
}

TEST(SqlitePreferences, RefusesASecondGameReachingTheSaveByASymlinkOrAHardLink) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    auto first = SqlitePreferences::Open(path);
    ASSERT_EQ(first.status, Status::Opened) << first.message;
    first.store->SetInt("coinAmountKey", 12);
    first.store->EndFrame();
    std::filesystem::create_directories(folder.Path("elsewhere"));
    std::filesystem::create_symlink(path, folder.Path("elsewhere/symlink.db"));
    // A hard link is a second name for the same file and, unlike a symlink, cannot be resolved to
    // the first, so comparing paths would not find it.
    std::filesystem::create_hard_link(path, folder.Path("elsewhere/hardlink.db"));
    const std::string fileBefore = test::ReadBytes(path);

    for (const char* name : {"elsewhere/symlink.db", "elsewhere/hardlink.db"}) {
        auto second = SqlitePreferences::Open(folder.Path(name));
        EXPECT_EQ(second.status, Status::Locked) << name << ": " << second.message;
        EXPECT_EQ(second.store, nullptr) << name;
        // SQLite names its log after the path it opens, so a log beside the second name would mean
        // that two logs served one file.
        EXPECT_FALSE(test::FileExists(folder.Path(name) + "-wal")) << name;
    }
    EXPECT_EQ(test::ReadBytes(path), fileBefore);
    first.store->SetInt("coinAmountKey", 13);
    first.store->EndFrame();
    first.store.reset();

    // Closed, the save is still refused through its second name (its log is found by name),
    // and a symlink leads to the one file and its log.
    EXPECT_EQ(SqlitePreferences::Open(folder.Path("elsewhere/hardlink.db")).status, Status::OtherName);
    // With the hard link gone the file has a single name again, and the symlink resolves to it.
    std::filesystem::remove(folder.Path("elsewhere/hardlink.db"));
    auto byLink = SqlitePreferences::Open(folder.Path("elsewhere/symlink.db"));
    ASSERT_EQ(byLink.status, Status::Opened) << byLink.message;
    EXPECT_EQ(byLink.store->GetInt("coinAmountKey"), 13);
}

TEST(SqlitePreferences, ReportsAPlaceItCannotUseWithoutMovingAnything) {
    test::TempFolder folder;
    test::WriteBytes(folder.Path("plain-file"), "not a folder");
    std::filesystem::create_directories(folder.Path("a-folder"));
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"parent is a file", folder.Path("plain-file/save.db")},
        {"save is a folder", folder.Path("a-folder")},
        {"no path", ""},
    };
    for (const Case& c : cases) {
        auto opened = SqlitePreferences::Open(c.path);
        EXPECT_EQ(opened.status, Status::Failed) << c.name;
        EXPECT_EQ(opened.store, nullptr) << c.name;
        EXPECT_NE(opened.message, "") << c.name;
    }
    // A wrong path is not a damaged save: the file and the folder in the way stay where they are
    // and nothing is set aside.
    EXPECT_EQ(test::ReadBytes(folder.Path("plain-file")), "not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("a-folder")));
    EXPECT_FALSE(test::FileExists(folder.Path("a-folder.corrupt-1")));
}

// A device or a pipe named as the save would swallow every value; SQLite would also make its
// journal beside it (in /dev for /dev/null). Refused before anything is made.
TEST(SqlitePreferences, RefusesASaveThatIsNotARegularFile) {
    test::TempFolder folder;
    const std::string pipe = folder.Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = folder.Path("link-to-null");
    std::filesystem::create_symlink("/dev/null", link);
    // The link is refused for what it points to, yet the message names the path that was asked
    // for.
    for (const std::string& path : {"/dev/null"s, "/dev/zero"s, pipe, link}) {
        auto opened = SqlitePreferences::Open(path);
        EXPECT_EQ(opened.status, Status::Failed) << path;
        EXPECT_EQ(opened.store, nullptr) << path;
        EXPECT_NE(opened.message.find("the save '" + path + "' is not a regular file"), std::string::npos)
            << opened.message;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm", ".corrupt-1"}) {
        EXPECT_FALSE(test::FileExists(pipe + suffix)) << suffix;
        EXPECT_FALSE(test::FileExists(link + suffix)) << suffix;
    }
}

// Runs one statement and returns the first column of its first row, or -1 if it does not prepare
// or gives no row. Finalizing the null statement left by a failed prepare does nothing.
int Pragma(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

TEST(SqlitePreferences, SavesFramesThatFailedToSaveOnceWritingWorksAgain) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        SqlitePreferences& prefs = *opened.store;
        prefs.SetInt("coinAmountKey", 1);
        prefs.EndFrame();
        // A full disk, as far as SQLite can tell: the file may not grow by a single page.
        const int pages = Pragma(prefs.Connection(), "PRAGMA page_count");
        ASSERT_EQ(Pragma(prefs.Connection(), "PRAGMA max_page_count = " + std::to_string(pages)), pages);

        for (int i = 0; i < 500; ++i) prefs.SetInt("tankFishCountsKey" + std::to_string(i), i);
        prefs.EndFrame();
        EXPECT_NE(prefs.LastError(), "");
        // Changing one stored number needs no new page, but the 500 unsaved keys go out with it,
        // so this frame fails as well.
        prefs.SetInt("coinAmountKey", 2);
        prefs.EndFrame();
        EXPECT_NE(prefs.LastError(), "");
        EXPECT_EQ(prefs.GetInt("tankFishCountsKey499"), 499);

        Pragma(prefs.Connection(), "PRAGMA max_page_count = 1000000");
        // Nothing was set since the last failure; this frame has to write the values of both
        // failed ones.
        prefs.EndFrame();
        EXPECT_EQ(prefs.LastError(), "");
    }
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->GetInt("coinAmountKey"), 2);
    // Key 0 holds the value 0, so the fallback is -1; a fallback of 0 would hide its loss.
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(reopened.store->GetInt("tankFishCountsKey" + std::to_string(i), -1), i);
}

}  // namespace
}  // namespace netful
