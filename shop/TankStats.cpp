/*
 * Keeps a tank's species number and the list of fish objects standing in it, and puts the species
 * picture on the tank at the first frame. Storing code appends to the list's end and TakeNewest
 * removes from the same end, so the list works as a stack.
 */
#include "shop/TankStats.h"

#include <string>

#include "platform/Scene.h"
#include "state/FishManager.h"

namespace netful {

namespace {

constexpr size_t kTrolleyDropPoint = 2;  // entry of itemPositions trolley fish fly to

}  // namespace

void TankStats::Reflect(Fields& f) {
    f("tankID", tankID);
    f("imgItem", imgItem);
    f("itemPositions", itemPositions);
}

void TankStats::ReflectState(Fields& f) {
    f("items", items);
}

std::string TankStats::CheckDesign() const {
    if (tankID < 0) return "field tankID: " + std::to_string(tankID) + "; a tank number counts from 0";
    // The size is tested before the entry is read, since entry 2 exists only from three points up.
    if (itemPositions.size() <= kTrolleyDropPoint || !itemPositions[kTrolleyDropPoint])
        return "field itemPositions: needs at least three points; trolley fish fly to the third";
    return {};
}

void TankStats::FirstFrame() {
    FishManager* fm = Instance<FishManager>();
    // Only the upper bound is tested; a negative tankID is what CheckDesign reports.
    if (imgItem && fm && tankID < static_cast<int>(fm->allFishSprites.size()))
        imgItem->sprite = fm->allFishSprites[tankID];
}

Handle<SceneObject> TankStats::TakeNewest() {
    // With A, B and a destroyed C in the list, C is dropped, B is returned and A stays.
    while (!items.empty()) {
        Handle<SceneObject> fish = items.back();
        items.pop_back();
        if (fish && !fish->Destroying()) return fish;
    }
    return nullptr;
}

}  // namespace netful
