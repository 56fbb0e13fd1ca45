#pragma once
// The offsets that punch and shake tweens add to their rest value, as functions of the fraction u
// of the way through (u in [0, 1]); both are zero at u = 0 and u = 1.
#include <cstdint>

#include "platform/Math.h"

namespace netful {

// Half swings in a punch or shake: `vibrato` per second, at least two.
int SwingCount(int vibrato, float duration);

// Swings out along `punch`, back past the rest by `elasticity` of that, and so on, each swing
// smaller than the one before, ending at rest.
Vec3 PunchOffset(Vec3 punch, int swings, float elasticity, float u);

// Jolts toward random points: each jolt points within `randomness` degrees of straight back from
// the one before, scaled per axis by `strength`, shrinking toward the end when `fadeOut` is set.
// The same seed gives the same jolts.
Vec3 ShakeOffset(Vec3 strength, int swings, float randomness, bool fadeOut, uint64_t seed, float u);

}  // namespace netful
