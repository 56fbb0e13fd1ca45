#include "engine/present/PresentSystem.h"

#include "platform/Presentation.h"
#include "platform/Registry.h"
#include "platform/SceneLight.h"
#include "platform/Watched.h"

namespace netful {

namespace present {

void PresentSystem::BeginFrame(Scene& scene) {
    LayoutInterface(scene);
    ComponentList<VirtualJoystick> joysticks = scene.ComponentsOf<VirtualJoystick>();
    for (size_t i = 0; i < joysticks.size(); ++i) {
        VirtualJoystick* j = joysticks[i];
        if (!j) continue;
        const SceneObject& o = j->Object();
        j->Tick(j->enabled && o.ActiveInHierarchy() && !o.Destroying());
    }
    if (Input* input = scene.TryService<Input>()) input->BeginFrame(scene);
}

void PresentSystem::Render(Scene& scene) {
    float dt = scene.GetTime().frameDeltaTime;
    RunAnimators(scene, dt);
    ComponentList<ParticleEffect> effects = scene.ComponentsOf<ParticleEffect>();
    for (size_t i = 0; i < effects.size(); ++i)
        if (ParticleEffect* e = effects[i]) e->Advance(dt, e->Object().ActiveInHierarchy());
}

void PresentSystem::Look(Animator& a, float dt) {
    const bool run = a.enabled && a.Object().ActiveInHierarchy();
    const int64_t now = animatorClock.Frames() - 1;  // this frame
    if (!a.clock_) {
        a.clock_ = &animatorClock;
        a.running_ = false;
    } else {
        const bool edited =
            a.compiled_ && !(a.states == a.compiledStates_ && a.parameters == a.compiledParameters_);
        if (run == a.running_ && a.speed == a.speedSeen_ && !edited) return;  // runs on as it was
        // The frames before this one as it was, then this one as it is.
        if (a.running_) a.stateTime_ = animatorClock.Replay(a.stateTime_, a.synced_, now, a.speedSeen_);
    }
    // Counted as caught up, so that compiling adds nothing of this frame.
    a.synced_ = now + 1;
    if (run) {
        a.Compile();
        a.stateTime_ += dt * a.speed;
    }
    a.running_ = run;
    a.speedSeen_ = a.speed;
}

void PresentSystem::RunAnimators(Scene& scene, float dt) {
    animatorClock.Tick(dt);
    // A frame where nothing was switched, shown, hidden, reparented, edited (enabled, speed and
    // lines are watched values), added or removed leaves every animator's clock running as it
    // was: none is visited. Otherwise each is looked at.
    AnimatorLook seen{WatchedEdits::count, scene.ShownVersion(), scene.ReparentVersion(),
                      scene.ComponentsVersion<Animator>()};
    const bool look = seen.edits != animatorLook.edits || seen.shown != animatorLook.shown ||
                      seen.reparent != animatorLook.reparent || seen.animators != animatorLook.animators;
    // A long run of changing frame steps: bring every clock up to date and drop the steps.
    const bool forget = animatorClock.Runs() > 4096;
    if (!look && !forget) return;
    animatorLook = seen;
    ComponentList<Animator> animators = scene.ComponentsOf<Animator>();
    for (size_t i = 0; i < animators.size(); ++i) {
        // Animators lie apart in memory, each with its object elsewhere: ask a few ahead.
        if (i + 8 < animators.size()) {
            const char* far = reinterpret_cast<const char*>(animators[i + 8]);
            for (int line = 0; far && line < 6; ++line) __builtin_prefetch(far + 64 * line);
        }
        if (i + 4 < animators.size() && animators[i + 4]) __builtin_prefetch(&animators[i + 4]->Object());
        if (!animators[i]) continue;
        Animator& a = *animators[i];
        if (look) Look(a, dt);
        if (forget) a.CatchUp();
    }
    if (forget) animatorClock.Forget(animatorClock.Frames());
}

// The result may be the fallback itself, which must then live as long as the reference is used.
WalkOrdered& CameraOrder(Scene& scene, WalkOrdered& fallback) {
    auto* sys = scene.TryService<PresentSystem>();
    return sys ? sys->cameraOrder : fallback;
}

}  // namespace present

LastingPresentation LastingPresentation::Make(std::unique_ptr<AudioOutput> output,
                                              std::unique_ptr<Haptics> haptics) {
    LastingPresentation p;
    p.screen = std::make_unique<Screen>();
    p.input = std::make_unique<Input>();
    p.audio = std::make_unique<Audio>(std::move(output));
    p.haptics = haptics ? std::move(haptics) : std::make_unique<RecordingHaptics>();
    return p;
}

void InstallPresentation(Scene& scene, LastingPresentation& lasting) {
    // Cloning needs the types registered; doing it here means no scene can forget.
    RegisterPresentTypes(TypeRegistry::Global());
    scene.Provide<Screen>(lasting.screen.get());
    scene.Provide<RenderAssets>(scene.Own(std::make_unique<RenderAssets>()));
    scene.Provide<Input>(lasting.input.get());
    scene.Provide<Audio>(lasting.audio.get());
    scene.Provide<Haptics>(lasting.haptics.get());
    auto* system = scene.Own(std::make_unique<present::PresentSystem>());
    scene.Provide<present::PresentSystem>(system);
    scene.AddSystem(system);
}

void InstallPresentation(Scene& scene, std::unique_ptr<AudioOutput> output,
                         std::unique_ptr<Haptics> haptics) {
    auto* own = scene.Own(std::make_unique<LastingPresentation>(
        LastingPresentation::Make(std::move(output), std::move(haptics))));
    InstallPresentation(scene, *own);
}

void RegisterPresentTypes(TypeRegistry& registry) {
    registry.Add<Camera>("Camera");
    registry.Add<Animator>("Animator");
    registry.Add<RectTransform>("RectTransform");
    registry.Add<Canvas>("Canvas");
    registry.Add<Text>("Text");
    registry.Add<Image>("Image");
    registry.Add<Button>("Button");
    registry.Add<AudioSource>("AudioSource");
    registry.Add<VirtualJoystick>("VirtualJoystick");
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<SpriteRenderer>("SpriteRenderer");
    registry.Add<Outline>("Outline");
    registry.Add<ParticleEffect>("ParticleEffect");
    registry.Add<SceneLight>("SceneLight");
}

}  // namespace netful
