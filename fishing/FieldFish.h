#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "fishing/SeaView.h"
#include "platform/Math.h"

namespace netful {

class FishMovement;
class SceneObject;

// A field's fish in the order the field laid them: a physics step tests them all against the
// view in one tight pass, reading no more than each fish's place, and visits only the fish in
// view and near enough to be watched, in the order they lie in memory. (A fish swims only while
// drawn near the camera or the boat, and a big sea is mostly out of view or far off.)
class FieldFish {
public:
    // Where fish are near enough to swim: within `reach` over the ground (X and Z of the
    // parent's space) of one of the centres. No centres: no limit.
    struct Near {
        std::array<Vec3, 2> centers{};
        int count = 0;
        float reach = 0;
        bool Holds(Vec3 local) const {
            if (count == 0) return true;
            bool near = false;
            for (int c = 0; c < count; ++c) {
                const float dx = local.x - centers[static_cast<size_t>(c)].x;
                const float dz = local.z - centers[static_cast<size_t>(c)].z;
                near = near || dx * dx + dz * dz <= reach * reach;
            }
            return near;
        }
    };

    // Kept by the fish, so that its removal finds its entry at once; -1 when not held.
    using Slot = int32_t;

    // `object` is the fish's own; `radius` holds its model, in world units.
    // A fish `anywhere` swims wherever it is drawn, near or not.
    void Add(FishMovement* fish, const SceneObject* object, Slot& slot, float radius, bool anywhere = false);
    void Remove(Slot& slot);
    // Appends, in the order laid, every fish under `parent` whose sphere about its place touches
    // the view (the test each fish makes of itself) and whose place is `near`, and any fish no
    // longer under it.
    void InView(const SeaView::Space& space, const Near& near, const SceneObject* parent,
                std::vector<FishMovement*>& out);

    size_t Count() const { return fish_.size() - dead_; }

private:
    void Compact();

    std::vector<FishMovement*> fish_;  // null where a fish was removed, until compacted
    std::vector<const SceneObject*> objects_;
    std::vector<Slot*> slots_;
    std::vector<float> radius_;
    std::vector<int32_t> anywhere_;  // as wide as the floats, for the pass
    size_t dead_ = 0;
};

}  // namespace netful
