#include "fishing/SeaView.h"

#include "platform/Camera.h"
#include "platform/Scene.h"

namespace netful {

const SeaView::Space& SeaView::SpaceOf(Scene& scene, const SceneObject* parent) {
    int64_t frame = scene.GetTime().frameCount;
    for (Space& s : spaces_)
        if (s.parent == parent) {
            if (s.frame != frame) Refresh(scene, s);
            return s;
        }
    Space& s = spaces_.emplace_back();
    s.parent = parent;
    Refresh(scene, s);
    return s;
}

void SeaView::Refresh(Scene& scene, Space& s) {
    s.frame = scene.GetTime().frameCount;
    s.planeCount = 0;
    Camera* cam = MainCamera(scene);
    if (!cam) return;
    // Planes from the rows of the view-projection matrix, as the camera's own test takes them; a
    // plane p of world space is p * M in the space whose points M takes to the world.
    Mat4 rows = glm::transpose(cam->ViewProjection(ScreenAspect(scene)));
    std::array<Vec4, 6> world = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                 rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    Mat4 toWorld = s.parent ? s.parent->LocalToWorld() : Mat4(1);
    Mat4 toWorldT = glm::transpose(toWorld);
    for (int i = 0; i < 6; ++i) {
        s.planes[i] = toWorldT * world[i];
        s.worldReach[i] = glm::length(Vec3(world[i]));
    }
    s.planeCount = 6;
    Vec3 scale = s.parent ? s.parent->LossyScale() : Vec3(1);
    auto inv = [](float v) { return std::abs(v) < 1e-12f ? 1.0f : 1.0f / v; };
    s.inverseScale = Vec3(inv(scale.x), inv(scale.y), inv(scale.z));
}

}  // namespace netful
