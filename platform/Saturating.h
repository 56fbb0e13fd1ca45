#pragma once
// Arithmetic on stored counts (coins, prices, fish, launches) that stops at the limits of an int
// instead of wrapping: a wrapped sum would be stored, and the save would lose everything.
#include <climits>
#include <string>

#include "platform/Notices.h"
#include "platform/Scene.h"

namespace netful {

// a + b, held at INT_MAX or INT_MIN; `held` is set when it had to be.
inline int SaturatingAdd(int a, int b, bool& held) {
    long long sum = static_cast<long long>(a) + b;
    held = sum > INT_MAX || sum < INT_MIN;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

inline int SaturatingAdd(int a, int b) {
    bool held = false;
    return SaturatingAdd(a, b, held);
}

// a + b held at the limits; the first time `what` (coins, a price...) is held in this scene, the
// game says so.
inline int SaturatingAdd(Scene& scene, const std::string& what, int a, int b) {
    bool held = false;
    int sum = SaturatingAdd(a, b, held);
    if (held)
        if (Notices* notices = scene.TryService<Notices>())
            notices->TellOnce("limit " + what, what + " reached the limit of " + std::to_string(sum) +
                                                   " and stay there; more are not counted");
    return sum;
}

}  // namespace netful
