#pragma once
// The interface's rectangles and screen canvases, parents before children, kept between frames
// for the layout (LayoutInterface): each with its rectangle and its canvas, and where its parent
// stands in the order (-1: not in it). A rectangle or canvas that comes is put at the end and one
// destroyed with its object leaves a gap, closed up once a quarter of the order is gaps, so that
// a fish laid or netted costs what came or went. The order is made again from the scene's lists
// only when an interface object gets another parent, a rectangle or canvas goes while its object
// stays, or one comes to an object that already holds the other or has interface objects below.
#include <cstdint>
#include <vector>

#include "platform/Handle.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace netful::present {

struct LayoutOrder {
    uint64_t rects = ~0ull, canvases = ~0ull, reparent = ~0ull;
    std::vector<SceneObject*> objects;  // null in a gap
    std::vector<RectTransform*> rect;
    std::vector<Canvas*> canvas;
    std::vector<int32_t> parent;
    std::vector<const SceneObject*> parentObject;  // each one's parent when it was put in the order
    std::vector<Rect> laid;                        // each one's rectangle in its own space, this pass
    size_t gaps = 0;
    bool remake = false;  // a rectangle or canvas went while its object stays
    // What the last pass was given besides the order and the transforms: the interface's
    // watched values and the screen. A change of either lays out everything again;
    // otherwise a pass lays out only the rectangles whose transforms were set (the scene
    // logs them) and those it changed itself last time (rounding may settle a step later).
    // With none of that, no pass is run.
    struct Seen {
        uint64_t edits = 0;
        Vec2 screen{0}, insetLow{0}, insetHigh{0};
        bool operator==(const Seen&) const = default;
    };
    Seen seen;
    std::vector<uint8_t> dirty;   // by place in the order
    std::vector<uint32_t> todo;   // the places of the dirty, in no order (gaps among them)
    std::vector<uint8_t> screen;  // each one's canvas in screen mode, when it was put in the order
    // The order before it was made again, while the kept are matched to their old places.
    struct Was {
        std::vector<SceneObject*> objects;
        std::vector<RectTransform*> rect;
        std::vector<int32_t> parent;
        std::vector<uint8_t> screen;
        std::vector<Rect> laid;
        std::vector<uint8_t> dirty;
    };
    Was was;
    bool pending = true;  // some are dirty
    std::vector<Handle<SceneObject>> placed;
    uint64_t passes = 0, laidOut = 0;  // passes run and objects laid out in them (for tests)

    size_t Live() const { return objects.size() - gaps; }
    // An object about to be destroyed (its subtree is, too) leaves a gap.
    void Forget(SceneObject& obj);
    // A rectangle or canvas about to be destroyed while its object stays: the order is made again.
    void Forget(Component& c);
    // Puts the rectangles and canvases that came since the order was last brought up to date at
    // its end, parents first, each dirty and logging its placement. False, with nothing changed,
    // where one came to an object already in the order or above an interface object already in
    // it: the order must be made again.
    bool TakeNewcomers(Scene& scene);
    // Makes the order again from the scene's lists. With `keep`, each rectangle that has the same
    // object, mode and parent as before keeps its laid rectangle and its dirt, and the rest are
    // dirty and log their placement.
    void Make(Scene& scene, bool keep);
    // Where obj stands in the order, or -1.
    int32_t SlotOf(const SceneObject* obj) const;

private:
    void CloseUp();
};

// Objects with a rectangle or a canvas, parents before children (siblings lay out independently).
void InterfaceOrder(Scene& scene, std::vector<SceneObject*>& out);

}  // namespace netful::present
