#pragma once
// Saturating arithmetic that also tells the player, once per scene, when a count is held.
#include <string>

#include "platform/Notices.h"
#include "platform/SaturatingInt.h"
#include "platform/Scene.h"

namespace netful {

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
