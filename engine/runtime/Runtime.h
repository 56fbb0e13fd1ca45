#pragma once
// A scene with every engine service installed: the preference store, physics, tweens and the
// presentation (screen, input, audio, animation). Loads a scene file and runs frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scenefile/SceneFile.h"
#include "platform/Audio.h"
#include "platform/Haptics.h"
#include "platform/Notices.h"
#include "platform/Preferences.h"
#include "platform/Presentation.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/SceneSwitch.h"

namespace netful {

struct RuntimeOptions {
    uint64_t seed = 1;
    // Makes the sound device of each launch; without one the sound is recorded.
    std::function<std::unique_ptr<AudioOutput>()> audio;
    // Makes the vibration motor of each launch; without one the vibrations are recorded.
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
    // The running game goes on in the scene of another file: it is loaded whole into a fresh
    // scene first, and only then does the old scene go. The store, the sound, the input, the
    // screen, the notices and the lasting services go on; game time goes on from where it was.
    // A file that does not load is refused, its errors told as notices, and the game stays on
    // the scene it was on, which nothing touched. Call it between frames, as Step does for a
    // scene's request.
    SceneLoadResult SwitchTo(const std::string& path);
    // A service every scene of this runtime is given, the current one and those switched to.
    template <class T>
    void ProvideLasting(T* service) {
        scene_->Provide<T>(service);
        lasting_.push_back([service](Scene& s) { s.Provide<T>(service); });
    }
    // The requests of the scenes to switch (carried out by Step, once its frame is over).
    SceneSwitch& Switch() { return switch_; }
    // The scene file playing now, or empty when the scene came from text.
    const std::string& ScenePath() const { return sourcePath_; }

    // One frame of `dt` seconds; then a scene switch asked for in it.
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
    void NewPresentation();
    std::unique_ptr<Scene> NewScene();
    // A file named by a scene, found beside the file playing now.
    std::string Beside(const std::string& file) const;
    static SceneFileHooks Hooks(Scene& scene);
    static SceneLoadResult Placed(Scene& scene, SceneLoadResult result);
    void CarryOutSwitch();

    // Declared before the scene so the scene goes first: behaviours may still touch the store,
    // the sound and the input.
    std::unique_ptr<Preferences> prefs_;
    RuntimeOptions options_;
    Notices notices_;
    SceneSwitch switch_;
    LastingPresentation presentation_;
    std::vector<std::function<void(Scene&)>> lasting_;
    std::unique_ptr<Scene> scene_;
    std::string sourcePath_;  // the file loaded, or empty
    std::string sourceText_;  // the text loaded when there was no file
    std::string sourceName_;
};

}  // namespace netful
