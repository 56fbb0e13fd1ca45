#pragma once
#include <chrono>

#include "platform/WallClock.h"

namespace netful {

// The machine's clock, as a played game reads it.
class SystemClock : public WallClock {
public:
    int64_t NowSeconds() override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace netful
