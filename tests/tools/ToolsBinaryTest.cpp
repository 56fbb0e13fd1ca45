// The tools of the game's binary, run as a script would: save dumps, reports, checks, and
// recordings played back.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferences.h"
#include "tests/support/BinaryRun.h"
#include "tools/InputRecord.h"
#include "tools/SaveDump.h"

namespace fs = std::filesystem;

namespace netful {
namespace {

using testing::Outcome;
using testing::ReadFile;

// Sorted, because a directory is iterated in no fixed order and the lists are compared as a whole.
// Files that SQLite puts beside a save, such as its log, show up here too.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own folder, with the save in a subfolder. The binary's captured output goes
// to the folder above it, so listing the save's folder shows only what was done to the save.
class Tools : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name keep tests that run at the same time apart; the removal
        // below clears anything left under the same name.
        dir = fs::temp_directory_path() / ("netful-tools-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome Run(const std::vector<std::string>& args) { return testing::RunBinary(NETFUL_BINARY, args, dir); }
    std::string Save() const { return (dir / "save" / "save.db").string(); }
    // A save holding these values, closed again as a game leaves it.
    void WriteSave(const std::vector<std::pair<std::string, int>>& values) {
        auto opened = SqlitePreferences::Open(Save());
        ASSERT_TRUE(opened.store) << opened.message;
        // The values are set one by one and committed together by EndFrame, which must come before
        // the store goes out of scope.
        for (auto& [k, v] : values) opened.store->SetInt(k, v);
        opened.store->EndFrame();
    }

    fs::path dir;
};

const std::string kIsland = NETFUL_ASSETS "/scenes/island.json";
const std::string kLagoon = NETFUL_ASSETS "/scenes/lagoon.json";

TEST_F(Tools, SaveDumpPrintsEveryKeySortedAndLeavesTheSaveAsItWas) {
    // Stored out of order, with a negative value, to show that the dump sorts by key:
    // tankPriceKey10 comes before tankStatusKey1.
    WriteSave({{"tankStatusKey1", 1}, {"coinAmountKey", 340}, {"playerLevelKey", 2}, {"tankPriceKey10", -7}});
    // The names reveal a file added or removed by the dump, the bytes a save that was rewritten.
    std::vector<std::string> before = Listing(dir / "save");
    std::string bytes = ReadFile(Save());
    Outcome o = Run({"--save-dump", "--save", Save()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "coinAmountKey 340\nplayerLevelKey 2\ntankPriceKey10 -7\ntankStatusKey1 1\n");
    EXPECT_EQ(Listing(dir / "save"), before);
    EXPECT_EQ(ReadFile(Save()), bytes);
}

// The dump is the save as it is; a key the game does not know is named on the side.
TEST_F(Tools, SaveDumpNamesTheKeysThatAreNoneOfTheGames) {
    WriteSave({{"coinAmountKey", 5}, {"map1.coinAmountKey", 1}, {"tankStatusKey01", 1}, {"caughtCountsKey3", 2}});
    Outcome o = Run({"--save-dump", "--save", Save()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "caughtCountsKey3 2\ncoinAmountKey 5\nmap1.coinAmountKey 1\ntankStatusKey01 1\n");
    EXPECT_EQ(
        o.err,
        "netful: the save holds 'map1.coinAmountKey', which is no key of the game: it is kept, never read\n"
        "netful: the save holds 'tankStatusKey01', which is no key of the game: it is kept, never read\n");
}

TEST_F(Tools, SaveDumpReadsASaveAGameHoldsOpenWithoutWaitingOrWriting) {
    auto opened = SqlitePreferences::Open(Save());
    ASSERT_TRUE(opened.store) << opened.message;
    opened.store->SetInt("coinAmountKey", 55);
    opened.store->EndFrame();  // committed into the write-ahead log, not yet into the file
    // The store is still open here, so the dump has to read the log as well as the main file to
    // find 55.
    Outcome o = Run({"--save-dump", "--save", Save()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "coinAmountKey 55\n");
    // The game writes again after the dump: an error here would mean the reader had left the save
    // locked.
    opened.store->SetInt("coinAmountKey", 56);
    opened.store->EndFrame();
    EXPECT_TRUE(opened.store->LastError().empty()) << opened.store->LastError();
}

TEST_F(Tools, SaveDumpOfASaveItCannotReadSaysWhyExitsFiveAndMovesNothing) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file at all
        const char* says;
    } cases[] = {
        {"missing", nullptr, "there is no save there"},
        {"not a database", "this is not a save, just some words in a file of text.....",
         "file is not a database"},
    };
    for (const Case& c : cases) {
        // Starts from an empty folder, so the file count at the end belongs to this case alone.
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        // The temporary stream closes at the end of the statement, so the words are on disk before
        // the binary runs.
        if (c.content) std::ofstream(Save(), std::ios::binary) << c.content;
        Outcome o = Run({"--save-dump", "--save", Save()});
        EXPECT_EQ(o.code, 5) << c.name;
        EXPECT_NE(o.err.find("netful: cannot read the save '" + Save() + "': " + c.says), std::string::npos)
            << c.name << ": " << o.err;
        EXPECT_EQ(fs::exists(Save()), c.content != nullptr) << c.name;
        if (c.content) {
            EXPECT_EQ(ReadFile(Save()), c.content) << c.name;
        }
        // One file where there was one and none where there was none: an unreadable save is
        // neither moved aside nor created.
        EXPECT_EQ(Listing(dir / "save").size(), c.content ? 1u : 0u) << c.name;
    }
}

// A relaunch comes back to the map the player was on; a map the game has not plays the first.
TEST_F(Tools, ALaunchPlaysTheMapTheSaveSaysThePlayerIsOn) {
    for (auto [map, scene] : {std::pair{1, "mapID=1"}, std::pair{0, "mapID=0"}, std::pair{7, "mapID=0"}}) {
        SCOPED_TRACE(map);
        std::filesystem::remove(Save());
        WriteSave({{"mapIDkey", map}, {"coinAmountKey", 5}});
        std::string dump = (dir / "dump").string();
        Outcome o = Run({"--headless", "--seconds", "0.5", "--save", Save(), "--dump-state", dump});
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_NE(ReadFile(dump).find(scene), std::string::npos);
        EXPECT_EQ(o.err.find("which the game has not") != std::string::npos, map == 7) << o.err;
    }
}

// A damaged or forged save can hold any bytes in a key: each entry still prints as one line, its
// control characters and backslashes escaped, so nothing in a key reads as another entry or
// reaches the terminal raw.
TEST_F(Tools, SaveDumpEscapesKeysSoNoKeyForgesALine) {
    WriteSave({{"coinAmountKey", 5},
               {"evil\ncoinAmountKey 99999", 1},
               {"\x1b[2Jclear", 2},
               {"back\\slash", 3},
               {std::string("nul\0key", 7), 4}});
    Outcome o = Run({"--save-dump", "--save", Save()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out,
              "\\x1b[2Jclear 2\n"
              "back\\\\slash 3\n"
              "coinAmountKey 5\n"
              "evil\\x0acoinAmountKey 99999 1\n"
              "nul\\x00key 4\n");
}

// A save a game has made but not yet stored anything in (its first frames) dumps as empty; one
// holding someone else's tables does not.
TEST_F(Tools, SaveDumpOfASaveWithNoProgressYetIsEmpty) {
    // Opens, changes and closes the save anew for each call, so no connection is open while the
    // binary reads. An ASSERT that fails in here leaves only the lambda, not the test.
    auto sql = [&](const char* statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Save().c_str(), &db), SQLITE_OK);
        // SQLite would otherwise copy the log into the main file and delete it when the last
        // connection closes.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // as a game still running
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // Leaves a file of zero bytes, which SQLite takes for a valid empty database.
    std::ofstream(Save(), std::ios::binary).flush();
    Outcome o = Run({"--save-dump", "--save", Save()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "");

    // Now the database has a header and a journal mode but still no table, and it must count as
    // having no progress.
    sql("PRAGMA journal_mode = WAL");
    o = Run({"--save-dump", "--save", Save()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "");

    // A table that does not belong to the game turns the same file from an empty save into a
    // foreign one.
    sql("CREATE TABLE scores(name TEXT)");
    o = Run({"--save-dump", "--save", Save()});
    EXPECT_EQ(o.code, 5);
    EXPECT_NE(o.err.find("it holds no Netful save"), std::string::npos) << o.err;
}

// A save held exclusively past the wait gives a clear answer, not a hang or a crash.
TEST_F(Tools, SaveDumpOfASaveHeldPastTheWaitSaysItStayedBusy) {
    WriteSave({{"coinAmountKey", 5}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Save().c_str(), &db), SQLITE_OK);
    // In write-ahead mode an exclusive transaction alone still lets others read; the exclusive
    // locking mode keeps them out as well.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Called directly rather than through the binary, so that the wait can be set to 20 ms.
    SaveContents held = ReadSave(Save(), 20);
    EXPECT_FALSE(held.ok);
    EXPECT_NE(held.error.find("the save stayed busy for 20 ms"), std::string::npos) << held.error;
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the commit does not release the lock. Closing the connection does,
    // so it must come before the second read.
    sqlite3_close(db);
    SaveContents free = ReadSave(Save(), 20);
    EXPECT_TRUE(free.ok) << free.error;
}

TEST_F(Tools, ToolFlagsThatCannotGoTogetherExitTwo) {
    // The first four pairs contradict each other, while --report is refused on its own. The first
    // list spells out its type, and the others take theirs from it.
    for (std::vector<std::string> args : {std::vector<std::string>{"--save-dump", "--headless"},
                                          {"--replay", "x.rec", "--autoplay"},
                                          {"--replay", "x.rec", "--seed", "3"},
                                          {"--autoplay", "--input", "x.input"},
                                          {"--report"}}) {
        Outcome o = Run(args);
        // With a single argument 1 % 1 is 0, so the message repeats the first one instead of
        // reading past the end.
        EXPECT_EQ(o.code, 2) << args[0] << " " << args[1 % args.size()];
        EXPECT_EQ(o.err.rfind("netful: ", 0), 0u) << o.err;
    }
}

TEST_F(Tools, ReportIsOneJsonLineWithEveryKey) {
    Outcome o = Run({"--headless", "--no-save", "--seconds", "1", "--report", "--scene", kIsland});
    ASSERT_EQ(o.code, 0) << o.err;
    // The report follows the first line of output, so everything up to the first line break is
    // dropped.
    std::string line = o.out.substr(o.out.find('\n') + 1);
    ASSERT_EQ(line.front(), '{');
    // The only line break is the last character, so the report is one line with nothing after it.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    for (const char* key :
         {"gameSeconds", "wallSeconds", "frames", "level", "coins", "carried", "tanksBought", "landExpanded",
          "boat", "fishCaught", "fishStored", "fishSold", "customersServed", "invariantViolations"})
        EXPECT_NE(line.find(std::string("\"") + key + "\":"), std::string::npos) << key;
    // One second of game time is exactly 60 frames.
    EXPECT_NE(line.find("\"frames\":60,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"landExpanded\":false"), std::string::npos) << line;
}

// One entry a map: the island played from its own records, the lagoon read from its own keys.
TEST_F(Tools, ReportListsEveryMapWithItsTanksLandAndWhenWon) {
    WriteSave({{"playerLevelKey", 4}, {"tankStatusKey0", 1}, {"tankStatusKey1", 1}, {"tankStatusKey2", 1},
               {"tankStatusKey3", 1}, {"landExpandStatuskey", 1}, {"map1.playerLevelKey", 1},
               {"map1.tankStatusKey0", 1}, {"mapIDkey", 0}});
    Outcome o = Run({"--headless", "--save", Save(), "--seconds", "1", "--report", "--check", "--scene", kIsland});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("\"maps\":[{\"id\":0,\"tanks\":4,\"land\":true,\"wonAt\":0.0},"
                         "{\"id\":1,\"tanks\":1,\"land\":false,\"wonAt\":null}]"),
              std::string::npos)
        << o.out;    // And from the lagoon: the island's own read from the store under the lagoon's view.
    Outcome lagoon = Run({"--headless", "--save", Save(), "--seconds", "1", "--report", "--check", "--scene", kLagoon});
    ASSERT_EQ(lagoon.code, 0) << lagoon.err;
    EXPECT_NE(lagoon.out.find("\"maps\":[{\"id\":0,\"tanks\":4,\"land\":true,\"wonAt\":null},"
                              "{\"id\":1,\"tanks\":1,\"land\":false,\"wonAt\":null}]"),
              std::string::npos)
        << lagoon.out;
}

// The check runs from the first frame: a save play could not have left is mended before it.
TEST_F(Tools, CheckPassesFromTheFirstFrameOnARepairedSave) {
    WriteSave({{"playerFishCountsKey0", 3}, {"coinAmountKey", -40}, {"playerLevelKey", 999}});
    Outcome o =
        Run({"--headless", "--save", Save(), "--seconds", "1", "--check", "--report", "--scene", kIsland});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("netful: the save was repaired: level 999 -> 0 (no tanks owned); coins -40 -> 0; "
                         "carried missing -> 3"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.err.find("check:"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("\"invariantViolations\":0,"), std::string::npos) << o.out;
    // Written back once: the next launch finds nothing to mend.
    o = Run({"--headless", "--save", Save(), "--seconds", "0", "--scene", kIsland});
    EXPECT_EQ(o.err.find("repaired"), std::string::npos) << o.err;
}

// A scene with a price play could never leave is refused before it reaches the save, which keeps
// what the player paid toward the real island.
TEST_F(Tools, ASceneWithANegativeTankPriceIsRefusedAndTheSaveKeepsItsPayments) {
    WriteSave({{"sessioncountkey", 5},
               {"playerLevelKey", 3},
               {"tankStatusKey0", 1},
               {"tankStatusKey1", 1},
               {"tankStatusKey2", 1},
               {"tankPriceKey3", 9368}});
    std::string scene = ReadFile(kIsland);
    const std::string prices = "\"tankPrice\": [100, 2000, 8000, 15000]";
    size_t at = scene.find(prices);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, prices.size(), "\"tankPrice\": [-1, -1, -1, -1]");
    fs::path bad = dir / "island.json";
    std::ofstream(bad) << scene;
    Outcome o = Run({"--headless", "--save", Save(), "--seconds", "1", "--scene", bad.string()});
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(o.err.find("/LevelManager: component LevelManager: field tankPrice: entry 0 is -1"),
              std::string::npos)
        << o.err;
    SaveContents kept = ReadSave(Save(), 1000);
    ASSERT_TRUE(kept.ok) << kept.error;
    EXPECT_NE(
        std::find(kept.values.begin(), kept.values.end(), std::pair<std::string, int>{"tankPriceKey3", 9368}),
        kept.values.end());
}

TEST_F(Tools, AReplayOfARecordedBotRunEndsInTheSameStateAndTellsADifferentScene) {
    // Starting from a save that is not empty makes the replay depend on more than the touches: the
    // starting values have to match as well.
    WriteSave({{"playerLevelKey", 2}});
    std::string rec = (dir / "run.rec").string();
    Outcome played = Run({"--headless", "--autoplay", "--seed", "9", "--save", Save(), "--seconds", "40",
                          "--record", rec, "--scene", kIsland});
    ASSERT_EQ(played.code, 0) << played.err;
    // Skips the 6 characters of "state " and takes the 16 of the hash.
    std::string hash = played.out.substr(played.out.find("state ") + 6, 16);

    // Given nothing but the recording: no scene, seed, save or length on the command line.
    Outcome replayed = Run({"--replay", rec});
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("state " + hash), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.err.find("replay: ends in the recorded state " + hash), std::string::npos)
        << replayed.err;
    EXPECT_EQ(replayed.err.find("different"), std::string::npos) << replayed.err;

    // The same island with its boat a little further out.
    std::string scene = ReadFile(kIsland);
    size_t at = scene.find("\"position\": [0, -3.06, 11]");
    // Without this a changed island file would leave the position unfound, and replace would
    // throw.
    ASSERT_NE(at, std::string::npos);
    // The text replaced is 26 characters long; a change to the position in the island file needs
    // this number and both strings changed together.
    scene.replace(at, 26, "\"position\": [0, -3.06, 12]");
    fs::path moved = dir / "island.json";
    std::ofstream(moved) << scene;
    Outcome elsewhere = Run({"--replay", rec, "--scene", moved.string()});
    EXPECT_NE(elsewhere.err.find("replay: recorded on scene '" + kIsland + "'"), std::string::npos)
        << elsewhere.err;
    EXPECT_NE(elsewhere.err.find("this scene '" + moved.string() + "' is different"), std::string::npos);
    // A replay on another scene still runs and tells the difference, but its exit code is 1.
    EXPECT_EQ(elsewhere.code, 1) << elsewhere.err;

    // A recording cut short (a killed game) still plays, and says there is nothing to compare.
    std::string text = ReadFile(rec);
    // The recording is already read into memory, since opening it with trunc empties it. Cutting
    // at the last "end " drops the closing line with its frame count and hash.
    std::ofstream(rec, std::ios::trunc) << text.substr(0, text.rfind("end "));
    Outcome cut = Run({"--replay", rec});
    // A missing end is told but is no failure, unlike a different scene.
    EXPECT_EQ(cut.code, 0) << cut.err;
    EXPECT_NE(cut.err.find("has no end"), std::string::npos) << cut.err;
}

// The save a recording starts from is written into it: a key of a damaged save, whatever bytes it
// holds, comes back as it was and adds no line (no touch) of its own.
TEST(InputRecording, AnyStoredKeyComesBackAsItWasAndAddsNoLines) {
    const fs::path file = fs::temp_directory_path() / ("netful-keys-" + std::to_string(::getpid()) + ".rec");
    InputRecording header;
    header.build = "test";
    header.scenePath = "island.json";
    header.store = {{"coinAmountKey", 340},
                    {"k 1\ndown 0 0 540 960\nstore x", 5},
                    {"a#b", 6},
                    {"back\\x41slash\t", 7},
                    {std::string("nul\0", 4), 8}};
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file.string(), header, error)) << error;
    ASSERT_TRUE(recorder.Finish(0, 0));
    InputRecordingParse parsed = ParseInputRecording(ReadFile(file));
    fs::remove(file);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.recording.store, header.store);
    EXPECT_TRUE(parsed.recording.events.empty());
}

TEST(InputRecording, ABrokenRecordingNamesItsLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 0: not a netful recording: it is empty"},
        {"hello\n", "line 1: not a netful recording (it starts with \"netful recording 1\")"},
        {"netful recording 2\n", "line 1: recording version 2 is not one this game reads (1)"},
        {"netful recording 1\nframes 2 0.0166\ndown 1 0 5\n",
         "line 3: 'down' with 3 values is not a recording line"},
        {"netful recording 1\nframes 2 0.0166\nmove 1 0 5 5\nup 0 0 5 5\n", "line 4: frame '0' out of order"},
        {"netful recording 1\nframes 2 0.0166\ndown 2 0 5 5\n",
         "line 3: an event in frame 2 is past the last frame"},
        {"netful recording 1\nframes 2 0.0166\nend 3 00ff\n",
         "line 3: the end names 3 frames but the recording holds 2"},
    };
    for (const Case& c : cases) {
        InputRecordingParse p = ParseInputRecording(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.error, c.error);
    }
    // Read as a C string, the frame time would be taken as 0.01 and the rest dropped unseen.
    InputRecordingParse nul =
        ParseInputRecording(std::string("netful recording 1\nframes 2 0.01\0"
                                        "66\n",
                                        36));
    EXPECT_FALSE(nul.ok);
    EXPECT_EQ(nul.error, "line 2: a NUL byte at column 14; a recording is text");
}

}  // namespace
}  // namespace netful
