#include "state/SceneRules.h"

#include <algorithm>

#include "boat/ShipUpgrade.h"
#include "state/FishStats.h"
#include "platform/DesignCheck.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "rules/EconomyReader.h"
#include "rules/Queries.h"
#include "rules/SaveSchema.h"
#include "shop/Cashier.h"
#include "shop/DeliveryBoat.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "shop/TimeAway.h"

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

// The scene's manager of class T: the one published once the scene runs, or at load, before any
// start-up call publishes it, the first on a shown object.
template <class T>
const T* Manager(const Scene& scene, bool atLoad) {
    return atLoad ? FindInScene<T>(scene, true) : scene.Instance<T>();
}

// The economy as the behaviours' design fields hold it.
Economy FieldsEconomy(const Scene& scene, bool atLoad) {
    Economy e;
    if (const FishManager* fm = Manager<FishManager>(scene, atLoad)) {
        e.rareFactor = fm->rarePriceFactor;
        e.tankCapacity = fm->tankCapacity;
    }
    if (const LevelManager* lm = Manager<LevelManager>(scene, atLoad)) {
        e.tankPrices = lm->tankPrice;
        e.tanksInTurn = lm->mapID == 0;
    }
    if (const GameManager* gm = Manager<GameManager>(scene, atLoad)) {
        e.landPrice = gm->expandPrice;
        e.designedCapacity = gm->playerCapacity;
    }
    if (const DeliveryBoat* boat = Manager<DeliveryBoat>(scene, atLoad)) e.deliveryBoatPrice = boat->price;
    if (const Cashier* cashier = Manager<Cashier>(scene, atLoad)) e.cashierPrice = cashier->price;
    if (const TimeAway* away = Manager<TimeAway>(scene, atLoad)) {
        e.awayCapSeconds = away->awayCapSeconds;
        e.awaySecondsPerCustomer = away->secondsPerCustomer;
    }
    if (const ShipUpgrade* station = Manager<ShipUpgrade>(scene, atLoad))
        e.boats.assign(station->boatObjects.size(), kUpgradedBoatCapacity);
    return e;
}

std::string Numbers(const std::vector<int>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + std::to_string(list[i]);
    return out + "]";
}

}  // namespace

bool SceneEconomy(const Scene& scene, Economy& out) {
    const std::string* block = scene.Block(kEconomyBlock);
    if (!block) return false;
    Economy e;
    std::string error;
    // The loader refused the scene if the block did not read.
    if (!ReadEconomy(*block, e, error)) return false;
    out = std::move(e);
    return true;
}

std::string CheckEconomyAgrees(const Scene& scene) {
    Economy block;
    if (!SceneEconomy(scene, block)) return "";
    const Economy fields = FieldsEconomy(scene, true);
    std::string out;
    // `held`, the field's value, against `given`, the block's; they agree when the texts match.
    auto differ = [&](const Component* c, const char* type, const std::string& field, const std::string& held,
                      const char* blockField, const std::string& given, bool agree) {
        if (!c || agree) return;
        if (!out.empty()) out += '\n';
        out += c->Object().Path() + ": component " + type + ": field " + field + ": " + held +
               ", but the economy block gives " + blockField + " " + given +
               "; the two must agree: give the field the block's value";
    };
    auto same = [&](const Component* c, const char* type, const std::string& field, const std::string& held,
                    const char* blockField, const std::string& given) {
        differ(c, type, field, held, blockField, given, held == given);
    };
    auto n = [](int v) { return std::to_string(v); };
    const FishManager* fm = Manager<FishManager>(scene, true);
    same(fm, "FishManager", "rarePriceFactor", n(fields.rareFactor), "rareFactor", n(block.rareFactor));
    same(fm, "FishManager", "tankCapacity", n(fields.tankCapacity), "tankCapacity", n(block.tankCapacity));
    const LevelManager* lm = Manager<LevelManager>(scene, true);
    same(lm, "LevelManager", "tankPrice", Numbers(fields.tankPrices), "tankPrices",
         Numbers(block.tankPrices));
    // Only the first map puts its tanks on sale one after another.
    differ(lm, "LevelManager", "mapID",
           n(lm ? lm->mapID : 0) +
               (fields.tanksInTurn ? " (tanks on sale in turn)" : " (every tank on sale at once)"),
           "tanksInTurn", block.tanksInTurn ? "true" : "false", fields.tanksInTurn == block.tanksInTurn);
    const GameManager* gm = Manager<GameManager>(scene, true);
    same(gm, "GameManager", "expandPrice", n(fields.landPrice), "landPrice", n(block.landPrice));
    same(gm, "GameManager", "playerCapacity", n(fields.designedCapacity), "designedCapacity",
         n(block.designedCapacity));
    const DeliveryBoat* delivery = Manager<DeliveryBoat>(scene, true);
    same(delivery, "DeliveryBoat", "price", n(fields.deliveryBoatPrice), "deliveryBoatPrice",
         n(block.deliveryBoatPrice));
    const Cashier* cashier = Manager<Cashier>(scene, true);
    same(cashier, "Cashier", "price", n(fields.cashierPrice), "cashierPrice", n(block.cashierPrice));
    const TimeAway* away = Manager<TimeAway>(scene, true);
    same(away, "TimeAway", "awayCapSeconds", n(fields.awayCapSeconds), "awayCapSeconds",
         n(block.awayCapSeconds));
    same(away, "TimeAway", "secondsPerCustomer", n(fields.awaySecondsPerCustomer), "awaySecondsPerCustomer",
         n(block.awaySecondsPerCustomer));
    // Every boat of the station carries the chosen boat's load.
    const ShipUpgrade* station = Manager<ShipUpgrade>(scene, true);
    differ(station, "ShipUpgrade", "boatObjects",
           n(static_cast<int>(fields.boats.size())) + " boats, each carrying " + n(kUpgradedBoatCapacity),
           "boats", Numbers(block.boats), fields.boats == block.boats);
    return out;
}

Rules ReadRules(const Scene& scene) {
    Rules r;
    if (const FishManager* fm = scene.Instance<FishManager>())
        for (size_t s = 0; s < fm->playerFishCounts.size(); ++s)
            r.species.list.push_back(ReadSpecies(*fm, s));
    if (!SceneEconomy(scene, r.economy)) r.economy = FieldsEconomy(scene, false);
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

namespace {

// `to` takes `from`'s values within its own length: a scene's tables keep their design sizes.
void CopyWithin(std::vector<int>& to, const std::vector<int>& from) {
    for (size_t i = 0; i < to.size(); ++i) to[i] = At(from, i);
}

}  // namespace

void WriteGameState(Scene& scene, const GameState& was, const GameState& s, const Rules& rules) {
    GameManager* gm = scene.Instance<GameManager>();
    FishManager* fm = scene.Instance<FishManager>();
    LevelManager* lm = scene.Instance<LevelManager>();
    if (gm) {
        gm->coinAmount = s.wallet.coins;
        if (s.load != was.load) gm->playerCurrentItem = s.load.Carried();
        if (s.tanks != was.tanks) gm->playerLevel = s.tanks.Owned();
        gm->landExpansionStatus = s.land.bought ? 1 : 0;
        gm->expandPrice = s.land.price;
        if (s.fleet != was.fleet && s.fleet.chosen >= 0) gm->playerCapacity = CarriedLimit(s, rules);
    }
    if (fm) {
        CopyWithin(fm->playerFishCounts, s.load.Counts());
        CopyWithin(fm->playerRareFishCounts, s.load.RareCounts());
        std::vector<int> fish, rare;
        for (const Tank& t : s.tanks.list) {
            fish.push_back(t.fish);
            rare.push_back(t.rareFish);
        }
        CopyWithin(fm->tankFishCounts, fish);
        CopyWithin(fm->tankRareFishCounts, rare);
        CopyWithin(fm->caughtCounts, s.collection.caught);
        CopyWithin(fm->rareCaughtCounts, s.collection.rareCaught);
        CopyWithin(fm->soldCounts, s.collection.sold);
        CopyWithin(fm->rareSoldCounts, s.collection.rareSold);
    }
    if (lm) {
        std::vector<int> bought, prices;
        for (const Tank& t : s.tanks.list) {
            bought.push_back(t.bought ? 1 : 0);
            prices.push_back(t.price);
        }
        CopyWithin(lm->tankStatus, bought);
        CopyWithin(lm->tankPrice, prices);
        lm->sessionCount = s.launches;
    }
    if (DeliveryBoat* boat = scene.Instance<DeliveryBoat>()) {
        boat->bought = s.delivery.bought;
        boat->price = s.delivery.price;
        CopyWithin(boat->cargo, s.delivery.cargo);
        CopyWithin(boat->ashore, s.delivery.ashore);
    }
}

}  // namespace netful
