/*
 * Does the presentation work of each frame and sets a scene up for it. BeginFrame readies the
 * interface and joysticks before input is handed out; Render moves animators and then particle
 * effects on by the frame's time. InstallPresentation gives the scene its services and adds the
 * system that makes these calls, which other presentation code also looks up for the orders it
 * keeps.
 */
#include "engine/present/PresentSystem.h"

#include "platform/Presentation.h"
#include "platform/Registry.h"

namespace netful {

namespace present {

// Layout comes first and input last, so the frame's presses meet rectangles and joysticks that are
// already up to date.
void PresentSystem::BeginFrame(Scene& scene) {
    LayoutInterface(scene);
    ComponentList<VirtualJoystick> joysticks = scene.ComponentsOf<VirtualJoystick>();
    for (size_t i = 0; i < joysticks.size(); ++i) {
        VirtualJoystick* j = joysticks[i];
        const SceneObject& o = j->Object();
        // Hidden and disabled joysticks are ticked too, with false, so that each one is told it is
        // not live.
        j->Tick(j->enabled && o.ActiveInHierarchy() && !o.Destroying());
    }
    if (Input* input = scene.TryService<Input>()) input->BeginFrame(scene);
}

void PresentSystem::Render(Scene& scene) {
    float dt = scene.GetTime().frameDeltaTime;
    ComponentList<Animator> animators = scene.ComponentsOf<Animator>();
    for (size_t i = 0; i < animators.size(); ++i) {
        // Animators lie apart in memory, each with its object and its lines elsewhere: ask for
        // them a few animators ahead, in two stages.
        if (i + 8 < animators.size()) {
            // Only the address is used here, nothing is read through it: six lines of 64 bytes
            // cover the first 384 bytes of the animator.
            const char* far = reinterpret_cast<const char*>(animators[i + 8]);
            for (int line = 0; line < 6; ++line) __builtin_prefetch(far + 64 * line);
        }
        if (i + 4 < animators.size()) {
            // This stage does read the animator, to find its object and lines, so it runs on one
            // already asked for: at i = 0 animator 8 is fetched, and at i = 4 it is looked into.
            const Animator* near = animators[i + 4];
            __builtin_prefetch(&near->Object());
            __builtin_prefetch(near->states.data());
            __builtin_prefetch(near->parameters.data());
        }
        Animator* a = animators[i];
        if (a->enabled && a->Object().ActiveInHierarchy()) a->Advance(dt);
    }
    // Unlike animators, hidden effects are advanced as well, because Advance is where an effect
    // notices being hidden or shown again.
    ComponentList<ParticleEffect> effects = scene.ComponentsOf<ParticleEffect>();
    for (size_t i = 0; i < effects.size(); ++i)
        effects[i]->Advance(dt, effects[i]->Object().ActiveInHierarchy());
}

// The result may be the fallback itself, which must then live as long as the reference is used.
WalkOrdered& CameraOrder(Scene& scene, WalkOrdered& fallback) {
    auto* sys = scene.TryService<PresentSystem>();
    return sys ? sys->cameraOrder : fallback;
}

}  // namespace present

void InstallPresentation(Scene& scene, std::unique_ptr<AudioOutput> output,
                         std::unique_ptr<Haptics> haptics) {
    // Cloning needs the types registered; doing it here means no scene can forget.
    RegisterPresentTypes(TypeRegistry::Global());
    scene.Provide<Screen>(scene.Own(std::make_unique<Screen>()));
    scene.Provide<RenderAssets>(scene.Own(std::make_unique<RenderAssets>()));
    scene.Provide<Input>(scene.Own(std::make_unique<Input>()));
    scene.Provide<Audio>(scene.Own(std::make_unique<Audio>(std::move(output))));
    // Without haptics given, a recording one stands in, so the service is there either way.
    if (!haptics) haptics = std::make_unique<RecordingHaptics>();
    scene.Provide<Haptics>(scene.Own(std::move(haptics)));
    // One object plays two parts: as a service it lets layout and camera code find its kept
    // orders, and as a system it gets the frame calls.
    auto* system = scene.Own(std::make_unique<present::PresentSystem>());
    scene.Provide<present::PresentSystem>(system);
    scene.AddSystem(system);
}

// A component type missing from this list is not registered by InstallPresentation, which cloning
// relies on.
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
}

}  // namespace netful
