#pragma once
// The interface as quads: images (plain rectangles or discs, filled as far as fillAmount says)
// and text, in hierarchy order so children cover their parents.
#include "backend/FontAtlas.h"
#include "backend/QuadBatch.h"
#include "platform/Scene.h"

namespace netful {

// Every shown screen canvas, lowest sortOrder first, in screen reference pixels (origin
// bottom-left, y up).
void AddScreenInterface(Scene& scene, const FontAtlas& font, QuadBatch& out);
// Every shown world canvas, in world space. A canvas seen from behind is mirrored, so its labels
// read the right way from either side (labels turned toward the camera show it their back).
void AddWorldInterface(Scene& scene, const FontAtlas& font, Vec3 cameraPosition, QuadBatch& out);

}  // namespace netful
