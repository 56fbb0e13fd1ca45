#pragma once
// The ease curves, inline so the per-frame tween pass can fold them in.
#include <cmath>

#include "platform/Trig.h"
#include "platform/Tween.h"

namespace netful {

inline float EaseCurve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: {
            float r = 1 - t;
            return 1 - r * r * r;
        }
        case Ease::InOutSine:
            return 0.5f * (1 - Cos(glm::pi<float>() * t));
        case Ease::OutBack: {
            // The usual overshoot constant: about 10% past the end.
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1;
            float r = t - 1;
            return 1 + c3 * r * r * r + c1 * r * r;
        }
    }
    return t;
}

}  // namespace netful
