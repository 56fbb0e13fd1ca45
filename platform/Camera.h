#pragma once
// Cameras, the main camera, and the view-frustum test behind "drawn by a camera".
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace netful {

class Scene;

// Axis-aligned box.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0.5f, 0.5f, 0.5f};  // half the size on each axis

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    // The box around this one after transforming it by m (all eight corners).
    Bounds Transformed(const Mat4& m) const;
};

// A perspective camera looking along its object's forward axis (+Z), Y up. Position and rotation
// are its object's.
class Camera : public Component {
public:
    float fieldOfView = 60;  // degrees, vertical
    float nearClip = 0.3f;   // units
    float farClip = 1000;    // units

    void Reflect(Fields& f) override;

    Mat4 ViewMatrix() const;
    // OpenGL clip conventions (depth in [-1, 1]).
    Mat4 ProjectionMatrix(float aspect) const;
    // ProjectionMatrix(aspect) * ViewMatrix().
    Mat4 ViewProjection(float aspect) const;

    // True if any part of the world box lies inside the view frustum at this aspect (width /
    // height). Conservative at the frustum's corners: a box just outside a corner may count.
    bool Sees(const Bounds& worldBounds, float aspect) const;
    // World point to viewport (0..1 across, 0..1 up, z = distance along the view axis).
    Vec3 WorldToViewport(Vec3 world, float aspect) const;

private:
    // The last view-projection worked out and what it was worked out from, to the bit: asked
    // many times a frame of a camera that moved once, it is made once.
    struct Made {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float fieldOfView = 0, nearClip = 0, farClip = 0, aspect = 0;
    };
    mutable Made made_;
    mutable Mat4 viewProjection_{1};
    mutable bool madeOnce_ = false;
};

// The first enabled camera on a shown object tagged "MainCamera" (in hierarchy order), or
// nullptr. Looked up once per frame.
Camera* MainCamera(Scene& scene);
// Every enabled camera on a shown object, in hierarchy order.
std::vector<Camera*> ActiveCameras(Scene& scene);
// The screen's aspect (the Screen service, or the headless 9:16).
float ScreenAspect(const Scene& scene);

}  // namespace netful
