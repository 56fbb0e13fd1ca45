/*
 * Words the comparison between the boat on display and the boat sailed now. Net widths are
 * measured in the scene and rounded to tenths, then joined with a capacity line. When the
 * displayed boat has no measurable net, the capacity line stands alone.
 */
#include "boat/BoatChanges.h"

#include <cmath>
#include <cstdlib>

#include "platform/Physics.h"
#include "state/GameManager.h"

namespace netful {

namespace {

// Units to a tenth, without a trailing ".0".
std::string Tenths(float units) {
    // Rounding comes before splitting: 2.36 becomes 24 tenths and prints "2.4", while 3.0 becomes
    // 30 and prints "3".
    long tenths = std::lround(units * 10);
    std::string whole = std::to_string(tenths / 10);
    return tenths % 10 == 0 ? whole : whole + "." + std::to_string(std::labs(tenths % 10));
}

}  // namespace

float NetWidth(const GameManager& gm, int boat) {
    if (boat < 0 || static_cast<size_t>(boat) >= gm.netVisuals.size() || !gm.netVisuals[boat]) return -1;
    const SceneObject& net = *gm.netVisuals[boat];
    const auto* box = net.GetComponent<BoxCollider>();
    // A mirrored net has a negative scale; the absolute value keeps its width from reading as the
    // -1 of "no net".
    return box ? box->size->x * std::abs(net.LossyScale().x) : -1;
}

std::string WhatTheBoatChanges(const GameManager& gm, int shown, int sailed, int holds) {
    const float net = NetWidth(gm, shown), yours = NetWidth(gm, sailed);
    std::string first;
    if (net < 0)
        first = "";
    else if (shown == sailed || std::abs(net - yours) < 0.05f)
        first = "Net " + Tenths(net) + " wide, the same as yours";
    else
        first = "Net " + Tenths(net) + " wide, yours " + Tenths(yours);
    std::string second = holds == gm.playerCapacity ? "Holds " + std::to_string(holds) + " fish, as now"
                                                    : "Holds " + std::to_string(holds) + " fish, yours " +
                                                          std::to_string(gm.playerCapacity);
    return first.empty() ? second : first + "\n" + second;
}

}  // namespace netful
