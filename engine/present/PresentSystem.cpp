#include "engine/present/PresentSystem.h"

#include "engine/present/SceneWalk.h"
#include "platform/Presentation.h"
#include "platform/Registry.h"

namespace netful {

namespace present {

void PresentSystem::BeginFrame(Scene& scene) {
    LayoutInterface(scene);
    WalkScene(scene, false, [](SceneObject* o) {
        for (auto* j : o->GetComponents<VirtualJoystick>())
            j->Tick(j->enabled && o->ActiveInHierarchy() && !o->Destroying());
    });
    if (Input* input = scene.TryService<Input>()) input->BeginFrame(scene);
}

void PresentSystem::Render(Scene& scene) {
    float dt = scene.GetTime().frameDeltaTime;
    WalkScene(scene, false, [dt](SceneObject* o) {
        bool shown = o->ActiveInHierarchy();
        for (auto& c : o->Components()) {
            if (!c->Alive()) continue;
            if (auto* a = dynamic_cast<Animator*>(c.get())) {
                if (shown && a->enabled) a->Advance(dt);
            } else if (auto* p = dynamic_cast<ParticleEffect*>(c.get())) {
                p->Advance(dt, shown);
            }
        }
    });
}

}  // namespace present

void InstallPresentation(Scene& scene, std::unique_ptr<AudioOutput> output) {
    // Cloning needs the types registered; doing it here means no scene can forget.
    RegisterPresentTypes(TypeRegistry::Global());
    scene.Provide<Screen>(scene.Own(std::make_unique<Screen>()));
    scene.Provide<RenderAssets>(scene.Own(std::make_unique<RenderAssets>()));
    scene.Provide<Input>(scene.Own(std::make_unique<Input>()));
    scene.Provide<Audio>(scene.Own(std::make_unique<Audio>(std::move(output))));
    auto* system = scene.Own(std::make_unique<present::PresentSystem>());
    scene.Provide<present::PresentSystem>(system);
    scene.AddSystem(system);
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
}

}  // namespace netful
