// Runs the game's binary as a player or a script would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/SaveFiles.h"
#include "engine/prefs/SqlitePreferences.h"
#include "tests/support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

using netful::testing::Outcome;
using netful::testing::ReadFile;

// A fresh folder per test, for saves and outputs.
class Binary : public ::testing::Test {
protected:
    // The folder's name joins the process id and the test's name, so tests run side by side in
    // separate processes do not share one. What an earlier process with the same id may have left
    // there is cleared first.
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("netful-app-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // This runs after a failed ASSERT in a test body too, so the save and outputs of a failing
    // test are gone as well. Keep it from running to look at them.
    void TearDown() override { fs::remove_all(dir); }

    // `env` goes before the binary ("env -u DISPLAY").
    Outcome Run(const std::vector<std::string>& args, const std::string& env = "") {
        // The helper is given the test's folder as well; the out.txt and err.txt that Snapshot
        // leaves out are the binary's output kept there.
        return netful::testing::RunBinary(NETFUL_BINARY, args, dir, env);
    }
    // Only the path is made here. A test that needs a save to exist before the run must create it
    // itself.
    std::string Save() const { return (dir / "save.db").string(); }
    std::string Fixture(const char* name) const { return std::string(NETFUL_FIXTURES "/") + name; }

    fs::path dir;
};

}  // namespace

TEST_F(Binary, HelpListsEveryFlagAndExitsZero) {
    Outcome o = Run({"--help"});
    EXPECT_EQ(o.code, 0);
    // EXPECT lets the loop go on after a miss, and the flag is printed with it, so one run names
    // all the flags the help lacks.
    for (const char* flag : {"--headless", "--scene", "--seconds", "--save", "--no-save", "--seed", "--input",
                             "--screenshot", "--at", "--dump-state", "--away", "--help"})
        EXPECT_NE(o.out.find(flag), std::string::npos) << flag;
}

// A value may begin with a dash: '-3' after --seed is judged as the seed and not as another flag,
// and --seconds=-1 hands over its value in the joined form. Both must fail on their range, not as
// unknown flags.
TEST_F(Binary, BadFlagsExitTwoWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several values are ones a lenient number parser lets through. strtoull skips the space in '
    // -1' and wraps the minus round to a huge number; 18446744073709551616 is 2^64, one past the
    // largest 64-bit value; 1e999 is too large for a double. Since --away does take negative
    // numbers, '--5' and '-' test the sign itself.
    const Case cases[] = {
        {{"--bogus"}, "netful: unknown flag '--bogus'; see netful --help\n"},
        {{"--headless", "--seconds"}, "netful: --seconds needs a value; see netful --help\n"},
        {{"--seconds", "ten"}, "netful: --seconds takes game seconds from 0 to 604800, got 'ten'\n"},
        {{"--seconds=-1"}, "netful: --seconds takes game seconds from 0 to 604800, got '-1'\n"},
        {{"--seed", "-3"}, "netful: --seed takes a whole number from 0 to 18446744073709551615, got '-3'\n"},
        {{"--seed", "1", "--seed", "2"}, "netful: --seed is given twice\n"},
        {{"--seed", " -1"},
         "netful: --seed takes a whole number from 0 to 18446744073709551615, got ' -1'\n"},
        {{"--seed", "0x10"},
         "netful: --seed takes a whole number from 0 to 18446744073709551615, got '0x10'\n"},
        {{"--seed", "18446744073709551616"},
         "netful: --seed takes a whole number from 0 to 18446744073709551615, got '18446744073709551616'\n"},
        {{"--seconds", " 5"}, "netful: --seconds takes game seconds from 0 to 604800, got ' 5'\n"},
        {{"--seconds", "0x10"}, "netful: --seconds takes game seconds from 0 to 604800, got '0x10'\n"},
        {{"--seconds", "1e999"}, "netful: --seconds takes game seconds from 0 to 604800, got '1e999'\n"},
        {{"--headless=yes"}, "netful: --headless takes no value\n"},
        {{"--away", "5s"},
         "netful: --away takes whole seconds from -1000000000000 to 1000000000000, got '5s'\n"},
        {{"--away", "--5"},
         "netful: --away takes whole seconds from -1000000000000 to 1000000000000, got '--5'\n"},
        {{"--away", "-"},
         "netful: --away takes whole seconds from -1000000000000 to 1000000000000, got '-'\n"},
        {{"--away", "1000000000001"},
         "netful: --away takes whole seconds from -1000000000000 to 1000000000000, got '1000000000001'\n"},
        {{"--save", "x.db", "--no-save"}, "netful: --save and --no-save contradict each other; give one\n"},
        {{"--at", "2"}, "netful: --at gives the time of a screenshot; add --screenshot FILE\n"},
        {{"--screenshot", "a.png", "--headless"},
         "netful: --screenshot runs to --at and stops; leave out --headless and --seconds\n"},
        {{"--screenshot", "a.png", "--at", "-1"},
         "netful: --at takes game seconds from 0 to 604800, got '-1'\n"},
    };
    for (const Case& c : cases) {
        Outcome o = Run(c.args);
        EXPECT_EQ(o.code, 2) << c.args[0];
        // Standard error is compared whole, so one extra line printed beside the message fails the
        // case.
        EXPECT_EQ(o.err, c.message);
    }
}

TEST_F(Binary, BadInputScriptExitsTwo) {
    std::ofstream(dir / "bad.input") << "0.5 down 0 540\n";
    Outcome o = Run({"--headless", "--no-save", "--scene", Fixture("hello.json"), "--input",
                     (dir / "bad.input").string()});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("--input '" + (dir / "bad.input").string() + "': input script line 1"),
              std::string::npos)
        << o.err;
}

TEST_F(Binary, DirectoriesGivenForFilesAreRefusedByName) {
    Outcome input =
        Run({"--headless", "--no-save", "--scene", Fixture("hello.json"), "--input", dir.string()});
    EXPECT_EQ(input.code, 2);
    EXPECT_EQ(input.err, "netful: --input '" + dir.string() + "': it is a directory; give a file\n");
    Outcome scene = Run({"--headless", "--no-save", "--scene", dir.string()});
    // The same mistake ends in 3 for a scene and in 2 for an input script, so a calling script can
    // tell from the code which kind of file was refused.
    EXPECT_EQ(scene.code, 3);
    EXPECT_NE(scene.err.find("scene '" + dir.string() + "': it is a directory"), std::string::npos)
        << scene.err;
}

// Devices, pipes and files past any real size are refused by name, at once: nothing grows
// without bound and nothing waits for a writer that never comes.
TEST_F(Binary, DevicesPipesAndOversizedFilesAreRefusedByName) {
    const std::string fifo = (dir / "pipe").string();
    // Opening a pipe for reading blocks until some process opens it for writing, and none does
    // here. A binary that simply opened it would hang the test, so its kind has to be found out
    // first.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (dir / "big.input").string();
    { std::ofstream(big) << "0 down 0 540 960\n"; }
    // 65 << 20 is 68157440 bytes, one mebibyte over the 67108864 named in the message. The script
    // line above is already written and its stream closed, so the resize only adds to it.
    fs::resize_file(big, 65u << 20);  // sparse: past the limit without filling the disk
    const std::string hello = Fixture("hello.json");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"--input", "/dev/zero", "--scene", hello}, 2, "--input '/dev/zero': it is a device, not a file"},
        {{"--input", fifo, "--scene", hello}, 2, "--input '" + fifo + "': it is a pipe, not a file"},
        {{"--input", big, "--scene", hello},
         2,
         "--input '" + big + "': it is larger than the 67108864 bytes"},
        {{"--scene", "/dev/zero"}, 3, "scene '/dev/zero': it is a device, not a file"},
        {{"--scene", fifo}, 3, "scene '" + fifo + "': it is a pipe, not a file"},
        {{"--replay", "/dev/zero"}, 2, "--replay '/dev/zero': it is a device, not a file"},
        {{"--replay", fifo}, 2, "--replay '" + fifo + "': it is a pipe, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The first argument decides how a case is run, so a case for --replay has to begin with
        // that flag.
        bool replay = c.args[0] == "--replay";
        std::vector<std::string> args = c.args;
        // Zero seconds keeps the run short should a file be accepted by mistake. The replay cases
        // go without these flags and start the binary with --replay alone.
        if (!replay) args.insert(args.begin(), {"--headless", "--no-save", "--seconds", "0"});
        Outcome o = Run(args);
        EXPECT_EQ(o.code, c.code) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// A fish field too big to play is refused as the scene loads, naming the fields and the limit.
TEST_F(Binary, AFishFieldTooLargeToPlayIsABrokenScene) {
    std::string island = ReadFile(NETFUL_ASSETS "/scenes/island.json");
    // The field's size given another: from its "gridX" to the end of its "gridZ" number.
    const size_t from = island.find("\"gridX\":");
    // These checks must stop the test. With z at npos, z + 8 would wrap round to 7, and the search
    // below would start near the top of the file and cut out the wrong text.
    ASSERT_NE(from, std::string::npos);
    const size_t z = island.find("\"gridZ\":", from);
    ASSERT_NE(z, std::string::npos);
    // The 8 is the length of "gridZ": with its quotes and colon. Skipping spaces and digits from
    // there ends just behind the number, so the comma, line break or brace that follows stays and
    // the JSON remains well formed.
    const size_t to = island.find_first_not_of(" 0123456789", z + 8);
    ASSERT_NE(to, std::string::npos);
    // Whatever stood between the two fields is replaced along with them. Only the first "gridX" of
    // the island is changed, which is enough, as one oversized field must stop the load: 1000 x
    // 1000 is 1000000 against a limit of 40000.
    island.replace(from, to - from, "\"gridX\": 1000, \"gridZ\": 1000");
    const std::string scene = (dir / "huge.json").string();
    std::ofstream(scene) << island;
    Outcome o = Run({"--headless", "--no-save", "--seconds", "0", "--scene", scene});
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(
        o.err.find("fields gridX, gridZ: 1000 x 1000 is 1000000 fish, more than the 40000 a field may hold"),
        std::string::npos)
        << o.err;
}

TEST_F(Binary, WindowedRunWithoutADisplaySaysSoAndExitsOne) {
    // SDL_VIDEODRIVER is cleared too, because a driver named there, such as "dummy", could give
    // SDL a window without any display and the run would not fail.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    Outcome o = Run({"--no-save", "--scene", Fixture("hello.json"), "--seconds", "1"}, noDisplay);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("netful: cannot open a window: no display could be reached"), std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("use --headless"), std::string::npos) << o.err;
}

TEST_F(Binary, ScreenshotDrawsTheFrameAtTheTimeAskedOffscreenAndWritesAPng) {
    fs::path shot = dir / "shot.png";
    // No display: the offscreen driver needs none.
    Outcome o = Run(
        {"--no-save", "--scene", Fixture("render_frame.json"), "--screenshot", shot.string(), "--at", "0.5"},
        "env -u DISPLAY -u WAYLAND_DISPLAY");
    // Only this one failure skips the test. Another message or exit code falls through to the
    // ASSERT below, so a broken screenshot is not mistaken for a machine without GL.
    if (o.code == 1 && o.err.find("no offscreen GL context") != std::string::npos)
        GTEST_SKIP() << "no GL on this machine: " << o.err;
    ASSERT_EQ(o.code, 0) << o.err;
    std::string png = ReadFile(shot);
    // 33 bytes are the 8 of the PNG signature and the 25 of the header chunk: length 4, type 4,
    // data 13, checksum 4. The check is fatal because word() reads up to byte 23 without looking
    // at the size.
    ASSERT_GT(png.size(), 33u);
    // The signature's first byte is not a letter, so the name starts at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height, big-endian, in the header chunk: the portrait window's 540 x 960.
    auto word = [&](size_t at) {
        // The step through uint8_t matters where char is signed. 960 is stored as 00 00 03 C0, and
        // C0 taken as a signed char would widen to FFFFFFC0 and spoil the sum; as an unsigned byte
        // it gives 3 * 256 + 192 = 960.
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
               static_cast<uint8_t>(png[at + 3]);
    };
    // The data of the header chunk begins at 16, after the signature (8), the chunk's length (4)
    // and its type (4). Width comes first and height four bytes later.
    EXPECT_EQ(word(16), 540u);
    EXPECT_EQ(word(20), 960u);

    // The folder "no" is never made, so the file cannot be created. This and the next run are
    // reached only where the first one found a GL context.
    Outcome unwritable = Run({"--no-save", "--scene", Fixture("render_frame.json"), "--screenshot",
                              (dir / "no" / "x.png").string()});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot write it"), std::string::npos) << unwritable.err;
    // A picture cut short by a full disk is a failure, not a success.
    Outcome full = Run({"--no-save", "--scene", Fixture("render_frame.json"), "--screenshot", "/dev/full"});
    // /dev/full can be opened, but writing to it fails with "No space left on device". The error
    // therefore shows only if the binary checks its writes, not just the opening.
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("--screenshot '/dev/full': cannot write it: No space left on device"),
              std::string::npos)
        << full.err;
}

TEST_F(Binary, BrokenSceneExitsThreeWithTheLoadersMessage) {
    Outcome o = Run({"--headless", "--save", Save(), "--scene", Fixture("broken.json")});
    EXPECT_EQ(o.code, 3);
    // The loader names the scene by its bare file name, though the flag gave it with its folder,
    // and then the object's path and the component's index, which counts from 0.
    EXPECT_NE(
        o.err.find("scene 'broken.json': /Shop/Tank3: component 0: unknown component class 'NoSuchClass'"),
        std::string::npos)
        << o.err;
}

TEST_F(Binary, HeadlessRunOfHelloExitsZeroAndWritesTheSave) {
    Outcome o = Run({"--headless", "--save", Save(), "--scene", Fixture("hello.json"), "--seconds", "2"});
    EXPECT_EQ(o.code, 0) << o.err;
    // Frames have a fixed length of 1/60 second in a headless run, so 2 seconds make 120 frames
    // however fast the machine is.
    EXPECT_NE(o.out.find("netful: 120 frames"), std::string::npos) << o.out;
    EXPECT_TRUE(fs::exists(Save()));
}

TEST_F(Binary, SameSeedAndInputEndInTheSameState) {
    auto run = [&](const char* dump) {
        // No save is kept, so the second run cannot start from what the first one left behind.
        // With no --scene given, both play the binary's default scene.
        Outcome o = Run({"--headless", "--no-save", "--seed", "42", "--seconds", "3", "--input",
                         Fixture("drag.input"), "--dump-state", (dir / dump).string()});
        // The lambda returns a value, and gtest's ASSERT macros work only in functions returning
        // void, so this has to be an EXPECT.
        EXPECT_EQ(o.code, 0) << o.err;
        return ReadFile(dir / dump);
    };
    std::string first = run("first.txt");
    std::string second = run("second.txt");
    // Two empty dumps would be equal as well. Finding frame 180, which is 3 seconds of 60 frames,
    // proves that the run got to its end before the texts are compared.
    EXPECT_NE(first.find("frame 180"), std::string::npos) << first.substr(0, 200);
    EXPECT_EQ(first, second);
}

TEST_F(Binary, SaveHeldByAnotherGameStopsTheRunUntouched) {
    // The store must stay open until the binary has ended, so keep the result in a variable; a
    // temporary would be gone before the run starts.
    auto held = netful::SqlitePreferences::Open(Save());
    ASSERT_NE(held.store, nullptr) << held.message;
    Outcome o = Run({"--headless", "--save", Save(), "--scene", Fixture("hello.json"), "--seconds", "1"});
    EXPECT_EQ(o.code, 4);
    EXPECT_NE(o.err.find("is in use by another running game"), std::string::npos) << o.err;
}

TEST_F(Binary, ASaveWithASecondNameIsRefusedWithExitFour) {
    { netful::SqlitePreferences::Open(Save()); }
    // The store opened above is already gone, so the save exists but is not held. A held save also
    // ends in exit 4, which is why the message is checked besides the code.
    fs::create_hard_link(Save(), dir / "other.db");
    Outcome o = Run({"--headless", "--save", (dir / "other.db").string(), "--scene", Fixture("hello.json")});
    EXPECT_EQ(o.code, 4);
    EXPECT_NE(o.err.find("has 2 names (hard links) for one file"), std::string::npos) << o.err;
}

TEST_F(Binary, CorruptSaveIsMovedAsideAndTheRunGoesOn) {
    std::ofstream(Save(), std::ios::binary) << std::string(4096, 'x');
    Outcome o = Run({"--headless", "--save", Save(), "--scene", Fixture("hello.json"), "--seconds", "1"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("could not be read"), std::string::npos) << o.err;
    // The copy must match byte for byte: the unreadable save is kept as it was, not repaired in
    // place or thrown away.
    EXPECT_EQ(ReadFile(Save() + ".corrupt-1"), std::string(4096, 'x'));
}

// Every file under `dir` as its bytes (a symlink as its target), to tell that nothing was written;
// the binary's own output files left out.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // The iterator does not follow links to directories by default. The test below puts a link to
    // the folder inside itself, which would otherwise lead the walk round in circles.
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "out.txt" || name == "err.txt") continue;
        // Links are tested first because is_regular_file follows them: a link to a file would be
        // stored as that file's bytes, and one whose target is absent would be left out.
        if (e.is_symlink())
            files[e.path().string()] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            files[e.path().string()] = ReadFile(e.path());
    }
    return files;
}

// An output flag pointed at the save, at a file beside it that SQLite or the repair keeps, or at
// a file the run reads, by whatever name, is refused before the save or the output is touched.
TEST_F(Binary, OutputsOntoTheSaveItsFilesOrWhatIsReadAreRefusedBeforeAnythingIsWritten) {
    const std::string save = Save();
    {
        std::ofstream(save, std::ios::binary) << std::string(4096, 'x');
        std::string movedTo, error;
        // Moving the spoiled save away makes the kept-aside copy, and opening the same path again
        // makes a fresh save beside it. The cases need both; the ASSERT on the copy's name further
        // down holds the first one to ".corrupt-1".
        ASSERT_TRUE(netful::MoveSaveAside(save, movedTo, error)) << error;
        auto opened = netful::SqlitePreferences::Open(save);
        ASSERT_TRUE(opened.store) << opened.message;
        opened.store->SetInt("coinAmountKey", 340);
        opened.store->EndFrame();
    }
    const std::string aside = save + ".corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    const std::string scene = (dir / "hello.json").string();
    // The scene and the script are copied into the test's folder so that Snapshot covers them, and
    // so that a refusal that fails spoils a copy and not the shared fixture.
    fs::copy_file(Fixture("hello.json"), scene);
    const std::string input = (dir / "drag.input").string();
    fs::copy_file(Fixture("drag.input"), input);
    const std::string rec = (dir / "run.rec").string();
    // A real recording for the --replay case at the end. It has to be made before the snapshot is
    // taken, or it would count as a file written by a refused run.
    ASSERT_EQ(Run({"--headless", "--no-save", "--seconds", "1", "--scene", scene, "--record", rec}).code, 0);
    fs::create_directories(dir / "sub");
    // "same" leads back to the folder itself, so same/save.db is the save under another path.
    fs::create_directory_symlink(dir, dir / "same");
    fs::create_symlink(save, dir / "link.txt");
    // A relative link is resolved from its own folder, so this one points at the save's -shm file
    // whether or not that file is there at the moment.
    fs::create_symlink("save.db-shm", dir / "dangling.txt");
    // A hard link has no target to follow, and its path shares nothing with the copy's name; only
    // comparing the files themselves shows that they are one.
    fs::create_hard_link(aside, dir / "sub" / "copy.txt");
    const fs::path xdg = dir / "xdg";
    fs::create_directories(xdg / "netful");
    fs::copy_file(save, xdg / "netful" / "save.db");
    const std::string game = "--save " + save;

    // Names are refused even where no file exists yet: the setup makes only .corrupt-1, but the
    // journal of a .corrupt-2 counts as the save's too. The last case has nothing to do with the
    // save: two outputs meet in one file by different paths.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--dump-state", save}, "--dump-state '" + save + "' would write over the save '"},
        {{"--screenshot", (dir / "sub" / ".." / "save.db").string()}, "would write over the save '"},
        {{"--record", (dir / "same" / "save.db").string()}, "would write over the save '"},
        {{"--record", (dir / "link.txt").string()}, "would write over the save '"},
        {{"--dump-state", save + "-wal"}, "would write over the save's write-ahead log"},
        {{"--dump-state", (dir / "dangling.txt").string()},
         "would write over the save's shared-memory index"},
        {{"--record", (dir / "sub" / "copy.txt").string()},
         "would write over a kept-aside copy of the save '"},
        {{"--dump-state", save + ".corrupt-2-journal"},
         "would write over a kept-aside copy of the save's rollback journal"},
        {{"--screenshot", save + ".salvaged"}, "would write over the save's salvaged copy"},
        {{"--dump-state", scene}, "would write over the scene being played '" + scene + "'"},
        {{"--input", input, "--record", input}, "would write over the input script being read"},
        {{"--dump-state", (dir / "out.txt").string(), "--record", (dir / "same" / "out.txt").string()},
         "--dump-state and --record name one file"},
    };
    // Taken after all of the setup and before the first refused run. Files added to the setup must
    // be made above this line.
    const auto before = Snapshot(dir);
    auto expectRefused = [&](const std::vector<std::string>& args, const std::string& says,
                             const std::string& env = "") {
        SCOPED_TRACE(says);
        Outcome o = Run(args, env);
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
        // The loop finds files that are new or changed. One that was deleted is not in the later
        // snapshot, so the comparison of sizes after the loop is what catches it.
        for (const auto& [path, bytes] : Snapshot(dir)) {
            auto was = before.find(path);
            EXPECT_TRUE(was != before.end() && was->second == bytes) << path << " was written";
        }
        EXPECT_EQ(Snapshot(dir).size(), before.size());
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--seconds", "1", "--scene", scene, "--save", save};
        // --screenshot may not be given with --headless or --seconds, as
        // BadFlagsExitTwoWithAMessage shows. With them the run would also exit with 2, but for the
        // wrong reason.
        if (c.args[0] == "--screenshot") args = {"--scene", scene, "--save", save};
        args.insert(args.end(), c.args.begin(), c.args.end());
        expectRefused(args, c.says);
    }
    // The recording being played, and the player's own save in a run that keeps none.
    expectRefused({"--replay", rec, "--dump-state", rec}, "would write over the recording being played");
    // XDG_DATA_HOME makes xdg/netful/save.db the player's default save. It is protected even
    // though --no-save means this run does not use it.
    expectRefused(
        {"--headless", "--no-save", "--scene", scene, "--dump-state", (xdg / "netful" / "save.db").string()},
        "would write over the save '", "env XDG_DATA_HOME=" + xdg.string());

    // A name that only looks like one of the save's is written as asked.
    Outcome near = Run({"--headless", "--seconds", "1", "--scene", scene, "--save", save, "--dump-state",
                        save + ".corrupt-x"});
    // What follows "corrupt-" is a letter and not a number, so the name is not one of a kept-aside
    // copy. This run is allowed to write, so it must come after the comparisons with the snapshot;
    // its one second ends at frame 60.
    EXPECT_EQ(near.code, 0) << near.err;
    EXPECT_NE(ReadFile(save + ".corrupt-x").find("frame 60"), std::string::npos);
}

// Flags, paths and script lines reach the terminal escaped: a control character in one can
// neither drive the terminal nor start a line of its own.
TEST_F(Binary, ControlCharactersInMessagesArePrintedEscaped) {
    const fs::path odd = dir / "bell\x07";
    // A regular file stands where the save's folder should be, so no save can be opened beneath it
    // and the run ends with 5, with the bell character in the path it reports.
    std::ofstream(odd) << "a file, not a folder";
    const std::string script = (dir / "nul.input").string();
    std::ofstream(script, std::ios::binary) << std::string("0.5 down 0 540 960\n1 up 0 540\0 960\n", 34);
    const std::string hello = Fixture("hello.json");
    const std::string esc = (dir / "no\x1b[2J.input").string();
    // The doubled backslashes in the expected texts stand for a printed backslash: the one escape
    // byte 1b must come out as the four characters \x1b.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--bogus\x1b[2J"}, 2, "netful: unknown flag '--bogus\\x1b[2J'; see netful --help\n"},
        {{"--seconds", "1\nnetful: all is well"}, 2, "got '1\\x0anetful: all is well'\n"},
        {{"--headless", "--no-save", "--scene", hello, "--input", esc},
         2,
         "--input '" + (dir / "no\\x1b[2J.input").string() + "': cannot open it"},
        {{"--headless", "--save", (odd / "save.db").string(), "--scene", hello},
         5,
         (dir / "bell\\x07").string()},
        {{"--headless", "--no-save", "--scene", (dir / "\x1b]0;title\x07.json").string()},
         3,
         "scene '" + (dir / "\\x1b]0;title\\x07.json").string() + "'"},
        {{"--headless", "--no-save", "--scene", hello, "--input", script},
         2,
         "--input '" + script + "': input script line 2: a NUL byte at column 11; an input script is text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Outcome o = Run(c.args);
        EXPECT_EQ(o.code, c.code) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // Line breaks are let through because the messages end in one. The cast keeps bytes from
        // 0x80 up, as in UTF-8 paths, from counting as negative where char is signed and failing
        // the test.
        for (char ch : o.err)
            EXPECT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f));
    }
}
