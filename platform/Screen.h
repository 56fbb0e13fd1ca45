#pragma once
// The screen the game is shown on, and the interface's reference resolution.
//
// Interface coordinates are reference pixels: x to the right, y up, origin at the screen's
// bottom-left corner. The reference width is always 1080; the reference height follows the
// screen's aspect (1920 on a 9:16 portrait screen), so anchored layouts keep to the edges.
#include <algorithm>

#include "platform/Math.h"

namespace netful {

class Screen {
public:
    static constexpr float kReferenceWidth = 1080;  // reference pixels

    // The widest the game is drawn: a window wider than this (landscape) shows it in a centred
    // portrait column with bars at the sides.
    static constexpr float kWidestAspect = 9.0f / 16.0f;

    // Size of the drawn area in device pixels; headless runs keep the portrait 9:16 default.
    float width = 1080;
    float height = 1920;
    float left = 0;  // window pixels left of the drawn area (the letterbox bar)
    // Edges of the window hidden by a notch, rounded corners or a home bar, in window pixels: the
    // picture goes under them, the interface's safe-area panels keep clear of them.
    float insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;

    // Takes a window's size: the whole of it in portrait, a centred 9:16 column in landscape.
    void FitWindow(float windowWidth, float windowHeight) {
        height = windowHeight;
        width = std::min(windowWidth, windowHeight * kWidestAspect);
        left = (windowWidth - width) * 0.5f;
    }

    float Aspect() const { return height > 0 ? width / height : 1.0f; }
    // Size of the screen in reference pixels (1080 by 1920 at 9:16).
    Vec2 ReferenceSize() const { return {kReferenceWidth, kReferenceWidth / Aspect()}; }
    // The insets in reference pixels, as (left, bottom) and (right, top), counted from the drawn
    // area's edges (a letterbox bar already keeps the sides clear).
    Vec2 SafeInsetLow() const {
        float s = width > 0 ? kReferenceWidth / width : 1.0f;
        return {std::max(0.0f, insetLeft - left) * s, insetBottom * s};
    }
    Vec2 SafeInsetHigh() const {
        float s = width > 0 ? kReferenceWidth / width : 1.0f;
        return {std::max(0.0f, insetRight - left) * s, insetTop * s};
    }
    // A window pixel (origin top-left, y down) to reference pixels (origin bottom-left, y up).
    Vec2 WindowToReference(Vec2 windowPixel) const {
        float s = width > 0 ? kReferenceWidth / width : 1.0f;
        return {(windowPixel.x - left) * s, (height - windowPixel.y) * s};
    }
};

}  // namespace netful
