#include "fishing/FieldFish.h"

#include <algorithm>

#include "platform/SceneObject.h"

namespace netful {

namespace {
// The pass only picks out whom to visit; each fish then makes its own test, so a hair of margin
// keeps a fish right at the view's edge from being passed over by a rounding difference.
constexpr float kMargin = 1e-3f;  // units
constexpr size_t kChunk = 256;
}  // namespace

void FieldFish::Add(FishMovement* fish, const SceneObject* object, Slot& slot, float radius, bool anywhere) {
    if (slot >= 0) Remove(slot);
    slot = static_cast<Slot>(fish_.size());
    fish_.push_back(fish);
    objects_.push_back(object);
    slots_.push_back(&slot);
    radius_.push_back(radius + kMargin);
    anywhere_.push_back(anywhere ? 1 : 0);
}

void FieldFish::Remove(Slot& slot) {
    if (slot < 0) return;
    const auto at = static_cast<size_t>(slot);
    fish_[at] = nullptr;
    slot = -1;
    // Removals are few (the netted fish, at each landing): close the gaps once they add up.
    if (++dead_ * 4 > fish_.size()) Compact();
}

void FieldFish::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < fish_.size(); ++i) {
        if (!fish_[i]) continue;
        fish_[kept] = fish_[i];
        objects_[kept] = objects_[i];
        slots_[kept] = slots_[i];
        radius_[kept] = radius_[i];
        anywhere_[kept] = anywhere_[i];
        *slots_[kept] = static_cast<Slot>(kept);
        ++kept;
    }
    fish_.resize(kept);
    objects_.resize(kept);
    slots_.resize(kept);
    radius_.resize(kept);
    anywhere_.resize(kept);
    dead_ = 0;
}

void FieldFish::InView(const SeaView::Space& space, const Near& near, const SceneObject* parent,
                       std::vector<FishMovement*>& out) {
    const size_t n = fish_.size();
    if (space.planeCount == 0 || n == 0) return;
    float x[kChunk], y[kChunk], z[kChunk];
    int32_t seen[kChunk];  // as wide as the floats, so the tests below vectorise
    for (size_t base = 0; base < n; base += kChunk) {
        const size_t count = std::min(n - base, kChunk);
        const SceneObject* const* objects = objects_.data() + base;
        const float* r = radius_.data() + base;
        // The places are read fresh every step, so whatever moved a fish, the pass sees it.
        for (size_t i = 0; i < count; ++i) {
            if (base + i + 8 < n) __builtin_prefetch(objects[i + 8]);
            const Vec3 p = fish_[base + i] ? objects[i]->LocalPosition() : Vec3(0);
            x[i] = p.x;
            y[i] = p.y;
            z[i] = p.z;
            seen[i] = 1;
        }
        if (near.count > 0) {
            // Over the ground only, the same numbers as Near::Holds.
            const float reach2 = near.reach * near.reach;
            for (size_t i = 0; i < count; ++i) {
                int32_t in = 0;
                for (int c = 0; c < near.count; ++c) {
                    const float dx = x[i] - near.centers[static_cast<size_t>(c)].x;
                    const float dz = z[i] - near.centers[static_cast<size_t>(c)].z;
                    in |= int32_t(dx * dx + dz * dz <= reach2);
                }
                seen[i] &= in | anywhere_[base + i];
            }
        }
        // Plane by plane over the chunk, written as the fish's own test so that it gives the same
        // numbers; branch-free, so the compiler can take several fish at once.
        for (int k = 0; k < space.planeCount; ++k) {
            const Vec4 plane = space.planes[static_cast<size_t>(k)];
            const float reach = space.worldReach[static_cast<size_t>(k)];
            for (size_t i = 0; i < count; ++i)
                seen[i] &=
                    int32_t(!(plane.x * x[i] + plane.y * y[i] + plane.z * z[i] + plane.w + r[i] * reach < 0));
        }
        for (size_t i = 0; i < count; ++i) {
            FishMovement* fish = fish_[base + i];
            // A fish moved to another parent is in another space: it makes its own test.
            if (fish && (seen[i] || objects[i]->Parent() != parent)) out.push_back(fish);
        }
    }
}

}  // namespace netful
