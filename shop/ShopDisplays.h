#pragma once
// Small helpers the shop reactions share.
#include <string>

#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

// Plays a clip of the scene's sound manager, if there is one.
void PlayClip(Scene& scene, const std::string& clip);

}  // namespace netful
