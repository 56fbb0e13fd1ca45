/*
 * Works out interface rectangles from anchors, pivot and size, and keeps anchoredPosition and the
 * object's transform in step. LayoutWithin does this in either direction: it normally places the
 * transform from the anchored position, but when something else moved the transform it works the
 * anchored position out from that. Placed remembers the last place settled on, which is how the
 * two cases are told apart.
 */
#include <algorithm>

#include "engine/present/UiSpace.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace netful {

void RectTransform::Reflect(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
    f("safeArea", safeArea);
}

// The anchors take a share of the parent and sizeDelta is added to it: in a parent 800 wide,
// anchors 0.25 and 0.75 with a sizeDelta of -20 give 400 - 20 = 380. A screen canvas ignores all
// three and is as large as the screen.
Vec2 RectTransform::Size() const {
    if (present::IsScreenCanvas(Object())) return present::ScreenSize(Object().GetScene());
    Rect parent = present::ParentLocalRect(Object());
    return sizeDelta.get() + (anchorMax.get() - anchorMin.get()) * parent.Size();
}

// The rectangle is in the object's own space with the pivot at the origin: 100 wide with pivot
// 0.25 runs from -25 to 75.
Rect RectTransform::LocalRect() const {
    Vec2 size = Size();
    Vec2 p = present::IsScreenCanvas(Object()) ? Vec2(0.5f) : pivot.get();
    Rect r;
    r.min = -p * size;
    r.max = r.min + size;
    return r;
}

Vec2 RectTransform::AnchorPointInParent() const {
    return AnchorPointIn(present::ParentLocalRect(Object()));
}

// The point that anchoredPosition is measured from. In a parent from -400 to 400, anchors 0.25 and
// 0.75 lie at -200 and 200, and pivot 0.25 picks -100.
Vec2 RectTransform::AnchorPointIn(const Rect& parent) const {
    Vec2 lo = parent.min + anchorMin.get() * parent.Size();
    Vec2 hi = parent.min + anchorMax.get() * parent.Size();
    return lo + (hi - lo) * pivot.get();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    // Not counted as an interface edit: moving the transform logs this rectangle for the next
    // layout, which lays out what was moved.
    anchoredPosition.SetUnwatched(p);
    Vec3 local = Object().LocalPosition();
    Vec2 xy = AnchorPointInParent() + p;
    Object().SetLocalPosition({xy.x, xy.y, local.z});
    // Without this record the next layout would take the new place for a move made from outside.
    Placed(xy);
}

bool RectTransform::Placed(Vec2 xy) {
    if (placed_ && placedLocal_ == xy) return false;
    placedLocal_ = xy;
    placed_ = true;
    return true;
}

void RectTransform::Layout() {
    SceneObject& o = Object();
    LayoutWithin(present::ParentLocalRect(o), present::IsScreenCanvas(o), present::ScreenSize(o.GetScene()));
}

// Returns the rectangle in its own space, for laying out children. The optional wrote tells
// whether anything changed, in which case LayoutInterface visits this rectangle again on its next
// pass.
Rect RectTransform::LayoutWithin(const Rect& parent, bool screenCanvas, Vec2 screen, bool* wrote) {
    SceneObject& o = Object();
    bool changed = false;
    if (screenCanvas) {
        // A screen canvas is the screen: its pivot at the screen's centre, unrotated.
        const uint64_t edits = InterfaceEdits::count;
        anchorMin = anchorMax = pivot = Vec2(0.5f);
        sizeDelta = screen;
        anchoredPosition = Vec2(0);
        // The count moves when one of the writes above registers as an edit.
        changed = edits != InterfaceEdits::count;
        changed |= present::PlaceScreenCanvas(o, screen);
        changed |= placed_;
        // If the canvas later stops being a screen canvas, it is laid out as one never placed.
        placed_ = false;
        if (wrote) *wrote = changed;
        Rect r;
        r.min = -Vec2(0.5f) * screen;
        r.max = r.min + screen;
        return r;
    }
    Vec2 anchor = AnchorPointIn(parent);
    Vec3 local = o.LocalPosition();
    Vec2 xy(local.x, local.y);
    // The rectangle taking its place from the transform: written as the layout's own, which
    // the next pass reads through `wrote`.
    auto follow = [&] {
        const Vec2 from = xy - anchor;
        changed |= !(anchoredPosition == from);
        anchoredPosition.SetUnwatched(from);
    };
    // On the first layout a transform at exactly zero counts as not set and takes its place from
    // anchoredPosition; any other position wins over it. With the anchor at 100 and the transform
    // at 130, anchoredPosition becomes 30.
    if (!placed_) {
        if (xy == Vec2(0))
            xy = anchor + anchoredPosition.get();
        else
            follow();
    } else if (xy != placedLocal_) {
        follow();  // the transform was moved: the rectangle goes with it
    } else {
        // Worked out again even when nothing moved the transform, since the anchor shifts with the
        // parent's rectangle.
        xy = anchor + anchoredPosition.get();
    }
    // Written only when different, because setting a transform logs it and would bring on another
    // pass.
    if (xy != Vec2(local.x, local.y)) {
        o.SetLocalPosition({xy.x, xy.y, local.z});
        changed = true;
    }
    changed |= Placed(xy);
    if (wrote) *wrote = changed;
    // LocalRect's numbers, from the parent's rectangle already at hand.
    Vec2 size = sizeDelta.get() + (anchorMax.get() - anchorMin.get()) * parent.Size();
    Rect r;
    r.min = -pivot.get() * size;
    r.max = r.min + size;
    return r;
}

// The upright box around the four corners on screen, so for a rotated rectangle it also takes in
// points outside the rectangle. It starts inside out, and the first corner sets both ends.
Rect RectTransform::ScreenRect() const {
    Rect local = LocalRect();
    Vec2 corners[4] = {local.min, {local.min.x, local.max.y}, local.max, {local.max.x, local.min.y}};
    Rect out{Vec2(std::numeric_limits<float>::max()), Vec2(-std::numeric_limits<float>::max())};
    for (Vec2 c : corners) {
        Vec2 s = present::LocalToScreen(Object(), Vec3(c, 0));
        out.min = glm::min(out.min, s);
        out.max = glm::max(out.max, s);
    }
    return out;
}

// Fills all four entries, going round from the min corner: min, then min x with max y, max, and
// max x with min y.
void RectTransform::WorldCorners(Vec3 out[4]) const {
    Rect local = LocalRect();
    Vec2 corners[4] = {local.min, {local.min.x, local.max.y}, local.max, {local.max.x, local.min.y}};
    Mat4 m = Object().LocalToWorld();
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(corners[i], 0, 1));
}

}  // namespace netful
