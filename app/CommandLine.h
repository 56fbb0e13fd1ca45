#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace netful {

// What the process returns; scripts and tests tell the failures apart by these.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,       // the machine refused something (a window, a file to write)
    kExitUsage = 2,        // an unknown flag or a bad value
    kExitBrokenScene = 3,  // the scene file cannot be loaded
    kExitSaveLocked = 4,   // another running game holds the save
    kExitSaveFailed = 5,   // the save can neither be opened nor created
};

struct CommandLine {
    bool help = false;
    bool headless = false;
    std::string scene;    // empty: the island from the assets
    double seconds = -1;  // game seconds to run; < 0: headless 10, windowed until closed
    std::string save;     // empty: the default place
    bool noSave = false;  // keep progress in memory only
    bool seedGiven = false;
    uint64_t seed = 1;
    std::string input;       // a timed input script to play
    std::string dumpState;   // where to write the final state
    std::string screenshot;  // a PNG of the frame at `at`, drawn offscreen, then exit
    double at = -1;          // game seconds of the screenshot; < 0: not given
    bool autoplay = false;   // the bot plays, through the same touches a person makes
    bool guided = false;     // with autoplay: the bot follows only the on-screen guidance
    bool report = false;     // one JSON line about the run at exit
    bool check = false;      // the game's invariants after every frame
    bool saveDump = false;   // print the save's keys and values, then exit
    std::string record;      // where to write the input as it is played
    std::string replay;      // a recorded game to play back
    bool awayGiven = false;  // --away: the time away stands in for the clock's
    int64_t away = 0;        // seconds
};

// Reads the flags (argv[0] excluded). False with `error` naming the flag and what it takes.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The text of --help.
std::string Usage();

}  // namespace netful
