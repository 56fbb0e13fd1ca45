#pragma once
// A scene with every engine service installed: the preference store, physics, tweens and the
// presentation (screen, input, audio, animation). Loads a scene file and runs frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scenefile/SceneFile.h"
#include "platform/Audio.h"
#include "platform/Haptics.h"
#include "platform/Notices.h"
#include "platform/Preferences.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace netful {

struct RuntimeOptions {
    uint64_t seed = 1;
    // Makes the sound device of each scene; without one the sound is recorded.
    std::function<std::unique_ptr<AudioOutput>()> audio;
    // Makes the vibration motor of each scene; without one the vibrations are recorded.
    std::function<std::unique_ptr<Haptics>()> haptics;
    // Registers the game's component types (the engine's are always registered).
    std::function<void(TypeRegistry&)> registerTypes;
    // Where the game's notices go; none: "netful: ..." lines on stderr.
    std::function<void(const std::string&)> notices;
};

class Runtime {
public:
    static constexpr float kFrameTime = 1.0f / 60;  // seconds per headless frame

    // The store stays with the runtime across restarts.
    explicit Runtime(std::unique_ptr<Preferences> prefs, RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Registers every engine component type by class name.
    static void RegisterEngineTypes(TypeRegistry& registry);

    // Loads into the current scene, which must still be empty.
    SceneLoadResult LoadFile(const std::string& path);
    SceneLoadResult LoadText(std::string_view text, const std::string& fileName = "inline.json");
    // Throws the scene away and loads the same source again into a fresh one with the same store,
    // as a relaunch of the game would see it.
    SceneLoadResult Restart();

    // One frame of `dt` seconds.
    void Step(float dt = kFrameTime);
    // Whole frames of kFrameTime covering `seconds` (rounded to the nearest frame).
    void RunHeadless(double seconds);

    Scene& GetScene() { return *scene_; }
    Preferences& Prefs() { return *prefs_; }
    // Every line the game told so far, across restarts.
    Notices& GetNotices() { return notices_; }
    // The sound played in this scene, when it is recorded rather than played.
    RecordingAudioOutput* RecordedAudio();

private:
    void NewScene();
    SceneFileHooks Hooks();
    SceneLoadResult Placed(SceneLoadResult result);

    // Declared before the scene so the scene goes first: behaviours may still touch the store.
    std::unique_ptr<Preferences> prefs_;
    RuntimeOptions options_;
    Notices notices_;
    std::unique_ptr<Scene> scene_;
    std::string sourcePath_;  // the file loaded, or empty
    std::string sourceText_;  // the text loaded when there was no file
    std::string sourceName_;
};

}  // namespace netful
