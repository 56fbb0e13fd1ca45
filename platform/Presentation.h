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

// Registers Camera, Animator, RectTransform, Canvas, Text, Image, Button, AudioSource,
// VirtualJoystick, MeshRenderer, SpriteRenderer, Outline and ParticleEffect by class name.
void RegisterPresentTypes(TypeRegistry& registry);

}  // namespace netful
