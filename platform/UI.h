#pragma once
// The interface model: rectangles laid out in reference pixels (see Screen.h), canvases, text
// labels, images and buttons. Panels are plain objects shown and hidden.
//
// Layout. An object with a RectTransform is a rectangle inside its parent's rectangle. Its size is
// sizeDelta plus the part of the parent spanned by the anchors; its pivot sits at anchoredPosition
// from the anchor point (the point of the anchor box the pivot names). The object's transform is
// kept in step: its local position is its pivot's offset from the parent's pivot, so world
// positions of screen interface objects are reference pixels and position tweens move them.
// Whoever moves the transform (a tween, a clone placed at a point) moves the rectangle, and
// anchoredPosition follows on the next layout. A new object takes its place from
// anchoredPosition, unless its transform already stands somewhere other than its parent's pivot
// (a clone made at a given position keeps that position). Layout runs at the start of every frame
// and before every hit test, when something it reads changed since it last ran (a field here, a
// canvas's mode, a rectangle's own position, a screen canvas's position or rotation, the screen,
// a rectangle or canvas come, gone or given another parent); call LayoutInterface to see a
// change of fields before that.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace netful {

class Scene;
class Button;

struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    // Watched (see Watched.h), so that layout runs only after one of them, or a rectangle's
    // transform, changed.
    template <class T>
    using Laid = Watched<T, InterfaceEdits>;
    Laid<Vec2> anchorMin = Vec2(0.5f, 0.5f);  // fractions of the parent rectangle
    Laid<Vec2> anchorMax = Vec2(0.5f, 0.5f);
    Laid<Vec2> pivot = Vec2(0.5f, 0.5f);       // fraction of this rectangle
    Laid<Vec2> anchoredPosition = Vec2(0, 0);  // reference pixels from the anchor point to the pivot
    Laid<Vec2> sizeDelta = Vec2(100, 100);     // reference pixels added to the anchored span
    // Directly under a screen canvas: anchored to the screen's safe area, clear of notches and
    // home bars, instead of the whole screen.
    Laid<bool> safeArea = false;

    void Reflect(Fields& f) override;

    // Size in the parent's units: sizeDelta plus the anchored span of the parent.
    Vec2 Size() const;
    // This rectangle in its own local space (the pivot at the origin).
    Rect LocalRect() const;
    // The bounds of this rectangle in screen reference pixels, through the transforms between
    // it and its screen canvas (position, rotation and scale tweens included).
    Rect ScreenRect() const;
    // The four corners in world space (bottom-left, top-left, top-right, bottom-right); for
    // world canvases.
    void WorldCorners(Vec3 out[4]) const;
    // Places the pivot at `p` from the anchor point now (also moves the transform).
    void SetAnchoredPosition(Vec2 p);
    // Brings anchoredPosition and the transform into step (see the top of this file); the
    // engine does it top-down at the start of a frame where something it reads changed.
    void Layout();
    // The same, given what Layout would look up: the parent's local rectangle, whether this is
    // a screen canvas, and the screen's size. Returns this rectangle in its own space, as
    // LocalRect gives it, so a pass top-down finds every parent's rectangle once; `wrote` tells
    // whether it changed anything (the transform, anchoredPosition, or what the next pass reads).
    Rect LayoutWithin(const Rect& parent, bool screenCanvas, Vec2 screen, bool* wrote = nullptr);

    // Its place in the engine's layout order (kept by the engine; none while not in it).
    uint32_t layoutSlot = UINT32_MAX;
    uint32_t layoutSlotWas = UINT32_MAX;  // its place in the order before, while the order is made again

private:
    Vec2 AnchorPointInParent() const;
    Vec2 AnchorPointIn(const Rect& parent) const;
    bool Placed(Vec2 xy);  // true if that changed what the next layout reads
    Vec2 placedLocal_{0, 0};
    bool placed_ = false;
};

// The root of an interface tree. A screen canvas covers the whole screen (its rectangle is the
// screen in reference pixels, its object kept at the screen's centre); a world canvas is placed
// in the world by its transform, for labels floating over objects.
class Canvas : public Component {
public:
    enum class Mode { Screen, World };
    Watched<Mode, InterfaceEdits> renderMode = Mode::Screen;  // watched: it decides the layout
    int sortOrder = 0;                                        // higher canvases are drawn over lower ones
    // Its object's place in the engine's layout order (kept by the engine; none while not in it).
    uint32_t layoutSlot = UINT32_MAX;

    void Reflect(Fields& f) override;
};

// The canvas an interface object belongs to (its nearest Canvas ancestor, itself included).
Canvas* CanvasOf(const SceneObject& obj);

class Text : public Component {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 48;  // reference pixels (world canvas: canvas units)
    Align alignment = Align::Center;
    bool raycastTarget = false;  // labels let presses through to what lies beneath

    void Reflect(Fields& f) override;
};

class Image : public Component {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    std::string sprite;  // sprite name; empty draws a plain rectangle in `color`
    Color color{1, 1, 1, 1};
    Fill fillMethod = Fill::None;
    float fillAmount = 1;       // [0, 1]; values outside are shown clamped
    bool raycastTarget = true;  // an image over a button catches the press

    void Reflect(Fields& f) override;
    float ShownFill() const { return Clamp01(fillAmount); }
};

// A press that starts on the button and is released over it clicks it. Listeners run on the
// game's thread during input processing, at the start of the frame.
class Button : public Component {
public:
    bool interactable = true;

    void Reflect(Fields& f) override;

    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    // Runs every listener, in the order added (a listener added meanwhile waits for the next click).
    void Click();
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    std::vector<std::function<void()>> listeners_;
};

// The topmost thing under a point of the screen (reference pixels), over every shown screen
// canvas: the button that would take a press there (shown, enabled and interactable), or nullptr
// when the point is on nothing, on an image that is not part of a button, or on a disabled
// button. A label or image inside a button counts as the button.
Button* HitTestButton(Scene& scene, Vec2 point);
// True if anything that catches presses (a button, or a raycast-target image or label) is under
// the point; such presses do not start the joystick. The joystick's own pieces do not count.
bool HitTestInterface(Scene& scene, Vec2 point);
// Lays out every interface tree of the scene now, unless nothing it reads changed since it last
// did (the engine calls it at the start of every frame).
void LayoutInterface(Scene& scene);

}  // namespace netful
