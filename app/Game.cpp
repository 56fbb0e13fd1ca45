#include "app/Game.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/Assets.h"
#include "app/GameSounds.h"
#include "app/OutputGuard.h"
#include "bot/Autoplay.h"
#include "bot/GuidedPlay.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Printable.h"
#include "engine/core/SystemClock.h"
#include "engine/core/WholeFile.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/SaveFiles.h"
#ifndef __EMSCRIPTEN__
#include "engine/prefs/SqlitePreferences.h"
#endif
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateDump.h"
#include "platform/Input.h"
#include "rules/SaveSchema.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/Maps.h"
#include "tools/InputRecord.h"
#include "tools/InvariantCheck.h"
#include "tools/RunReport.h"
#ifndef __EMSCRIPTEN__
#include "tools/SaveDump.h"
#endif

namespace netful {

namespace {

constexpr double kDefaultHeadlessSeconds = 10;
constexpr double kDefaultScreenshotAt = 1;

// The whole script or recording, or false with `error` saying why not.
bool ReadText(const std::string& path, std::string& out, std::string& error) {
    return ReadBoundedFile(path, kMaxScriptFileBytes, out, error);
}

// Messages quote flags, paths, script lines and stored keys: shown escaped, never raw.
void Say(const std::string& message) {
    std::fprintf(stderr, "netful: %s\n", Printable(message).c_str());
}

// Refuses, before anything is written, an output that would land on the save, on one of its
// files, on a file the run reads or on another output; 0, or the exit code.
int CheckOutputs(const CommandLine& flags, const std::string& scenePath) {
    std::vector<OutputFile> outputs;
    if (!flags.dumpState.empty()) outputs.push_back({"--dump-state", flags.dumpState});
    if (!flags.screenshot.empty()) outputs.push_back({"--screenshot", flags.screenshot});
    if (!flags.record.empty()) outputs.push_back({"--record", flags.record});
    if (outputs.empty()) return kExitOk;
    // The default save holds the player's progress even in a run that plays another or none.
    const std::vector<KeptFile> kept = {
        {flags.save, true, "the save"},
        {DefaultSavePath(), true, "the save"},
        {scenePath, false, "the scene being played"},
        {flags.input, false, "the input script being read"},
        {flags.replay, false, "the recording being played"},
    };
    std::string clash = OutputClash(outputs, kept);
    if (clash.empty()) return kExitOk;
    Say(clash);
    return kExitUsage;
}

#ifdef __EMSCRIPTEN__
class SqlitePreferences;  // the wasm build run by node keeps progress in memory only
#endif

// The store the flags ask for, or an exit code when the game must not run.
int OpenStore(const CommandLine& flags, std::unique_ptr<Preferences>& out, SqlitePreferences*& sqlite) {
    // Stays null when progress is kept in memory; RunGame takes that as "no save to copy and no
    // save errors to report".
    sqlite = nullptr;
    if (flags.noSave) {
        out = std::make_unique<MemoryPreferences>();
        return kExitOk;
    }
#ifdef __EMSCRIPTEN__
    Say("this build keeps no save file; play it with --no-save");
    return kExitSaveFailed;
#else
    std::string path = flags.save.empty() ? DefaultSavePath() : flags.save;
    SqlitePreferences::OpenResult opened = SqlitePreferences::Open(path);
    switch (opened.status) {
        case SqlitePreferences::OpenStatus::Opened:
            break;
        // Still a success: the player is told, and the store is handed over as usual.
        case SqlitePreferences::OpenStatus::StartedClean:
            Say(opened.message);
            break;
        case SqlitePreferences::OpenStatus::Locked:
        // Both cases end in the same exit code; only the message tells them apart.
        case SqlitePreferences::OpenStatus::OtherName:
            Say(opened.message);
            return kExitSaveLocked;
        case SqlitePreferences::OpenStatus::Failed:
            Say(opened.message + "; give another place with --save FILE, or play with --no-save");
            return kExitSaveFailed;
    }
    // Has to come before the move, which leaves `opened.store` null. The object itself stays where
    // it is, so the pointer remains good for as long as the new owner keeps it.
    sqlite = opened.store.get();
    out = std::move(opened.store);
    return kExitOk;
#endif
}

// The save's keys and values, without touching it.
int DumpSave(const CommandLine& flags) {
#ifdef __EMSCRIPTEN__
    (void)flags;
    Say("this build keeps no save file to dump");
    return kExitSaveFailed;
#else
    std::string path = flags.save.empty() ? DefaultSavePath() : flags.save;
    SaveContents save = ReadSave(path);
    if (!save.ok) {
        Say("cannot read the save '" + path + "': " + save.error);
        return kExitSaveFailed;
    }
    std::fputs(SaveDumpText(save).c_str(), stdout);
    for (const std::string& key : KeysOutsideSchema(save))
        Say("the save holds '" + key + "', which is no key of the game: it is kept, never read");
    return kExitOk;
#endif
}

// `code` is set on every path, and an empty result comes with kExitBrokenScene. A scene given by
// flag is returned as it is, so a wrong path shows up only when Launch loads it.
std::string SceneFromAssets(const CommandLine& flags, int& code) {
    code = kExitOk;
    if (!flags.scene.empty()) return flags.scene;
    std::string looked;
    std::string assets = FindAssets(looked);
    if (assets.empty()) {
        Say("cannot find the game's assets (looked in " + looked + "); give the scene with --scene FILE");
        code = kExitBrokenScene;
        return {};
    }
    return assets + "/scenes/island.json";
}

// Everything that watches or drives a run: the bot, the recorder, the counts and the checks.
struct Watchers {
    std::unique_ptr<TouchBot> bot;
    // Makes the bot anew for a scene switched to: what it found of the last scene is gone.
    std::function<std::unique_ptr<TouchBot>()> makeBot;
    bool botLog = false;  // tell each change of the bot's goal
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<InvariantCheck> check;
    std::unique_ptr<RunCounter> counter;  // only when the report is asked for
};

// Loads the scene into a runtime made with `store` and `seed`; 0, or the exit code.
int Launch(const std::string& scenePath, std::unique_ptr<Preferences> store, uint64_t seed, bool windowed,
           std::unique_ptr<Runtime>& out) {
    RuntimeOptions options;
    options.registerTypes = RegisterGameTypes;
    if (windowed) options.audio = WindowedAudio;  // headless runs record what they play
    options.seed = seed;
    options.notices = [](const std::string& line) { Say(line); };
    out = std::make_unique<Runtime>(std::move(store), options);
    SceneLoadResult loaded = out->LoadFile(scenePath);
    if (!loaded.Ok()) {
        for (const std::string& e : loaded.errors) std::fprintf(stderr, "%s\n", Printable(e).c_str());
        Say("the scene is broken; the game does not start");
        return kExitBrokenScene;
    }
    AddGameSounds(out->GetScene(), windowed);
    // A played game keeps the shop's time by the machine's clock; fixed runs by game time alone.
    static SystemClock clock;
    if (windowed) out->ProvideLasting<WallClock>(&clock);
    return kExitOk;
}

// Writes what the flags ask for at the end of a run; returns the exit code, given the run's own.
int Finish(const CommandLine& flags, Runtime& runtime, Watchers& w, double wallSeconds, int code,
           uint64_t& hash) {
    Scene& scene = runtime.GetScene();
    std::string state = DumpState(scene);
    hash = StateHash(state);
    if (flags.headless || !flags.replay.empty())
        std::printf("netful: %lld frames, %.3f s of game time, state %016llx\n",
                    static_cast<long long>(scene.GetTime().frameCount), scene.GetTime().time,
                    static_cast<unsigned long long>(hash));
    if (!flags.dumpState.empty()) {
        std::string error;
        if (!WriteWholeFile(flags.dumpState, state, error)) {
            Say("--dump-state '" + flags.dumpState + "': cannot write it: " + error);
            code = code == kExitOk ? kExitFailed : code;
        }
    }
    if (w.recorder && !w.recorder->Finish(scene.GetTime().frameCount, hash)) {
        Say("--record '" + flags.record + "': cannot write it");
        code = code == kExitOk ? kExitFailed : code;
    }
    long long violations = w.check ? w.check->Count() : 0;
    if (flags.report)
        std::printf("%s\n", ReportJson(Summarize(scene, w.counter ? w.counter->Tally() : RunTally{},
                                                 wallSeconds, violations))
                                .c_str());
    if (violations > 0) {
        Say("check: " + std::to_string(violations) + " invariant violation" + (violations == 1 ? "" : "s"));
        code = code == kExitOk ? kExitFailed : code;
    }
    return code;
}

// The scene is asked for at every frame: the game may have switched to another since.
FrameHooks HooksFor(Runtime& runtime, Watchers& w, InputReplayer* replay, float* replayDt, bool audible) {
    FrameHooks hooks;
    hooks.before = [&runtime, &w, replay, replayDt] {
        Scene& scene = runtime.GetScene();
        if (w.bot) {
            std::string was = w.bot->Doing();
            w.bot->BeforeFrame(scene);
            if (w.botLog && w.bot->Doing() != was) {
                GameManager* gm = scene.Instance<GameManager>();
                std::fprintf(stderr, "netful: autoplay: %.2f s: %s (coins %d, carried %d)\n",
                             scene.GetTime().time, w.bot->Doing().c_str(), gm ? gm->coinAmount : 0,
                             gm ? gm->playerCurrentItem : 0);
            }
        }
        if (replay) *replayDt = replay->BeforeFrame(scene);
    };
    hooks.after = [&runtime, &w, audible, switches = runtime.Switch().Switches()](float dt) mutable {
        Scene& scene = runtime.GetScene();
        if (runtime.Switch().Switches() != switches) {
            // A scene switched to names its own sounds; those it shares with the last are there.
            switches = runtime.Switch().Switches();
            AddGameSounds(scene, audible);
            if (w.makeBot) w.bot = w.makeBot();
            if (w.counter) w.counter->SceneSwitched();
            if (w.check) w.check->SceneSwitched(scene.GetTime().time);
        }
        if (w.counter) w.counter->AfterFrame(scene);
        if (w.check) w.check->AfterFrame(scene);
        if (w.recorder) w.recorder->AfterFrame(scene, dt);
    };
    return hooks;
}

// The steady clock is not moved by changes to the system time, so the measured length cannot turn
// negative.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plays a recording back headless, from the progress it started with, and compares the end.
int RunReplay(const CommandLine& flags) {
    std::string text, error;
    if (!ReadText(flags.replay, text, error)) {
        Say("--replay '" + flags.replay + "': " + error);
        return kExitUsage;
    }
    InputRecordingParse parsed = ParseInputRecording(text);
    if (!parsed.ok) {
        Say("--replay '" + flags.replay + "': " + parsed.error);
        return kExitUsage;
    }
    const InputRecording& rec = parsed.recording;
    std::string scenePath = flags.scene.empty() ? rec.scenePath : flags.scene;
    if (int code = CheckOutputs(flags, scenePath); code != kExitOk) return code;
    if (std::string build = BuildIdentity(); build != rec.build)
        Say("replay: recorded by build " + rec.build + ", this is build " + build +
            "; a different build may not play it the same");
    if (uint64_t sceneHash = FileHash(scenePath); sceneHash != rec.sceneHash)
        Say("replay: recorded on scene '" + rec.scenePath + "' (" + Hex(rec.sceneHash) + "), this scene '" +
            scenePath + "' is " + (sceneHash ? "different (" + Hex(sceneHash) + ")" : "missing") +
            "; it may not play the same");

    auto store = std::make_unique<MemoryPreferences>();
    for (const auto& [key, value] : rec.store) store->SetInt(key, value);
    AwayStandIn away{rec.away};  // outlives the scene that reads it
    std::unique_ptr<Runtime> runtime;
    if (int code = Launch(scenePath, std::move(store), rec.seed, false, runtime); code != kExitOk)
        return code;
    Scene& scene = runtime->GetScene();
    if (rec.awayGiven) scene.Provide<AwayStandIn>(&away);
    Watchers w;
    if (flags.check) w.check = std::make_unique<InvariantCheck>();
    if (flags.report) w.counter = std::make_unique<RunCounter>();
    InputReplayer replay(rec);
    float dt = Runtime::kFrameTime;
    FrameHooks hooks = HooksFor(*runtime, w, &replay, &dt, false);
    auto start = std::chrono::steady_clock::now();
    while (!replay.Done()) {
        hooks.before();
        runtime->Step(dt);
        hooks.after(dt);
    }
    uint64_t hash = 0;
    int code = Finish(flags, *runtime, w, SecondsSince(start), kExitOk, hash);
    if (!rec.ended) {
        Say("replay: the recording has no end (the game that made it was stopped); nothing to compare");
    } else if (hash == rec.endHash) {
        Say("replay: ends in the recorded state " + Hex(hash));
    } else {
        Say("replay: ends in state " + Hex(hash) + ", the recording ended in " + Hex(rec.endHash));
        code = code == kExitOk ? kExitFailed : code;
    }
    return code;
}

}  // namespace

int RunGame(const CommandLine& flags) {
    if (flags.saveDump) return DumpSave(flags);
    if (!flags.replay.empty()) return RunReplay(flags);

    int code = kExitOk;
    std::string scenePath = SceneFromAssets(flags, code);
    if (code != kExitOk) return code;
    if (int refused = CheckOutputs(flags, scenePath); refused != kExitOk) return refused;

    InputScript script;
    if (!flags.input.empty()) {
        std::string text, error;
        if (!ReadText(flags.input, text, error)) {
            Say("--input '" + flags.input + "': " + error);
            return kExitUsage;
        }
        InputScriptParse parsed = ParseInputScript(text);
        if (!parsed.ok) {
            Say("--input '" + flags.input + "': " + parsed.error);
            return kExitUsage;
        }
        script = std::move(parsed.script);
    }

    std::unique_ptr<Preferences> store;
    SqlitePreferences* sqlite = nullptr;
    if (int opened = OpenStore(flags, store, sqlite); opened != kExitOk) return opened;
    // A relaunch comes back to the map the player was on.
    if (flags.scene.empty())
        if (int map = store->GetInt(kMapKey.key, 0); map != 0) {
            std::string there = MapScenePath(scenePath, map);
            if (there.empty()) {
                Say("the save says the player is on map " + std::to_string(map) + ", which the game has not; "
                    "the first map is played");
            } else {
                scenePath = there;
                if (int refused = CheckOutputs(flags, scenePath); refused != kExitOk) return refused;
            }
        }
    // The progress the game starts from, for a recording to start from it too.
    std::vector<std::pair<std::string, int>> startingSave;
#ifndef __EMSCRIPTEN__
    if (sqlite && !flags.record.empty()) startingSave = ReadSave(sqlite->Path()).values;
#endif

    // Headless runs and screenshots step fixed frames and repeat exactly; a windowed game differs
    // from run to run unless a seed is given.
    bool fixed = flags.headless || !flags.screenshot.empty();
    uint64_t seed = flags.seedGiven || fixed
                        ? flags.seed
                        : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    AwayStandIn away{flags.away};  // outlives the scene that reads it
    std::unique_ptr<Runtime> runtime;
    if (int launched = Launch(scenePath, std::move(store), seed, !fixed, runtime); launched != kExitOk)
        return launched;
    Scene& scene = runtime->GetScene();
    if (!script.events.empty()) scene.Service<Input>().PlayScript(std::move(script));
    if (flags.awayGiven) scene.Provide<AwayStandIn>(&away);

    Watchers w;
    if (flags.autoplay && flags.guided) {
        w.makeBot = [seed]() -> std::unique_ptr<TouchBot> { return std::make_unique<GuidedPlay>(seed); };
    } else if (flags.autoplay) {
        w.makeBot = [seed]() -> std::unique_ptr<TouchBot> { return std::make_unique<Autoplay>(seed); };
    }
    if (w.makeBot) w.bot = w.makeBot();
    w.botLog = std::getenv("NETFUL_AUTOPLAY_LOG") != nullptr;
    if (flags.check) w.check = std::make_unique<InvariantCheck>();
    if (flags.report) w.counter = std::make_unique<RunCounter>();
    if (!flags.record.empty()) {
        InputRecording header;
        header.build = BuildIdentity();
        header.scenePath = scenePath;
        header.sceneHash = FileHash(scenePath);
        header.seed = seed;
        header.store = std::move(startingSave);
        header.awayGiven = flags.awayGiven;
        header.away = flags.away;
        w.recorder = std::make_unique<InputRecorder>();
        std::string error;
        if (!w.recorder->Open(flags.record, header, error)) {
            Say("--record '" + flags.record + "': " + error);
            return kExitFailed;
        }
    }
    FrameHooks hooks = HooksFor(*runtime, w, nullptr, nullptr, !fixed);

    auto start = std::chrono::steady_clock::now();
    if (!flags.screenshot.empty()) {
        code =
            RunScreenshot(*runtime, flags.screenshot, flags.at >= 0 ? flags.at : kDefaultScreenshotAt, hooks);
    } else if (flags.headless) {
        double seconds = flags.seconds >= 0 ? flags.seconds : kDefaultHeadlessSeconds;
        long long frames = seconds > 0 ? std::llround(seconds / Runtime::kFrameTime) : 0;
        for (long long i = 0; i < frames; ++i) {
            hooks.before();
            runtime->Step(Runtime::kFrameTime);
            hooks.after(Runtime::kFrameTime);
        }
    } else {
        code = RunWindowed(*runtime, flags.seconds, hooks);
    }

    uint64_t hash = 0;
    code = Finish(flags, *runtime, w, SecondsSince(start), code, hash);
#ifndef __EMSCRIPTEN__
    if (sqlite && !sqlite->LastError().empty()) {
        Say("progress could not be saved: " + sqlite->LastError());
        code = code == kExitOk ? kExitFailed : code;
    }
#endif
    return code;
}

}  // namespace netful
