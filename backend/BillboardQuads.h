#pragma once
// Camera-facing quads in the world: sprites and the particles of playing effects.
#include "backend/QuadBatch.h"
#include "platform/Render.h"

namespace netful {

// The camera's right and up axes in world space; billboards lie in their plane.
struct BillboardAxes {
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
};

// A quad the size of the object's scale (1 unit at scale 1) at its position.
void AddSprite(const SpriteRenderer& sprite, BillboardAxes axes, QuadBatch& out);
// The effect's live particles. They are not stored: each one's path follows from its number and
// the effect's clock, so a replay draws the same.
void AddParticles(const ParticleEffect& effect, BillboardAxes axes, QuadBatch& out);

}  // namespace netful
