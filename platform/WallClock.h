#pragma once
#include <cstdint>

namespace netful {

// The machine's time of day, which the player can set anywhere: read, never trusted. Only a
// windowed or browser game has one; headless runs and tests go by game time alone.
class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since 1970-01-01 UTC, as the machine says.
    virtual int64_t NowSeconds() = 0;
};

// Stands in for the difference between the machine's clock and the last time the game was seen
// (--away): tests and the bot choose the time away.
struct AwayStandIn {
    int64_t seconds = 0;
};

}  // namespace netful
