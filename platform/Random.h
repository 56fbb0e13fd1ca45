#pragma once
#include <cstdint>

namespace netful {

// The game's one source of random numbers; same seed, same sequence on every platform (the
// standard library's distributions differ between libraries, so they are not used).
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // A whole number in [min, max); min when max <= min.
    int Range(int min, int max);
    // A real in [min, max], both ends included.
    float Range(float min, float max);
    // A real in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace netful
