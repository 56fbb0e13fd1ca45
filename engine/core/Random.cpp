#include "platform/Random.h"

namespace netful {

// PCG32 (XSH-RR) stepped twice for 64 bits: small, fast and the same everywhere.
static uint32_t Pcg32(uint64_t& state, uint64_t inc) {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

void Random::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    Pcg32(state_, inc_);
    state_ += seed ^ 0x853c49e6748fea9bULL;
    Pcg32(state_, inc_);
}

uint64_t Random::NextU64() {
    uint64_t hi = Pcg32(state_, inc_);
    return (hi << 32) | Pcg32(state_, inc_);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = NextU64();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps, so both ends can come out.
    uint32_t bits = static_cast<uint32_t>(NextU64() >> 40);
    float t = static_cast<float>(bits) / 16777215.0f;
    return min + (max - min) * t;
}

}  // namespace netful
