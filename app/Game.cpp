#include "app/Game.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Assets.h"
#include "app/GameSounds.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/SaveFiles.h"
#ifndef __EMSCRIPTEN__
#include "engine/prefs/SqlitePreferences.h"
#endif
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateDump.h"
#include "platform/Input.h"
#include "state/GameTypes.h"

namespace netful {

namespace {

constexpr double kDefaultHeadlessSeconds = 10;
constexpr double kDefaultScreenshotAt = 1;

// The whole file, or "" with `error` saying why not.
bool ReadText(const std::string& path, std::string& out, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "it is a directory; give a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    if (in) s << in.rdbuf();
    if (!in || in.bad()) {
        error = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    out = s.str();
    return true;
}

void Say(const std::string& message) {
    std::fprintf(stderr, "netful: %s\n", message.c_str());
}

#ifdef __EMSCRIPTEN__
class SqlitePreferences;  // the wasm build run by node keeps progress in memory only
#endif

// The store the flags ask for, or an exit code when the game must not run.
int OpenStore(const CommandLine& flags, std::unique_ptr<Preferences>& out, SqlitePreferences*& sqlite) {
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
        case SqlitePreferences::OpenStatus::StartedClean:
            Say(opened.message);
            break;
        case SqlitePreferences::OpenStatus::Locked:
            Say(opened.message);
            return kExitSaveLocked;
        case SqlitePreferences::OpenStatus::Failed:
            Say(opened.message + "; give another place with --save FILE, or play with --no-save");
            return kExitSaveFailed;
    }
    sqlite = opened.store.get();
    out = std::move(opened.store);
    return kExitOk;
#endif
}

}  // namespace

int RunGame(const CommandLine& flags) {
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

    std::string scenePath = flags.scene;
    if (scenePath.empty()) {
        std::string looked;
        std::string assets = FindAssets(looked);
        if (assets.empty()) {
            Say("cannot find the game's assets (looked in " + looked + "); give the scene with --scene FILE");
            return kExitBrokenScene;
        }
        scenePath = assets + "/scenes/island.json";
    }

    std::unique_ptr<Preferences> store;
    SqlitePreferences* sqlite = nullptr;
    if (int code = OpenStore(flags, store, sqlite); code != kExitOk) return code;

    RuntimeOptions options;
    options.registerTypes = RegisterGameTypes;
    // Headless runs and screenshots step fixed frames and repeat exactly.
    bool fixed = flags.headless || !flags.screenshot.empty();
    if (!fixed) options.audio = WindowedAudio;  // fixed runs record what they play
    // A windowed game differs from run to run unless a seed is given; fixed runs repeat.
    options.seed = flags.seedGiven || fixed
                       ? flags.seed
                       : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Runtime runtime(std::move(store), options);
    SceneLoadResult loaded = runtime.LoadFile(scenePath);
    if (!loaded.Ok()) {
        std::fprintf(stderr, "%s\n", loaded.Message().c_str());
        Say("the scene is broken; the game does not start");
        return kExitBrokenScene;
    }
    AddGameSounds(runtime.GetScene());
    if (!script.events.empty()) runtime.GetScene().Service<Input>().PlayScript(std::move(script));

    int code = kExitOk;
    if (!flags.screenshot.empty()) {
        code = RunScreenshot(runtime, flags.screenshot, flags.at >= 0 ? flags.at : kDefaultScreenshotAt);
    } else if (flags.headless) {
        runtime.RunHeadless(flags.seconds >= 0 ? flags.seconds : kDefaultHeadlessSeconds);
    } else {
        code = RunWindowed(runtime, flags.seconds);
    }

    Scene& scene = runtime.GetScene();
    std::string state = DumpState(scene);
    if (flags.headless)
        std::printf("netful: %lld frames, %.3f s of game time, state %016llx\n",
                    static_cast<long long>(scene.GetTime().frameCount), scene.GetTime().time,
                    static_cast<unsigned long long>(StateHash(state)));
    if (!flags.dumpState.empty()) {
        std::ofstream out(flags.dumpState, std::ios::binary);
        out << state;
        if (!out) {
            Say("--dump-state '" + flags.dumpState + "': cannot write it");
            code = code == kExitOk ? kExitFailed : code;
        }
    }
#ifndef __EMSCRIPTEN__
    if (sqlite && !sqlite->LastError().empty()) {
        Say("progress could not be saved: " + sqlite->LastError());
        code = code == kExitOk ? kExitFailed : code;
    }
#endif
    return code;
}

}  // namespace netful
