#pragma once
// Puts the presentation services into a scene: the screen, cameras and render assets, the
// interface layout, input with the joystick, audio, animation and particle clocks.
#include <memory>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Haptics.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "platform/UI.h"

namespace netful {

class Scene;
class TypeRegistry;

// Provides Screen, RenderAssets, Input, Audio and Haptics as services and adds the presentation
// system: input in BeginFrame (after laying out the interface), animators and particles in Render.
// Without an output the sound is recorded (RecordingAudioOutput), and without haptics the
// vibrations (RecordingHaptics). Also registers the types below in TypeRegistry::Global(), so
// templates holding them can be cloned.
void InstallPresentation(Scene& scene, std::unique_ptr<AudioOutput> output = nullptr,
                         std::unique_ptr<Haptics> haptics = nullptr);

// The services that outlive the scenes a game plays one after another: the window's screen, the
// pointer input (a script playing goes on), the sound device with its clips, the vibration motor.
struct LastingPresentation {
    std::unique_ptr<Screen> screen;
    std::unique_ptr<Input> input;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Haptics> haptics;

    // Fresh services; without an output the sound is recorded, without haptics the vibrations.
    static LastingPresentation Make(std::unique_ptr<AudioOutput> output, std::unique_ptr<Haptics> haptics);
};
// The same, with the lasting services (kept by the caller) instead of the scene's own.
void InstallPresentation(Scene& scene, LastingPresentation& lasting);

// Registers Camera, Animator, RectTransform, Canvas, Text, Image, Button, AudioSource,
// VirtualJoystick, MeshRenderer, SpriteRenderer, Outline, ParticleEffect and SceneLight by class
// name.
void RegisterPresentTypes(TypeRegistry& registry);

}  // namespace netful
