#include "state/SceneRules.h"

#include <algorithm>

#include "boat/ShipUpgrade.h"
#include "fishing/FishStats.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "rules/SaveSchema.h"
#include "shop/DeliveryBoat.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"

namespace netful {

namespace {

template <class T>
T At(const std::vector<T>& list, size_t i) {
    return i < list.size() ? list[i] : T{};
}

Species ReadSpecies(const FishManager& fm, size_t s) {
    Species sp;
    const SceneObject* form = At(fm.allFishPrefabs, s).Get();
    const FishStats* stats = form ? form->GetComponent<FishStats>() : nullptr;
    sp.level = stats ? stats->fishLevel : static_cast<int>(s) + 1;
    sp.price = stats ? stats->fishPrice : 0;
    sp.name = At(fm.allFishNames, s);
    sp.sprite = At(fm.allFishSprites, s);
    sp.material = At(fm.allFishMatStatic, s);
    sp.templateName = form ? form->name : "";
    const SceneObject* rare = At(fm.allRareFishPrefabs, s).Get();
    sp.hasRare = rare != nullptr;
    if (rare) sp.rare = RareForm{At(fm.allRareFishNames, s), At(fm.allRareFishSprites, s), rare->name};
    return sp;
}

}  // namespace

Rules ReadRules(const Scene& scene) {
    Rules r;
    Economy& e = r.economy;
    if (const FishManager* fm = scene.Instance<FishManager>()) {
        for (size_t s = 0; s < fm->playerFishCounts.size(); ++s)
            r.species.list.push_back(ReadSpecies(*fm, s));
        e.rareFactor = fm->rarePriceFactor;
        e.tankCapacity = fm->tankCapacity;
    }
    if (const LevelManager* lm = scene.Instance<LevelManager>()) {
        e.tankPrices = lm->tankPrice;
        e.tanksInTurn = lm->mapID == 0;
    }
    if (const GameManager* gm = scene.Instance<GameManager>()) {
        e.landPrice = gm->expandPrice;
        e.designedCapacity = gm->playerCapacity;
    }
    if (const DeliveryBoat* boat = scene.Instance<DeliveryBoat>()) e.deliveryBoatPrice = boat->price;
    if (const ShipUpgrade* station = scene.Instance<ShipUpgrade>())
        e.boats.assign(station->boatObjects.size(), kUpgradedBoatCapacity);
    return r;
}

Rules DesignRules(const Scene& scene) {
    const GameManager* gm = scene.Instance<GameManager>();
    return gm && gm->saveChecked ? gm->designRules : ReadRules(scene);
}

GameState ReadGameState(const Scene& scene) {
    GameState s;
    const GameManager* gm = scene.Instance<GameManager>();
    const FishManager* fm = scene.Instance<FishManager>();
    const LevelManager* lm = scene.Instance<LevelManager>();
    if (gm) {
        s.wallet.coins = gm->coinAmount;
        s.land = Land{gm->landExpansionStatus == 1, gm->expandPrice};
    }
    if (fm) {
        s.load = Load::FromCounts(fm->playerFishCounts, fm->playerRareFishCounts);
        s.collection = Collection{fm->caughtCounts, fm->rareCaughtCounts, fm->soldCounts, fm->rareSoldCounts};
    }
    // A scene may count tank fish without selling tanks, or the other way round.
    size_t tanks = std::max(lm ? lm->tankPrefabs.size() : 0, fm ? fm->tankFishCounts.size() : 0);
    for (size_t t = 0; t < tanks; ++t) {
        Tank tank;
        if (lm) {
            tank.bought = At(lm->tankStatus, t) == 1;
            tank.price = At(lm->tankPrice, t);
        }
        if (fm) {
            tank.fish = At(fm->tankFishCounts, t);
            tank.rareFish = At(fm->tankRareFishCounts, t);
        }
        s.tanks.list.push_back(tank);
    }
    if (lm) s.launches = lm->sessionCount;
    // The boat chosen is kept only in the store, written as it is taken.
    if (const ShipUpgrade* station = scene.Instance<ShipUpgrade>())
        if (Preferences* prefs = scene.TryService<Preferences>()) {
            int boat = prefs->GetInt(kBoatKey.key, -1);
            if (boat >= 0 && static_cast<size_t>(boat) < station->boatObjects.size()) s.fleet.chosen = boat;
        }
    if (const DeliveryBoat* boat = scene.Instance<DeliveryBoat>())
        s.delivery = Delivery{boat->bought, boat->price, boat->cargo, boat->ashore};
    return s;
}

}  // namespace netful
