/*
 * Holds one scene at a time and builds a fresh one for a restart or a switch. NewScene wires each
 * scene to the store, notices, switch requests and presentation, which belong to the runtime and
 * outlive the scene; only Restart remakes the presentation. A load goes through Hooks, which lets
 * the file loader reach that scene's physics, then through Placed, which lays out the interface.
 * The source members remember what is playing, for Restart and for names relative to it. Step
 * finishes a frame before carrying out a requested switch, so the old scene is not destroyed in
 * the middle of its own frame.
 */
#include "engine/runtime/Runtime.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/scenefile/Names.h"
#include "engine/tween/TweenEngine.h"
#include "platform/Physics.h"
#include "platform/Presentation.h"
#include "platform/UI.h"

namespace netful {

namespace {

// Makes each frame's preference sets durable together once the frame is over.
class PreferencesFrame : public System {
public:
    explicit PreferencesFrame(Preferences& prefs) : prefs_(prefs) {}
    void EndFrame(Scene&) override { prefs_.EndFrame(); }

private:
    Preferences& prefs_;
};

SceneLoadResult AlreadyLoaded(const std::string& name) {
    SceneLoadResult r;
    r.errors.push_back("scene '" + name + "': this runtime already holds a scene; load once, or Restart");
    return r;
}

}  // namespace

// Members are initialised in the order the header declares them, so options_ already holds the
// moved options when notices_ reads them. The registry is global to the process, and the types
// must be in it before a load looks classes up by name.
Runtime::Runtime(std::unique_ptr<Preferences> prefs, RuntimeOptions options)
    : prefs_(std::move(prefs)),
      options_(std::move(options)),
      notices_(options_.notices ? options_.notices : [](const std::string& line) {
          std::fprintf(stderr, "netful: %s\n", line.c_str());
      }) {
    RegisterEngineTypes(TypeRegistry::Global());
    if (options_.registerTypes) options_.registerTypes(TypeRegistry::Global());
    NewPresentation();
    scene_ = NewScene();
}

Runtime::~Runtime() = default;

void Runtime::RegisterEngineTypes(TypeRegistry& registry) {
    RegisterPhysicsTypes(registry);
    RegisterPresentTypes(registry);
}

void Runtime::NewPresentation() {
    presentation_ = LastingPresentation::Make(options_.audio ? options_.audio() : nullptr,
                                              options_.haptics ? options_.haptics() : nullptr);
}

std::unique_ptr<Scene> Runtime::NewScene() {
    auto made = std::make_unique<Scene>();
    Scene& scene = *made;
    // Each scene starts from the same seed, so a restart or a switch begins the random sequence
    // again.
    scene.GetRandom().Seed(options_.seed);
    scene.Provide<Preferences>(prefs_.get());
    scene.Provide<Notices>(&notices_);
    scene.Provide<SceneSwitch>(&switch_);
    InstallPresentation(scene, presentation_);
    InstallPhysics(scene);
    InstallTweens(scene);
    // Last, so that whatever the other systems store in their EndFrame is in this frame's commit.
    scene.AddSystem(scene.Own(std::make_unique<PreferencesFrame>(*prefs_)));
    // Replays the ProvideLasting calls in their original order, so a scene made later gets the
    // services the first one was given directly.
    for (const auto& provide : lasting_) provide(scene);
    return made;
}

SceneFileHooks Runtime::Hooks(Scene& scene) {
    // The hooks hold a reference to this scene's physics, so they must not be used after the scene
    // is gone; the callers here use them for one load only.
    Physics& physics = scene.Service<Physics>();
    SceneFileHooks hooks;
    hooks.setLayers = [&physics](const PhysicsLayers& layers) {
        return physics.SetLayers(layers.names, layers.ignored);
    };
    hooks.checkComponent = [&physics](const Component& c) -> std::string {
        if (std::string e = c.CheckDesign(); !e.empty()) return e;
        auto* collider = dynamic_cast<const Collider*>(&c);
        // Only colliders have a layer to check; other components are done once their own
        // CheckDesign passes.
        if (!collider || physics.HasLayer(collider->layer.get())) return "";
        std::vector<std::string> names = physics.LayerNames();
        return "field layer: '" + collider->layer.get() + "' is not a layer of this scene" +
               NearMiss(collider->layer.get(), names) +
               "; declare it under physics.layers (declared: " + JoinNames(names) + ")";
    };
    return hooks;
}

SceneLoadResult Runtime::LoadFile(const std::string& path) {
    if (scene_->ObjectCount() > 0) return AlreadyLoaded(path);
    // The source is noted before loading, so Restart can try again a file that failed. A non-empty
    // path means the scene came from a file; LoadText clears it for that reason.
    sourcePath_ = path;
    sourceText_.clear();
    return Placed(*scene_, LoadSceneFile(*scene_, path, Hooks(*scene_)));
}

SceneLoadResult Runtime::Placed(Scene& scene, SceneLoadResult result) {
    // First-frame calls run before the first frame's layout; they must already see the interface
    // where the scene file puts it.
    if (result.errors.empty()) LayoutInterface(scene);
    return result;
}

SceneLoadResult Runtime::LoadText(std::string_view text, const std::string& fileName) {
    if (scene_->ObjectCount() > 0) return AlreadyLoaded(fileName);
    sourcePath_.clear();
    sourceText_ = std::string(text);
    sourceName_ = fileName;
    return Placed(*scene_, LoadSceneText(*scene_, text, fileName, Hooks(*scene_)));
}

SceneLoadResult Runtime::Restart() {
    // A relaunch: the old scene goes before the new one is made, with a fresh screen, input and
    // sound, as a new process would have.
    scene_.reset();
    // Must come before NewScene, which installs whatever presentation_ holds at that moment.
    NewPresentation();
    scene_ = NewScene();
    if (!sourcePath_.empty()) return Placed(*scene_, LoadSceneFile(*scene_, sourcePath_, Hooks(*scene_)));
    return Placed(*scene_, LoadSceneText(*scene_, sourceText_, sourceName_, Hooks(*scene_)));
}

SceneLoadResult Runtime::SwitchTo(const std::string& path) {
    // Both scenes exist during the load and share the store and the presentation. The new scene's
    // start-up calls have already run by the time the old scene goes.
    std::unique_ptr<Scene> next = NewScene();
    SceneLoadResult loaded = Placed(*next, LoadSceneFile(*next, path, Hooks(*next)));
    if (!loaded.Ok()) {
        // The half-made scene goes; the one playing was not touched.
        next.reset();
        for (const std::string& e : loaded.errors) notices_.Tell(e);
        std::string here = sourcePath_.empty() ? sourceName_ : sourcePath_;
        notices_.Tell("scene '" + path + "' does not load; the game stays on '" + here + "'");
        switch_.Refuse(loaded.Message());
        return loaded;
    }
    // Game time goes on: what was timed by it (the report's wins, time away) stays in order.
    Time& time = next->GetTime();
    // Copied while scene_ is still the old scene, and after the load, so the new scene's start-up
    // calls ran before the clock was carried over. An old scene at frame 5400 hands on 5400, not
    // 0.
    time.time = scene_->GetTime().time;
    time.frameCount = scene_->GetTime().frameCount;
    scene_ = std::move(next);
    // Changed only after success: a refused switch leaves Restart and Beside working from the
    // scene still playing.
    sourcePath_ = path;
    sourceText_.clear();
    switch_.Done();
    return loaded;
}

std::string Runtime::Beside(const std::string& file) const {
    std::filesystem::path asked(file);
    // With "levels/a.json" playing, "../menu.json" becomes "menu.json". The path is tidied as
    // text, without looking at the disk. For a scene loaded from text there is no folder to start
    // from, so the name is returned as given.
    if (asked.is_absolute() || sourcePath_.empty()) return file;
    return (std::filesystem::path(sourcePath_).parent_path() / asked).lexically_normal().string();
}

void Runtime::CarryOutSwitch() {
    std::string asked = switch_.Take();
    // The result can be dropped because SwitchTo has already reported a failure to the notices and
    // to switch_.
    SwitchTo(Beside(asked));
}

void Runtime::Step(float dt) {
    scene_->Step(dt);
    if (switch_.Pending()) CarryOutSwitch();
}

void Runtime::RunHeadless(double seconds) {
    // Written as a negated comparison so that NaN returns here too, instead of reaching llround.
    if (!(seconds > 0)) return;
    // 2.0 seconds gives 120 frames; 0.01 is 0.6 of a frame and runs one, while 0.005 is 0.3 and
    // runs none.
    long long frames = std::llround(seconds / kFrameTime);
    for (long long i = 0; i < frames; ++i) Step(kFrameTime);
}

RecordingAudioOutput* Runtime::RecordedAudio() {
    auto* audio = scene_->TryService<Audio>();
    // Null both when the scene has no audio service and when its output is not the recording one.
    return audio ? dynamic_cast<RecordingAudioOutput*>(&audio->Output()) : nullptr;
}

}  // namespace netful
