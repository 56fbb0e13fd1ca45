#include "platform/Camera.h"

#include <array>
#include <cstring>

#include "engine/present/PresentSystem.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Trig.h"

namespace netful {

Bounds Bounds::Transformed(const Mat4& m) const {
    // Each corner goes through the matrix as m * Vec4(corner, 1) takes it, (c0 x + c1 y) +
    // (c2 z + c3 1): the same numbers, with each column's product by the corner's two values
    // along it made once rather than once a corner.
    const Vec4 x[2] = {m[0] * (center.x + -extents.x), m[0] * (center.x + extents.x)};
    const Vec4 y[2] = {m[1] * (center.y + -extents.y), m[1] * (center.y + extents.y)};
    const Vec4 z[2] = {m[2] * (center.z + -extents.z) + m[3], m[2] * (center.z + extents.z) + m[3]};
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const Vec3 w = Vec3((x[i & 1] + y[(i >> 1) & 1]) + z[(i >> 2) & 1]);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Camera::Reflect(Fields& f) {
    f("fieldOfView", fieldOfView);
    f("nearClip", nearClip);
    f("farClip", farClip);
}

Mat4 Camera::ViewMatrix() const {
    const SceneObject& o = Object();
    // Built from position and rotation alone, so the object's scale does not distort the view.
    Mat4 world = glm::translate(Mat4(1), o.Position()) * glm::mat4_cast(o.Rotation());
    // Our frame looks along +Z; OpenGL's camera looks along -Z, so mirror Z (right stays right).
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ViewProjection(float aspect) const {
    const SceneObject& o = Object();
    Made now;
    now.position = o.Position();
    now.rotation = o.Rotation();
    now.fieldOfView = fieldOfView;
    now.nearClip = nearClip;
    now.farClip = farClip;
    now.aspect = aspect;
    // Compared as bits: the same bits give the same matrix, and a zero's sign is kept apart.
    if (!madeOnce_ || std::memcmp(&now, &made_, sizeof now) != 0) {
        viewProjection_ = ProjectionMatrix(aspect) * ViewMatrix();
        made_ = now;
        madeOnce_ = true;
    }
    return viewProjection_;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * kDegToRad;
    float n = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, so the depth range cannot be empty: near 0.3 with far 0.1 uses
    // 0.3003.
    float f = std::max(farClip, n * 1.001f);
    return Perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

bool Camera::Sees(const Bounds& b, float aspect) const {
    // Planes of the frustum from the rows of the view-projection matrix (Gribb and Hartmann);
    // the box is outside when its corner farthest along a plane's normal is behind it.
    Mat4 m = glm::transpose(ViewProjection(aspect));
    // After the transpose, m[i] is a row, as glm stores columns. The planes are not normalised,
    // which is fine because just the sign of the result matters.
    std::array<Vec4, 6> planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                  m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const Vec4& p : planes) {
        Vec3 n(p);
        // How far the box extends along the normal. With normal (1,0,0), w 2, center x -5 and
        // extent 2 the sum is -5 + 2 + 2 = -1, so the box is outside. A box near a frustum edge
        // may pass though no part of it is visible.
        float reach = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

Vec3 Camera::WorldToViewport(Vec3 world, float aspect) const {
    Vec4 clip = ViewProjection(aspect) * Vec4(world, 1);
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Negative behind the camera. There x and y come out mirrored and may still look on-screen, so
    // check the depth before using them.
    float depth = glm::dot(world - Object().Position(), Object().ForwardAxis());
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

float ScreenAspect(const Scene& scene) {
    if (const Screen* s = scene.TryService<Screen>()) return s->Aspect();
    return 9.0f / 16.0f;
}

namespace {

std::vector<Camera*> FindCameras(Scene& scene) {
    present::WalkOrdered fresh;
    std::vector<Camera*> out;
    for (Component* c : present::InWalkOrder<Camera>(scene, present::CameraOrder(scene, fresh)))
        if (c->enabled && c->Object().ActiveInHierarchy()) out.push_back(static_cast<Camera*>(c));
    return out;
}

bool IsMain(const Camera* c) {
    return c && c->Alive() && c->enabled && c->Object().tag == "MainCamera" &&
           c->Object().ActiveInHierarchy() && !c->Object().Destroying();
}

}  // namespace

std::vector<Camera*> ActiveCameras(Scene& scene) {
    return FindCameras(scene);
}

namespace present {

const std::vector<Handle<Camera>>& FrameCameras(Scene& scene) {
    static thread_local PresentSystem::CameraCache uncached;
    auto* sys = scene.TryService<PresentSystem>();
    // Without the presentation system there is nowhere to keep the list between calls.
    PresentSystem::CameraCache& cache = sys ? sys->cameras : uncached;
    uint64_t version = scene.ComponentsVersion<Camera>();
    // Without the system the list is refilled on every call, since the fallback is shared by the
    // scenes of a thread; a returned reference then lasts until the next such call.
    if (!sys || cache.frame != scene.GetTime().frameCount || cache.version != version) {
        cache.list.clear();
        for (Camera* c : FindCameras(scene)) cache.list.emplace_back(c);
        cache.frame = scene.GetTime().frameCount;
        cache.version = version;
    }
    return cache.list;
}

}  // namespace present

Camera* MainCamera(Scene& scene) {
    auto* sys = scene.TryService<present::PresentSystem>();
    // The remembered camera stays main while it qualifies, even if another tagged camera comes
    // earlier in the walk order.
    if (sys && IsMain(sys->mainCamera.Get())) return sys->mainCamera.Get();
    Camera* found = nullptr;
    for (const Handle<Camera>& c : present::FrameCameras(scene))
        if (IsMain(c.Get())) {
            found = c.Get();
            break;
        }
    // Without the system the list was built just now, so a second search would find nothing new.
    if (!found && sys) {
        // The cached list may predate a camera added this frame: look once more.
        for (Camera* c : FindCameras(scene))
            if (IsMain(c)) {
                found = c;
                break;
            }
    }
    if (sys) sys->mainCamera = found;
    return found;
}

}  // namespace netful
