#pragma once
// Arithmetic on stored counts (coins, prices, fish, launches) that stops at the limits of an int
// instead of wrapping: a wrapped sum would be stored, and the save would lose everything. Plain
// arithmetic, so that the game's rules can use it without seeing the scene.
#include <climits>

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

}  // namespace netful
