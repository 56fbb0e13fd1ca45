#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/prefs/SalvagedSave.h"
#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

using Status = SqlitePreferences::OpenStatus;

// Writes a SQLite file of someone else's making. `keepLog` leaves its write-ahead log unfolded,
// as a process killed mid-run would.
void MakeDatabase(const std::string& path, const char* sql, bool keepLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

// A save of ours holding "tankFishCountsKey<i>" = i for i below 1000: pages enough to damage one.
void MakeThousandKeySave(const std::string& path) {
    auto opened = SqlitePreferences::Open(path);
    ASSERT_NE(opened.store, nullptr) << opened.message;
    for (int i = 0; i < 1000; ++i) opened.store->SetInt("tankFishCountsKey" + std::to_string(i), i);
}

void MakeDamagedSave(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(MakeThousandKeySave(path));
    std::string bytes = test::ReadBytes(path);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    bytes.replace(2 * 4096, 4096, std::string(4096, '\xAB'));
    test::WriteBytes(path, bytes);
}

struct Unreadable {
    const char* name;
    std::function<void(const std::string&)> make;
};

class UnreadableSave : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableSave, IsMovedAsideUntouchedAndANewSaveStarts) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    GetParam().make(path);
    const std::string fileBefore = test::ReadBytes(path);
    const bool hadLog = test::FileExists(path + "-wal");
    const std::string logBefore = test::ReadBytes(path + "-wal");

    auto opened = SqlitePreferences::Open(path);
    ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
    ASSERT_NE(opened.store, nullptr);
    const std::string aside = path + ".corrupt-1";
    EXPECT_NE(opened.message.find("'" + aside + "'"), std::string::npos) << opened.message;
    EXPECT_EQ(test::ReadBytes(aside), fileBefore);
    // Reading a file in WAL mode may leave an empty log beside it; a log with content moves along.
    EXPECT_TRUE(!hadLog || test::FileExists(aside + "-wal"));
    EXPECT_EQ(test::ReadBytes(aside + "-wal"), logBefore);
    // What is read back from a damaged save is what was stored, never a value damage made up.
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "tankFishCountsKey" + std::to_string(i);
        if (opened.store->HasKey(key)) {
            EXPECT_EQ(opened.store->GetInt(key), i) << key;
        }
    }

    opened.store->SetInt("coinAmountKey", 9);
    opened.store.reset();
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->GetInt("coinAmountKey"), 9);
    EXPECT_EQ(test::ReadBytes(aside), fileBefore);
}

INSTANTIATE_TEST_SUITE_P(
    SqlitePreferences, UnreadableSave,
    ::testing::Values(
        Unreadable{"GarbageBytes", [](const std::string& p) { test::WriteBytes(p, Garbage(8192)); }},
        Unreadable{"AFewBytes", [](const std::string& p) { test::WriteBytes(p, "save"); }},
        // SQLite takes a file shorter than its header for a new database, and would write over it.
        Unreadable{"OneByte", [](const std::string& p) { test::WriteBytes(p, "x"); }},
        Unreadable{"ForeignSchemaWithItsLog",
                   [](const std::string& p) {
                       MakeDatabase(p,
                                    "PRAGMA journal_mode = WAL; CREATE TABLE players(name TEXT);"
                                    "INSERT INTO players VALUES('ann');",
                                    true);
                   }},
        Unreadable{"OurTableInAnotherShape",
                   [](const std::string& p) {
                       MakeDatabase(p, "CREATE TABLE preferences(key INTEGER PRIMARY KEY, value TEXT);");
                   }},
        Unreadable{"AValueThatIsNoNumber",
                   [](const std::string& p) {
                       MakeDatabase(p,
                                    "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER);"
                                    "INSERT INTO preferences VALUES('coinAmountKey', 'lots');");
                   }},
        Unreadable{"AValueBeyondInt",
                   [](const std::string& p) {
                       MakeDatabase(p,
                                    "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER);"
                                    "INSERT INTO preferences VALUES('coinAmountKey', 4294967296);");
                   }},
        Unreadable{"ADamagedPage", MakeDamagedSave},
        // Found by fuzzing: it passes SQLite's quick check, reads well, and fails on the first write.
        Unreadable{"ADamagedKeyIndex",
                   [](const std::string& p) {
                       test::WriteBytes(p, test::ReadBytes(NETFUL_FIXTURES "/damaged-key-index.save"));
                   }}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

// A save whose every page but one is sound: the game goes on from what the other pages hold.
TEST(SqlitePreferences, ADamagedSaveLosesOnlyWhatIsDamaged) {
    struct Case {
        const char* name;
        unsigned char leafByte;  // what the damage writes over one of the table's leaf pages
    };
    for (const Case& c : {Case{"zeros", 0x00}, Case{"garbage", 0xAB}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string path = folder.Path("save.db");
        ASSERT_NO_FATAL_FAILURE(MakeThousandKeySave(path));
        std::string bytes = test::ReadBytes(path);
        constexpr std::size_t kPage = 4096;
        std::size_t leaves = 0, damaged = 0;
        for (std::size_t page = 1; page < bytes.size() / kPage; ++page) {
            if (bytes[page * kPage] != 0x0D) continue;  // a table leaf
            if (++leaves == 3) damaged = page;
        }
        ASSERT_GT(damaged, 0u) << "the save has fewer than three table leaves";
        bytes.replace(damaged * kPage, kPage, std::string(kPage, static_cast<char>(c.leafByte)));
        test::WriteBytes(path, bytes);

        auto opened = SqlitePreferences::Open(path);
        ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
        EXPECT_NE(opened.message.find("the game goes on from the "), std::string::npos) << opened.message;
        int kept = 0;
        for (int i = 0; i < 1000; ++i) {
            const std::string key = "tankFishCountsKey" + std::to_string(i);
            if (!opened.store->HasKey(key)) continue;
            ++kept;
            EXPECT_EQ(opened.store->GetInt(key), i) << key;
        }
        // One leaf of a few hundred rows' worth is lost, the rest on both sides of it kept.
        EXPECT_GT(kept, 800);
        EXPECT_LT(kept, 1000);
        EXPECT_TRUE(opened.store->HasKey("tankFishCountsKey0"));
        EXPECT_TRUE(opened.store->HasKey("tankFishCountsKey999"));

        // It is in the new save already: a game killed before its first frame keeps it.
        opened.store.reset();
        auto reopened = SqlitePreferences::Open(path);
        ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
        EXPECT_EQ(reopened.store->GetInt("tankFishCountsKey999", -1), 999);
    }
}

// Damage that hides every row from SQLite (its schema, or the table's root) leaves the rows on
// the pages: they are read from there, with the newer values a killed game left in its log.
TEST(SqlitePreferences, ARowIsReadFromItsPageWhenSQLiteCannotReachIt) {
    for (const std::size_t damagedPage : {1u, 2u}) {
        SCOPED_TRACE("page " + std::to_string(damagedPage));
        test::TempFolder folder;
        const std::string path = folder.Path("save.db");
        ASSERT_NO_FATAL_FAILURE(MakeThousandKeySave(path));
        MakeDatabase(path, "UPDATE preferences SET value = 5555 WHERE key = 'tankFishCountsKey5';", true);
        ASSERT_GT(test::ReadBytes(path + "-wal").size(), 0u);
        std::string bytes = test::ReadBytes(path);
        constexpr std::size_t kPage = 4096;
        const std::size_t from = (damagedPage - 1) * kPage + (damagedPage == 1 ? 100 : 0);
        bytes.replace(from, damagedPage * kPage - from, std::string(damagedPage * kPage - from, '\x5A'));
        test::WriteBytes(path, bytes);

        auto opened = SqlitePreferences::Open(path);
        ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
        EXPECT_NE(opened.message.find("the game goes on from the 1000 values"), std::string::npos)
            << opened.message;
        EXPECT_EQ(opened.store->GetInt("tankFishCountsKey5"), 5555);
        EXPECT_EQ(opened.store->GetInt("tankFishCountsKey999"), 999);
    }
}

// Damage to the file's header alone leaves every row whole: all of them are read, and the new
// save takes writes (a damaged write version left a save that opened but refused every write).
TEST(SqlitePreferences, ADamagedHeaderLosesNoRow) {
    struct Case {
        const char* name;
        std::size_t from, size;
        char byte;
    };
    const Case cases[] = {
        {"one byte of the magic string", 3, 1, 'x'},
        {"the whole header", 0, 100, '\x5A'},
        {"the page size", 16, 2, '\x02'},
        {"the write version", 18, 1, '\x03'},
        {"the read version", 19, 1, '\x03'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string path = folder.Path("save.db");
        ASSERT_NO_FATAL_FAILURE(MakeThousandKeySave(path));
        std::string bytes = test::ReadBytes(path);
        bytes.replace(c.from, c.size, std::string(c.size, c.byte));
        test::WriteBytes(path, bytes);

        auto opened = SqlitePreferences::Open(path);
        ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
        EXPECT_NE(opened.message.find("the game goes on from the 1000 values"), std::string::npos)
            << opened.message;
        EXPECT_EQ(test::ReadBytes(path + ".corrupt-1"), bytes);
        EXPECT_EQ(opened.store->GetInt("tankFishCountsKey999"), 999);
        opened.store->SetInt("coinAmountKey", 12);
        opened.store->EndFrame();
        EXPECT_EQ(opened.store->LastError(), "");
        opened.store.reset();
        auto reopened = SqlitePreferences::Open(path);
        ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
        EXPECT_EQ(reopened.store->GetInt("coinAmountKey"), 12);
        EXPECT_EQ(reopened.store->GetInt("tankFishCountsKey0", -1), 0);
    }
}

// Names quoted from a damaged file reach the terminal as plain text.
TEST(SqlitePreferences, TheDamageMessageHoldsOnlyPrintableText) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    MakeDatabase(path,
                 "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER);"
                 "INSERT INTO preferences VALUES(char(27) || '[2J' || char(10) || 'coins', 'lots');");
    auto opened = SqlitePreferences::Open(path);
    ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
    for (unsigned char c : opened.message) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << opened.message;
    EXPECT_NE(opened.message.find("'?[2J coins'"), std::string::npos) << opened.message;
}

TEST(SqlitePreferences, MovesAnUnreadableSaveToTheFirstNameNoFileUses) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    test::WriteBytes(path + ".corrupt-1", "an older unreadable save");
    test::WriteBytes(path + ".corrupt-2-wal", "the log of another");
    test::WriteBytes(path, "the newest unreadable save");

    auto opened = SqlitePreferences::Open(path);
    ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
    EXPECT_EQ(test::ReadBytes(path + ".corrupt-1"), "an older unreadable save");
    EXPECT_EQ(test::ReadBytes(path + ".corrupt-2-wal"), "the log of another");
    EXPECT_FALSE(test::FileExists(path + ".corrupt-2"));
    EXPECT_EQ(test::ReadBytes(path + ".corrupt-3"), "the newest unreadable save");
}

TEST(SqlitePreferences, OpensAnEmptyFileAsANewSave) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    test::WriteBytes(path, "");
    auto opened = SqlitePreferences::Open(path);
    ASSERT_EQ(opened.status, Status::Opened) << opened.message;
    opened.store->SetInt("sessioncountkey", 1);
    opened.store.reset();
    EXPECT_EQ(SqlitePreferences::Open(path).store->GetInt("sessioncountkey"), 1);
}

}  // namespace
}  // namespace netful

namespace netful {
namespace {

// A log left with no save beside it may hold a game's progress: kept aside, never deleted.
TEST(SaveRecovery, AnOrphanLogIsKeptAsideAndANewGameStarts) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    const std::string log = Garbage(4096);
    test::WriteBytes(path + "-wal", log);
    auto opened = SqlitePreferences::Open(path);
    ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
    EXPECT_EQ(opened.message, "the save '" + path +
                                  "' had a write-ahead log but no save beside it; the log was kept as '" +
                                  path + ".corrupt-1-wal' and a new game starts");
    EXPECT_EQ(test::ReadBytes(path + ".corrupt-1-wal"), log);
    opened.store->SetInt("coinAmountKey", 7);
    opened.store->EndFrame();
    opened.store.reset();
    auto again = SqlitePreferences::Open(path);
    ASSERT_EQ(again.status, Status::Opened) << again.message;
    EXPECT_EQ(again.store->GetInt("coinAmountKey"), 7);
}

// A launch killed after its salvage was whole but before it was in place: the next launch puts
// it in place, keeping aside what stood at the save's name, and drops a salvage half written.
TEST(SaveRecovery, ASalvageLeftByAKilledLaunchIsPutInPlace) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    std::string error;
    ASSERT_TRUE(WriteSalvagedSave(path, {{"coinAmountKey", 7}}, error)) << error;
    test::WriteBytes(SalvagedSavePath(path) + "-new", "half written");
    test::WriteBytes(path, "the damaged save");

    auto opened = SqlitePreferences::Open(path);
    ASSERT_EQ(opened.status, Status::StartedClean) << opened.message;
    EXPECT_EQ(opened.message, "a launch cut short had salvaged the save '" + path +
                                  "'; the salvage is now in place and what it replaces was kept as '" + path +
                                  ".corrupt-1'");
    EXPECT_EQ(opened.store->GetInt("coinAmountKey"), 7);
    EXPECT_EQ(test::ReadBytes(path + ".corrupt-1"), "the damaged save");
    EXPECT_FALSE(test::FileExists(SalvagedSavePath(path)));
    EXPECT_FALSE(test::FileExists(SalvagedSavePath(path) + "-new"));
}

// A save with a second name is refused whichever name it is reached by, and left as it was.
TEST(SaveRecovery, ASaveWithAHardLinkIsRefusedThroughEitherName) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        opened.store->SetInt("coinAmountKey", 40);
        opened.store->EndFrame();
    }
    const std::string bytes = test::ReadBytes(path);
    const std::string other = folder.Path("other.db");
    std::filesystem::create_hard_link(path, other);
    for (const std::string& name : {path, other}) {
        auto opened = SqlitePreferences::Open(name);
        EXPECT_EQ(opened.status, Status::OtherName) << name;
        EXPECT_EQ(opened.store, nullptr);
        EXPECT_NE(opened.message.find("the save '" + name + "' has 2 names (hard links) for one file"),
                  std::string::npos)
            << opened.message;
    }
    EXPECT_EQ(test::ReadBytes(path), bytes);
    EXPECT_FALSE(test::FileExists(other + "-wal"));
    std::filesystem::remove(other);
    EXPECT_EQ(SqlitePreferences::Open(path).status, Status::Opened);
}

}  // namespace
}  // namespace netful
