/*
 * Builds a scene with its services, loads one source into it and steps it frame by frame. The
 * constructor registers the component types before NewScene makes the first scene. Loads go
 * through Hooks, which ties the loader's layer and component checks to the scene's physics, and
 * then through Placed. LoadFile and LoadText remember their source so that Restart can load it
 * again into a new scene, while the preference store and the notices outlive each scene.
 */
#include "engine/runtime/Runtime.h"

#include <cmath>
#include <cstdio>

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

Runtime::Runtime(std::unique_ptr<Preferences> prefs, RuntimeOptions options)
    : prefs_(std::move(prefs)),
      options_(std::move(options)),
      notices_(options_.notices ? options_.notices : [](const std::string& line) {
          std::fprintf(stderr, "netful: %s\n", line.c_str());
      }) {
    RegisterEngineTypes(TypeRegistry::Global());
    if (options_.registerTypes) options_.registerTypes(TypeRegistry::Global());
    NewScene();
}

Runtime::~Runtime() = default;

void Runtime::RegisterEngineTypes(TypeRegistry& registry) {
    RegisterPhysicsTypes(registry);
    RegisterPresentTypes(registry);
}

void Runtime::NewScene() {
    // The old scene is destroyed before its successor exists, so two scenes never hold the store
    // at the same time.
    scene_.reset();
    scene_ = std::make_unique<Scene>();
    Scene& scene = *scene_;
    // The seed is the same for each scene, so a restart begins from the same random state as the
    // first launch.
    scene.GetRandom().Seed(options_.seed);
    scene.Provide<Preferences>(prefs_.get());
    scene.Provide<Notices>(&notices_);
    InstallPresentation(scene, options_.audio ? options_.audio() : nullptr,
                        options_.haptics ? options_.haptics() : nullptr);
    InstallPhysics(scene);
    InstallTweens(scene);
    // Last, so that whatever the other systems store in their EndFrame is in this frame's commit.
    scene.AddSystem(scene.Own(std::make_unique<PreferencesFrame>(*prefs_)));
}

// The lambdas keep a reference to this scene's Physics, so the hooks must not be used after the
// scene is replaced; each load asks for new ones.
SceneFileHooks Runtime::Hooks() {
    Physics& physics = scene_->Service<Physics>();
    SceneFileHooks hooks;
    hooks.setLayers = [&physics](const PhysicsLayers& layers) {
        return physics.SetLayers(layers.names, layers.ignored);
    };
    hooks.checkComponent = [&physics](const Component& c) -> std::string {
        // The component's own check goes first and its message wins; the layer test then concerns
        // colliders only. An empty text means the component is accepted.
        if (std::string e = c.CheckDesign(); !e.empty()) return e;
        auto* collider = dynamic_cast<const Collider*>(&c);
        if (!collider || physics.HasLayer(collider->layer.get())) return "";
        std::vector<std::string> names = physics.LayerNames();
        return "field layer: '" + collider->layer.get() + "' is not a layer of this scene" +
               NearMiss(collider->layer.get(), names) +
               "; declare it under physics.layers (declared: " + JoinNames(names) + ")";
    };
    return hooks;
}

SceneLoadResult Runtime::LoadFile(const std::string& path) {
    // A refused load returns before the remembered source changes, so Restart still repeats the
    // earlier one.
    if (scene_->ObjectCount() > 0) return AlreadyLoaded(path);
    sourcePath_ = path;
    sourceText_.clear();
    return Placed(LoadSceneFile(*scene_, path, Hooks()));
}

SceneLoadResult Runtime::Placed(SceneLoadResult result) {
    // First-frame calls run before the first frame's layout; they must already see the interface
    // where the scene file puts it.
    if (result.errors.empty()) LayoutInterface(*scene_);
    return result;
}

SceneLoadResult Runtime::LoadText(std::string_view text, const std::string& fileName) {
    if (scene_->ObjectCount() > 0) return AlreadyLoaded(fileName);
    // The empty path is what sends Restart to the stored text.
    sourcePath_.clear();
    sourceText_ = std::string(text);
    sourceName_ = fileName;
    return Placed(LoadSceneText(*scene_, text, fileName, Hooks()));
}

SceneLoadResult Runtime::Restart() {
    NewScene();
    if (!sourcePath_.empty()) return Placed(LoadSceneFile(*scene_, sourcePath_, Hooks()));
    return Placed(LoadSceneText(*scene_, sourceText_, sourceName_, Hooks()));
}

void Runtime::Step(float dt) {
    scene_->Step(dt);
}

void Runtime::RunHeadless(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    // 2.0 seconds gives 120 frames; 0.005 seconds is 0.3 of a frame and rounds to none.
    long long frames = std::llround(seconds / kFrameTime);
    for (long long i = 0; i < frames; ++i) scene_->Step(kFrameTime);
}

RecordingAudioOutput* Runtime::RecordedAudio() {
    auto* audio = scene_->TryService<Audio>();
    // The cast gives null for an output that does not record, so null means either no Audio
    // service or another kind of output.
    return audio ? dynamic_cast<RecordingAudioOutput*>(&audio->Output()) : nullptr;
}

}  // namespace netful
