#pragma once
// The screen the game is shown on, and the interface's reference resolution.
//
// Interface coordinates are reference pixels: x to the right, y up, origin at the screen's
// bottom-left corner. The reference width is always 1080; the reference height follows the
// screen's aspect (1920 on a 9:16 portrait screen), so anchored layouts keep to the edges.
#include "platform/Math.h"

namespace netful {

class Screen {
public:
    static constexpr float kReferenceWidth = 1080;  // reference pixels

    // Window size in device pixels; headless runs keep the portrait 9:16 default.
    float width = 1080;
    float height = 1920;

    float Aspect() const { return height > 0 ? width / height : 1.0f; }
    // Size of the screen in reference pixels (1080 by 1920 at 9:16).
    Vec2 ReferenceSize() const { return {kReferenceWidth, kReferenceWidth / Aspect()}; }
    // A window pixel (origin top-left, y down) to reference pixels (origin bottom-left, y up).
    Vec2 WindowToReference(Vec2 windowPixel) const {
        float s = width > 0 ? kReferenceWidth / width : 1.0f;
        return {windowPixel.x * s, (height - windowPixel.y) * s};
    }
};

}  // namespace netful
