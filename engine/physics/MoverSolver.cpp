/*
 * Moves an upright capsule through the solid shapes and adds the offset it ends with to the
 * object's position. The shapes near the whole motion are gathered once, after Sync, and the
 * sub-steps then test only those. The result is true only if the capsule touched something, so a
 * refused move and a free one both give false.
 */
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "platform/CharacterMover.h"

namespace netful {

using physics::Aabb;
using physics::WorldShape;

// Sub-steps no longer than half the radius, each followed by pushing the capsule out of whatever
// it sank into; the rest of the motion loses its part into each contact, so the mover slides.
bool PhysicsWorld::MoveCharacter(CharacterMover& mover, Vec3 displacement) {
    if (!mover.Alive() || !mover.enabled) return false;
    SceneObject& obj = mover.Object();
    if (obj.Destroying() || !obj.ActiveInHierarchy()) return false;
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        Warn("move " + std::to_string(mover.Id()),
             "CharacterMover on '" + obj.Path() +
                 "' was asked to move by a displacement that is not finite; "
                 "it stays where it is");
        return false;
    }
    int layer = ResolveLayer(mover);
    // Without a layer there is no mask to choose shapes by, so the object moves the full way with
    // no collision test.
    if (layer < 0) {
        obj.SetPosition(obj.Position() + displacement);
        return false;
    }
    Sync();

    Vec3 scale = glm::abs(obj.LossyScale());
    // The wider horizontal scale counts, so radius 0.5 at scale (2, 1, 3) gives 1.5. Below, half
    // is the distance from the centre to either cap's centre: height 2 and radius 0.5 at scale 1
    // give 0.5, and a height under two radii gives 0, a sphere.
    float r = std::abs(mover.radius) * std::max(scale.x, scale.z);
    float half = std::max(std::abs(mover.height) * scale.y * 0.5f - r, 0.0f);
    const Vec3 start = obj.Position() + obj.Rotation() * (obj.LossyScale() * mover.center.get());
    const float length = glm::length(displacement);

    // Reaches equally far in every direction, since sliding can turn the motion away from the
    // displacement.
    Vec3 reach(r + length, half + r + length, r + length);
    Aabb sweep{start - reach, start + reach};
    std::vector<WorldShape> near;
    const uint32_t mask = layers_.Mask(layer);
    for (int l = 0; l < layers_.Count(); ++l) {
        if (!((mask >> l) & 1u)) continue;
        for (uint32_t i : solids_[l].proxy) {
            const Proxy& p = proxies_[i];
            if (!physics::AabbOverlap(boxes_[i], sweep) || !Eligible(p.collider)) continue;
            if (p.object->IsDescendantOf(&obj)) continue;  // its own parts move with it
            near.push_back(p.shape);
        }
    }

    // Length 1 with radius 0.5 gives 4 steps. The floor of 1e-3 avoids dividing by a zero radius,
    // and the minimum of one step lets even a zero displacement push the mover out of an overlap.
    const int steps = std::clamp(static_cast<int>(std::ceil(length / std::max(r * 0.5f, 1e-3f))), 1, 64);
    Vec3 step = displacement / static_cast<float>(steps);
    Vec3 c = start;
    bool touched = false;
    const Vec3 up(0, 1, 0);
    for (int s = 0; s < steps; ++s) {
        c += step;
        // Only the deepest contact is resolved per pass, then all shapes are tested again from the
        // new place, as in a corner one push can lead into another wall.
        for (int iter = 0; iter < 4; ++iter) {
            float deepest = 0;
            Vec3 normal(0);
            for (const WorldShape& shape : near) {
                Vec3 n;
                float depth;
                if (physics::Penetration(c - up * half, c + up * half, r, shape, n, depth) &&
                    depth > deepest) {
                    deepest = depth;
                    normal = n;
                }
            }
            if (deepest <= 0) break;
            touched = true;
            // The extra 1e-4 leaves a small gap, so rounding does not find the same contact again.
            c += normal * (deepest + 1e-4f);
            // Negative means the step heads into the surface: step (1, -1, 0) against normal (0,
            // 1, 0) becomes (1, 0, 0), and stays so for the remaining sub-steps.
            float into = glm::dot(step, normal);
            if (into < 0) step -= normal * into;
        }
    }
    obj.SetPosition(obj.Position() + (c - start));
    return touched;
}

}  // namespace netful
