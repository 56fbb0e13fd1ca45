/*
 * Gives callers an out-of-line Eased that forwards to the inline EaseCurve.
 */
#include "engine/tween/EaseCurves.h"

namespace netful {

float Eased(Ease ease, float t) {
    return EaseCurve(ease, t);
}

}  // namespace netful
