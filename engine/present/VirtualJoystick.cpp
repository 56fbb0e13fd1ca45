/*
 * Turns one pointer's press, drag and release into a stick vector of length at most 1, read
 * through Horizontal and Vertical. TryPress claims the pointer and makes the pressed point the
 * centre, Drag measures from that centre, and Release clears the vector. Tick lets go of a held
 * stick that is no longer live and keeps the pieces hidden while nothing is held.
 */
#include <cmath>

#include "engine/present/UiSpace.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/Trig.h"
#include "platform/UI.h"

namespace netful {

void VirtualJoystick::Reflect(Fields& f) {
    f("radius", radius);
    f("deadZone", deadZone);
    f("snapX", snapX);
    f("snapY", snapY);
    f("background", background);
    f("handle", handle);
}

void VirtualJoystick::ReflectState(Fields& f) {
    f("pointerId", pointerId_);
    f("center", center_);
    f("input", input_);
}

namespace {

// Angle in degrees between v and straight up.
float AngleFromUp(Vec2 v) {
    // Rounding can push the quotient just past 1, where the arc cosine is undefined, hence the
    // clamp. v must not be zero; both callers return before that.
    return Acos(std::clamp(v.y / glm::length(v), -1.0f, 1.0f)) * kRadToDeg;
}

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

}  // namespace

float VirtualJoystick::Horizontal() const {
    // A negative deadZone would let a zero vector past the first test, and AngleFromUp would then
    // divide by zero.
    if (glm::length(input_) <= deadZone || input_ == Vec2(0)) return 0;
    if (!snapX) return input_.x;
    // Snapping reads the stick as one of eight directions: near vertical gives no sideways part.
    float a = AngleFromUp(input_);
    // The angle runs from 0 (up) to 180 (down): a push at 20 degrees gives 0, one at 45 gives 1 or
    // -1 by the side it leans to.
    return (a < 22.5f || a > 157.5f) ? 0.0f : Sign(input_.x);
}

float VirtualJoystick::Vertical() const {
    if (glm::length(input_) <= deadZone || input_ == Vec2(0)) return 0;
    if (!snapY) return input_.y;
    float a = AngleFromUp(input_);
    // Within 22.5 degrees of level there is no vertical part: 80 degrees gives 0, 60 gives 1.
    return (a > 67.5f && a < 112.5f) ? 0.0f : Sign(input_.y);
}

void VirtualJoystick::ShowPieces(bool shown) {
    for (SceneObject* piece : {background.Get(), handle.Get()}) {
        // Hiding the joystick's own object (or an ancestor) would stop it taking presses.
        if (!piece || Object().IsDescendantOf(piece) || piece == &Object()) continue;
        if (piece->ActiveSelf() != shown) piece->SetActive(shown);
    }
}

bool VirtualJoystick::TryPress(int pointerId, Vec2 position) {
    if (Held()) return false;
    if (auto* rt = Object().GetComponent<RectTransform>(); rt && !rt->ScreenRect().Contains(position))
        return false;
    pointerId_ = pointerId;
    center_ = position;
    input_ = Vec2(0);
    ShowPieces(true);
    if (background) background->SetPosition(present::ScreenToWorld(*background, position));
    if (handle) handle->SetPosition(present::ScreenToWorld(*handle, position));
    return true;
}

void VirtualJoystick::Drag(int pointerId, Vec2 position) {
    if (pointerId != pointerId_) return;
    // A radius of zero would divide by zero and a negative one would flip the direction, so 1
    // takes its place.
    float r = radius > 0 ? radius : 1.0f;
    Vec2 v = (position - center_) / r;
    // Past the radius only the direction counts: with radius 100, a drag 250 to the right gives
    // (1, 0) and leaves the handle 100 from the centre.
    if (glm::length(v) > 1) v = glm::normalize(v);
    input_ = v;
    if (handle) handle->SetPosition(present::ScreenToWorld(*handle, center_ + v * r));
}

void VirtualJoystick::Release(int pointerId) {
    if (pointerId != pointerId_) return;
    pointerId_ = -1;
    input_ = Vec2(0);
    ShowPieces(false);
}

void VirtualJoystick::Tick(bool live) {
    if (!live && Held()) Release(pointerId_);
    if (!Held()) ShowPieces(false);
}

}  // namespace netful
