/*
 * Turns the arguments into a CommandLine in one pass, then checks the flags against each other.
 * Each flag is split at its '=', refused if it repeats, sorted into switches and flags with a
 * value, and stored; the first fault stops the work with false and one message. Conflicts wait
 * until the loop is over, so the order of the flags does not matter. Fields are written as they
 * are read, so `out` should start at its defaults and may be half filled after a false.
 */
#include "app/CommandLine.h"

#include "engine/core/Numbers.h"

namespace netful {

namespace {

// The messages for --at and --seconds spell this out as 604800, so the three change together.
constexpr double kMaxSeconds = 7 * 24 * 3600;  // a week of game time is past any sensible run

// Leaves `out` alone on failure. Negative times are refused, which keeps the default of -1 free to
// mean that the flag was not given.
bool ReadSeconds(const std::string& text, double& out) {
    double v = 0;
    if (!ParseDecimal(text, v) || v < 0 || v > kMaxSeconds) return false;
    out = v;
    return true;
}

// The tools' flags that cannot go together.
bool CheckToolFlags(const CommandLine& c, std::string& error) {
    if (c.saveDump && (c.headless || c.autoplay || c.report || c.check || c.noSave || !c.record.empty() ||
                       !c.replay.empty() || !c.input.empty() || c.seconds >= 0)) {
        error = "--save-dump only reads the save; give it alone, with --save FILE at most";
        return false;
    }
    if (!c.replay.empty()) {
        if (c.autoplay || !c.input.empty() || !c.record.empty()) {
            error = "--replay plays the recorded input; it cannot take --autoplay, --input or --record";
            return false;
        }
        // `seedGiven` is tested because --seed 1 looks the same as the default. --scene is not
        // refused: a replay then plays that file in place of the recorded path.
        if (c.seedGiven || c.seconds >= 0 || !c.save.empty()) {
            error =
                "--replay takes the seed, the length and the saved progress from the recording; drop "
                "--seed, --seconds and --save";
            return false;
        }
    }
    if (c.guided && !c.autoplay) {
        error = "--guided says how the bot plays; add --autoplay";
        return false;
    }
    if (c.autoplay && !c.input.empty()) {
        error = "--autoplay and --input both give the input; give one";
        return false;
    }
    // A replay runs headless by itself, so --report with --replay FILE needs no --headless.
    if (c.report && !c.headless && c.replay.empty()) {
        error = "--report goes with a headless run; add --headless";
        return false;
    }
    return true;
}

}  // namespace

// The defaults and exit codes here are plain text: the 10 seconds and the screenshot's 1 come from
// constants in Game.cpp, the seed from CommandLine, the codes from ExitCode. A change there has to
// be made here by hand.
std::string Usage() {
    return "usage: netful [flags]\n"
           "\n"
           "  --headless         run without a window, as fast as possible, 1/60 s of game time a frame\n"
           "  --scene FILE       the scene file to play (default: assets/scenes/island.json)\n"
           "  --seconds S        game seconds to run, then exit (headless default: 10; windowed: until "
           "closed)\n"
           "  --save FILE        the save file (default: $XDG_DATA_HOME/netful/save.db or\n"
           "                     ~/.local/share/netful/save.db)\n"
           "  --no-save          keep progress in memory only\n"
           "  --seed N           seed of the random numbers, a whole number >= 0 (default: 1)\n"
           "  --input FILE       play a timed input script (lines of: time down|move|up id x y)\n"
           "  --dump-state FILE  write the final state of the scene to FILE\n"
           "  --screenshot FILE  draw the game offscreen (540 x 960, no display needed) at the time --at\n"
           "                     gives, write that frame to FILE as PNG and exit\n"
           "  --away SECONDS     the time since the game was last seen, in place of the clock's (negative: a\n"
           "                     clock set back)\n"
           "  --at S             game seconds of the screenshot (default 1)\n"
           "  --autoplay         the bot plays the game by itself (windowed or headless)\n"
           "  --guided           with --autoplay: the bot follows only the on-screen guidance\n"
           "  --report           print one JSON line about the run at exit\n"
           "  --check            check the game's invariants after every frame; exit 1 on any fault\n"
           "  --save-dump        print every stored key and value of the save, sorted, and exit\n"
           "  --record FILE      write the input of the game as it is played to FILE\n"
           "  --replay FILE      play a recorded game back headless and compare its final state\n"
           "  --help             show this text\n"
           "\n"
           "exit codes: 0 done, 1 failed, 2 bad flags, 3 broken scene, 4 save in use by another game,\n"
           "5 save cannot be opened\n";
}

namespace {

// About 31,700 years: far past any cap, and well inside the clock's own range.
constexpr uint64_t kMostAway = 1000000000000ULL;

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        // Only arguments that begin with -- are split, and at the first '=': --save=a=b gives the
        // flag --save and the value a=b, while -h=1 stays whole and is unknown.
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        // Names are compared after the split, so --seed=1 --seed 2 is a repeat. -h and --help
        // count as two names.
        for (auto& s : seen)
            if (s == flag) {
                error = flag + " is given twice";
                return false;
            }
        seen.push_back(flag);

        // A new flag goes into one of these lists and into the chain below. Missing from the lists
        // it is unknown; missing from the chain it is accepted and does nothing.
        bool takesValue = flag == "--scene" || flag == "--seconds" || flag == "--save" || flag == "--seed" ||
                          flag == "--input" || flag == "--dump-state" || flag == "--screenshot" ||
                          flag == "--at" || flag == "--record" || flag == "--replay" || flag == "--away";
        bool isSwitch = flag == "--help" || flag == "-h" || flag == "--headless" || flag == "--no-save" ||
                        flag == "--autoplay" || flag == "--guided" || flag == "--report" || flag == "--check" ||
                        flag == "--save-dump";
        if (!takesValue && !isSwitch) {
            error = "unknown flag '" + flag + "'; see netful --help";
            return false;
        }
        if (isSwitch && inlineValue) {
            error = flag + " takes no value";
            return false;
        }
        // The next argument is the value whatever it looks like, which lets --away -30 work; it
        // also means --save --headless names a file called --headless. Moving `i` on keeps the
        // value from being read as a flag.
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value; see netful --help";
                return false;
            }
            value = args[++i];
        }
        // An empty string in `out` means not given, so --scene= would silently play the default.
        // --away also relies on this when it looks at value[0].
        if (takesValue && value.empty()) {
            error = flag + " needs a value; see netful --help";
            return false;
        }

        if (flag == "--help" || flag == "-h") {
            out.help = true;
        } else if (flag == "--headless") {
            out.headless = true;
        } else if (flag == "--no-save") {
            out.noSave = true;
        } else if (flag == "--scene") {
            out.scene = value;
        } else if (flag == "--save") {
            out.save = value;
        } else if (flag == "--input") {
            out.input = value;
        } else if (flag == "--dump-state") {
            out.dumpState = value;
        } else if (flag == "--screenshot") {
            out.screenshot = value;
        } else if (flag == "--at") {
            if (!ReadSeconds(value, out.at)) {
                error = "--at takes game seconds from 0 to 604800, got '" + value + "'";
                return false;
            }
        } else if (flag == "--autoplay") {
            out.autoplay = true;
        } else if (flag == "--guided") {
            out.guided = true;
        } else if (flag == "--report") {
            out.report = true;
        } else if (flag == "--check") {
            out.check = true;
        } else if (flag == "--save-dump") {
            out.saveDump = true;
        } else if (flag == "--record") {
            out.record = value;
        } else if (flag == "--replay") {
            out.replay = value;
        } else if (flag == "--seconds") {
            if (!ReadSeconds(value, out.seconds)) {
                error = "--seconds takes game seconds from 0 to 604800, got '" + value + "'";
                return false;
            }
        } else if (flag == "--away") {
            // The sign is taken off first because the parser fills an unsigned number. -30 gives
            // back = true and magnitude 30, stored as -30. kMostAway is far below the int64_t
            // limit, so neither cast overflows.
            bool back = value[0] == '-';
            uint64_t magnitude = 0;
            if (!ParseWholeNumber(back ? value.substr(1) : value, magnitude, kMostAway)) {
                error = "--away takes whole seconds from -" + std::to_string(kMostAway) + " to " +
                        std::to_string(kMostAway) + ", got '" + value + "'";
                return false;
            }
            out.awayGiven = true;
            out.away = back ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        } else if (flag == "--seed") {
            if (!ParseWholeNumber(value, out.seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, got '" + value + "'";
                return false;
            }
            out.seedGiven = true;
        }
    }
    if (out.at >= 0 && out.screenshot.empty()) {
        error = "--at gives the time of a screenshot; add --screenshot FILE";
        return false;
    }
    if (!out.screenshot.empty() && (out.headless || out.seconds >= 0)) {
        error = "--screenshot runs to --at and stops; leave out --headless and --seconds";
        return false;
    }
    // OpenStore looks at noSave first, so without this check the file given would be ignored
    // without a word.
    if (out.noSave && !out.save.empty()) {
        error = "--save and --no-save contradict each other; give one";
        return false;
    }
    // Reached only when the checks above pass, so a line that breaks several rules reports just
    // the first: --at 2 --guided complains about --at.
    return CheckToolFlags(out, error);
}

}  // namespace netful
