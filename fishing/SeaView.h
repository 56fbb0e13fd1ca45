#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace netful {

class Scene;
class SceneObject;

// Whether a fish is on screen, cheaply enough for a field of thousands: the main camera's view
// planes are worked out once per frame and brought into the space of the fish's parent, so a
// fish tests its own local position against them and reads nothing up its parent chain.
class SeaView {
public:
    // The view as seen from the space of one parent (null: world space), for this frame.
    struct Space {
        const SceneObject* parent = nullptr;  // compared only, never read: destroys wait for the frame's end
        int64_t frame = -1;
        int planeCount = 0;                 // 0 when no camera draws
        std::array<Vec4, 6> planes{};       // in the parent's space; inside where dot(plane, (p, 1)) >= 0
        std::array<float, 6> worldReach{};  // each plane's world normal length, to scale a world radius
        Vec3 inverseScale{1, 1, 1};         // world lengths to the parent's local lengths

        // A sphere of world radius `radius` around `local` touches the view.
        bool Sees(Vec3 local, float radius) const {
            for (int i = 0; i < planeCount; ++i)
                if (glm::dot(Vec3(planes[i]), local) + planes[i].w + radius * worldReach[i] < 0) return false;
            return planeCount > 0;
        }
    };

    // The space of `parent` for this frame, refreshed at the first ask of each frame.
    const Space& SpaceOf(Scene& scene, const SceneObject* parent);

private:
    void Refresh(Scene& scene, Space& space);
    std::vector<Space> spaces_;
};

}  // namespace netful
