#pragma once
// The bots' own numbers (splitmix64), so they leave the game's sequence alone: the same start
// gives the same numbers on every machine.
#include <cstdint>

namespace netful {

class BotRandom {
public:
    explicit BotRandom(uint64_t start) : state_(start) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    uint64_t state_;
};

}  // namespace netful
