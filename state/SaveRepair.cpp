#include "state/SaveRepair.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Notices.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "rules/Queries.h"
#include "rules/SaveSchema.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/ScenePart.h"
#include "state/SceneRules.h"

namespace netful {

namespace {

// The tank the land expansion shows.
constexpr size_t kTankOnLand = 2;

std::string Count(int n, const char* one, const char* many) {
    static const char* const kWords[] = {"no",   "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight"};
    std::string number = n >= 0 && n <= 8 ? kWords[n] : std::to_string(n);
    return number + " " + (n == 1 ? one : many);
}

// Collects what was wrong: each value is written back at once, and the line names them all.
class Repairs {
public:
    explicit Repairs(Preferences& prefs) : prefs_(prefs) {}

    // The value stored under `key` (or `absent`), brought to `good`; `why` says what it follows.
    void Set(const std::string& key, const std::string& name, int absent, int good, const std::string& why) {
        int stored = prefs_.GetInt(key, absent);
        if (stored == good) return;
        prefs_.SetInt(key, good);
        std::string change = name + " " + std::to_string(stored) + " -> " + std::to_string(good);
        if (!why.empty()) change += " (" + why + ")";
        changes_.push_back(change);
    }
    // A key the save should hold and lacks gets the value the game reads in its place.
    void Fill(const std::string& key, const std::string& name, int value) {
        if (prefs_.HasKey(key)) return;
        prefs_.SetInt(key, value);
        changes_.push_back(name + " missing -> " + std::to_string(value));
    }
    int Get(const std::string& key, int absent) { return prefs_.GetInt(key, absent); }
    bool Has(const std::string& key) { return prefs_.HasKey(key); }

    std::string Line() const {
        if (changes_.empty()) return {};
        std::string line = "the save was repaired: ";
        for (size_t i = 0; i < changes_.size(); ++i) line += (i ? "; " : "") + changes_[i];
        return line;
    }

private:
    Preferences& prefs_;
    std::vector<std::string> changes_;
};

// The largest load a boat of the station carries, or the designed boat's with no station.
int LargestBoat(const Rules& rules) {
    int most = rules.economy.designedCapacity;
    if (rules.offers.stationBoats > 0)
        for (int b : rules.economy.boats) most = std::max(most, b);
    return most;
}

// Bought tanks: only 1 reads as bought, and tanks are bought in order, so what follows the
// first tank not bought is not bought either. A status a damaged save lost before a bought tank
// was bought too: the later one could not have been bought otherwise. Returns the tanks owned.
int RepairTanks(Repairs& r, const LevelManager& lm, const Rules& rules, bool launchedBefore) {
    const size_t tanks = lm.tankPrefabs.size();
    size_t boughtBefore = 0;  // every lost status below this tank was bought
    for (size_t i = 0; i < tanks; ++i) {
        if (r.Get(KeyText(kTankBoughtKey, i), AbsentValue(kTankBoughtKey, rules, i)) == 1) boughtBefore = i;
    }
    for (size_t i = 0; i < boughtBefore; ++i)
        r.Fill(KeyText(kTankBoughtKey, i), "tank " + std::to_string(i) + " status", 1);
    int owned = 0;
    for (size_t i = 0; i < tanks; ++i) {
        std::string key = KeyText(kTankBoughtKey, i);
        int status = r.Get(key, AbsentValue(kTankBoughtKey, rules, i));
        bool bought = status == 1 && owned == static_cast<int>(i);
        std::string why =
            status == 1 ? "tank " + std::to_string(owned) + " is not bought" : "only 1 is bought";
        r.Set(key, "tank " + std::to_string(i) + " status", AbsentValue(kTankBoughtKey, rules, i),
              bought ? 1 : 0, why);
        if (bought) ++owned;
    }
    // What is still due: nothing on a bought tank; on the others at most the design price, and
    // a price play never leaves (0 or less on a tank not bought) reads as the design price, so a
    // damaged save gives no tank away. The first launch writes the design prices itself.
    for (size_t i = 0; i < tanks && i < KeyEntries(kTankPriceKey, rules); ++i) {
        std::string key = KeyText(kTankPriceKey, i);
        int design = AbsentValue(kTankPriceKey, rules, i);
        if (!r.Has(key)) {
            // Every launch after the first reads the prices the first one wrote.
            if (launchedBefore) r.Fill(key, "tank " + std::to_string(i) + " price", design);
            continue;
        }
        int price = r.Get(key, design);
        bool bought = static_cast<int>(i) < owned;
        int good = price;
        if (bought && price < 0) good = 0;
        if (!bought && (price <= 0 || price > design)) good = design;
        r.Set(key, "tank " + std::to_string(i) + " price", design, good,
              bought ? "the tank is bought" : "the design price is " + std::to_string(design));
    }
    return owned;
}

// Returns the load.
int RepairCarried(Repairs& r, const FishManager* fm, const Rules& rules, int limit) {
    const std::string carriedKey = kCarriedKey.key;
    int carried = r.Get(carriedKey, AbsentValue(kCarriedKey, rules));
    if (!fm) {
        int good = std::clamp(carried, 0, limit);
        r.Set(carriedKey, "carried", 0, good, "the boat carries " + std::to_string(limit));
        return good;
    }
    std::vector<int> species(KeyEntries(kSpeciesCarriedKey, rules));
    long long sum = 0;
    for (size_t i = 0; i < species.size(); ++i) {
        species[i] =
            std::max(0, r.Get(KeyText(kSpeciesCarriedKey, i), AbsentValue(kSpeciesCarriedKey, rules, i)));
        sum += species[i];
    }
    // The kinds are written with the load, so a load lost on its own is their sum.
    bool lost = !r.Has(carriedKey);
    if (lost) carried = static_cast<int>(std::min<long long>(sum, limit));
    // Fish of no known kind cannot be landed, and no fish is made from nothing: the load is the
    // smallest of the carried count, the species' sum and the boat's limit.
    int good = static_cast<int>(std::min<long long>({std::max(carried, 0), sum, limit}));
    long long over = sum - good;
    for (size_t i = species.size(); i-- > 0 && over > 0;) {
        int take = static_cast<int>(std::min<long long>(species[i], over));
        species[i] -= take;
        over -= take;
    }
    for (size_t i = 0; i < species.size(); ++i)
        r.Set(KeyText(kSpeciesCarriedKey, i), "carried species " + std::to_string(i), 0, species[i],
              "the kinds add up to the load");
    if (lost && good > 0) {
        r.Fill(carriedKey, "carried", good);
        return good;
    }
    std::string why = good == limit && carried > limit
                          ? "the boat carries " + std::to_string(limit)
                          : "the kinds carried add up to " + std::to_string(good);
    r.Set(carriedKey, "carried", 0, good, carried < 0 ? "" : why);
    return good;
}

// What the delivery boat's records say after their repair.
struct DeliveryRecords {
    long long cargo = 0, ashore = 0;  // fish
    bool bought = false;
    bool paidToward = false;  // some of its price is paid, which only a paid land allows
};

// The boat carries one load at a time, and fetches only while less than a load of its own waits on
// the trolley: its cargo is at most one load, and with what it put ashore at most two, so that
// putting the cargo ashore never makes more than play could.
DeliveryRecords RepairDelivery(Repairs& r, const Rules& rules, int limit) {
    DeliveryRecords d;
    const size_t species = rules.species.Count();
    const int designPrice = AbsentValue(kDeliveryPriceKey, rules);
    const std::string priceKey = kDeliveryPriceKey.key, boughtKey = kDeliveryBoughtKey.key;
    auto table = [&](const SaveKey& base, const char* name, long long most) {
        long long left = most;
        for (size_t i = 0; i < species; ++i) {
            std::string key = KeyText(base, i);
            int stored = r.Get(key, 0);
            int good = static_cast<int>(std::clamp<long long>(stored, 0, left));
            left -= good;
            r.Set(key, std::string(name) + " " + std::to_string(i), 0, good,
                  stored < 0 ? "" : "the delivery boat carries " + std::to_string(limit));
        }
        return most - left;
    };
    d.ashore = table(kAshoreKey, "delivered fish", 2LL * limit);
    d.cargo = table(kCargoKey, "delivery cargo", std::min<long long>(limit, 2LL * limit - d.ashore));
    // Only a bought boat holds fish, and the last payment writes the price 0 with the purchase.
    bool pricePaid = r.Has(priceKey) && r.Get(priceKey, designPrice) == 0;
    int status = r.Get(boughtKey, AbsentValue(kDeliveryBoughtKey, rules));
    if (status != 1 && (d.cargo > 0 || d.ashore > 0 || pricePaid))
        r.Set(boughtKey, "delivery boat status", 0, 1, pricePaid ? "its price is paid" : "it holds fish");
    else if (status != 0 && status != 1)
        r.Set(boughtKey, "delivery boat status", 0, 0, "1 is bought");
    d.bought = r.Get(boughtKey, 0) == 1;
    if (r.Has(priceKey)) {
        int price = r.Get(priceKey, designPrice);
        int good = d.bought ? std::clamp(price, 0, designPrice)
                            : (price <= 0 || price > designPrice ? designPrice : price);
        r.Set(priceKey, "delivery boat price", designPrice, good,
              d.bought ? "it is bought" : "the design price is " + std::to_string(designPrice));
        d.paidToward = d.bought || good < designPrice;
    }
    return d;
}

// The cashier's last coin writes the price 0 with the hire; before that the price is somewhere
// between nothing paid and all but the last coin.
void RepairCashier(Repairs& r, const Rules& rules) {
    const std::string priceKey = kCashierPriceKey.key, hiredKey = kCashierHiredKey.key;
    const int design = AbsentValue(kCashierPriceKey, rules);
    bool pricePaid = r.Has(priceKey) && r.Get(priceKey, design) == 0;
    int status = r.Get(hiredKey, 0);
    if (status != 1 && pricePaid)
        r.Set(hiredKey, "cashier status", 0, 1, "its price is paid");
    else if (status != 0 && status != 1)
        r.Set(hiredKey, "cashier status", 0, 0, "1 is hired");
    bool hired = r.Get(hiredKey, 0) == 1;
    if (r.Has(priceKey)) {
        int price = r.Get(priceKey, design);
        int good = hired ? 0 : (price <= 0 || price > design ? design : price);
        r.Set(priceKey, "cashier price", design, good,
              hired ? "the cashier is hired" : "the design price is " + std::to_string(design));
    }
}

// The land pad's last coin writes the price 0 with the purchase; the delivery boat is sold only
// on the paid land, and off the first map the land is what shows the third tank.
void RepairLand(Repairs& r, const Rules& rules, const DeliveryRecords& delivery, bool tankOnLandBought) {
    const std::string priceKey = kLandPriceKey.key, boughtKey = kLandBoughtKey.key;
    const int design = AbsentValue(kLandPriceKey, rules);
    bool pricePaid = r.Has(priceKey) && r.Get(priceKey, design) == 0;
    std::string proof = delivery.bought       ? "the delivery boat is bought"
                        : delivery.paidToward ? "the delivery boat is paid toward"
                        : pricePaid           ? "its price is paid"
                        : tankOnLandBought    ? "tank 2 on it is bought"
                                              : "";
    int land = r.Get(boughtKey, AbsentValue(kLandBoughtKey, rules));
    if (land != 1 && !proof.empty())
        r.Set(boughtKey, "land status", 0, 1, proof);
    else if (land != 0 && land != 1)
        r.Set(boughtKey, "land status", 0, 0, "1 is paid");
    if (r.Has(priceKey)) {
        int price = r.Get(priceKey, design);
        bool paid = r.Get(boughtKey, 0) == 1;
        int good = paid ? std::clamp(price, 0, design) : (price <= 0 || price > design ? design : price);
        r.Set(priceKey, "land price", design, good,
              paid ? "the land is paid" : "the design price is " + std::to_string(design));
    }
}

// Rare fish are some of a species' carried and tank fish, never more; the collection's counts
// never fall below 0. Run after the carried and tank counts are repaired.
void RepairRare(Repairs& r, const Rules& rules) {
    // The rare part of a table: at most the fish of the table it is part of.
    auto rarePart = [&](const SaveKey& all, const SaveKey& part, auto name, const char* where) {
        for (size_t i = 0; i < KeyEntries(part, rules); ++i) {
            int fish = std::max(0, r.Get(KeyText(all, i), 0));
            int rare = r.Get(KeyText(part, i), 0);
            if (rare < 0 || rare > fish)
                r.Set(KeyText(part, i), name(i), 0, std::clamp(rare, 0, fish),
                      "of " + Count(fish, "fish", "fish") + where);
        }
    };
    rarePart(
        kSpeciesCarriedKey, kRareCarriedKey, [](size_t i) { return "carried rare " + std::to_string(i); },
        " carried");
    rarePart(
        kTankFishKey, kTankRareKey, [](size_t i) { return "tank " + std::to_string(i) + " rare"; }, " in it");
    for (const SaveKey* base : {&kCaughtKey, &kRareCaughtKey, &kSoldKey, &kRareSoldKey})
        for (size_t i = 0; i < KeyEntries(*base, rules); ++i)
            if (r.Get(KeyText(*base, i), 0) < 0) r.Set(KeyText(*base, i), KeyText(*base, i), 0, 0, "");
}

}  // namespace

int CarriedLimit(const Scene& scene) {
    GameManager* gm = scene.Instance<GameManager>();
    if (!gm) return 0;
    // The boat chosen is restored a frame into a launch; the rules know its load from the first.
    return std::max(gm->playerCapacity, CarriedLimit(gm->session.State(scene), gm->session.GetRules(scene)));
}

std::string RepairSave(Scene& scene) {
    GameManager* gm = scene.Instance<GameManager>();
    Preferences* prefs = scene.TryService<Preferences>();
    if (!gm || !prefs) return {};
    const LevelManager* lm = scene.Instance<LevelManager>();
    const FishManager* fm = scene.Instance<FishManager>();
    const Rules rules = DesignRules(scene);
    Repairs r(*prefs);
    const std::string launchesKey = kLaunchesKey.key, levelKey = kLevelKey.key, coinsKey = kCoinsKey.key;
    const std::string boatKey = kBoatKey.key;

    bool tankOnLandBought = false;
    if (lm) {
        // Below 0 no launch was counted right; 1 stands for "some launch before this one", so the
        // stored prices are read, not replaced by the design's.
        bool pricesStored = false;
        for (size_t i = 0; i < lm->tankPrefabs.size(); ++i)
            pricesStored = pricesStored || r.Has(KeyText(kTankPriceKey, i));
        if (r.Get(launchesKey, AbsentValue(kLaunchesKey, rules)) < 0 || (pricesStored && !r.Has(launchesKey)))
            r.Set(launchesKey, "launches", 0, 1, "");
        // Another map is first played when the player first sails there, whatever the launches:
        // until then it has no records, and none is lost.
        bool played = r.Get(launchesKey, 0) >= 1;
        if (rules.map != 0) {
            bool visited = false;
            for (size_t i = 0; i < lm->tankPrefabs.size(); ++i)
                visited = visited || r.Has(KeyText(kTankPriceKey, i)) || r.Has(KeyText(kTankBoughtKey, i));
            played = played && visited;
        }
        int owned = RepairTanks(r, *lm, rules, played);
        // Only the first map puts a tank on sale when the one before it is bought.
        tankOnLandBought = lm->mapID != 0 && static_cast<size_t>(owned) > kTankOnLand &&
                           lm->tankPrefabs[kTankOnLand] && !lm->tankPrefabs[kTankOnLand]->ActiveSelf();
        r.Set(levelKey, "level", 0, owned, Count(owned, "tank owned", "tanks owned"));
    } else if (r.Get(levelKey, AbsentValue(kLevelKey, rules)) < 0) {
        r.Set(levelKey, "level", 0, 0, "");
    }
    const int startCoins = AbsentValue(kCoinsKey, rules);
    if (r.Get(coinsKey, startCoins) < 0) r.Set(coinsKey, "coins", startCoins, 0, "");

    const int boats = rules.offers.stationBoats;
    if (boats > 0 && r.Has(boatKey)) {
        int stored = r.Get(boatKey, 0);
        if (stored < 0 || stored >= boats)
            r.Set(boatKey, "boat", 0, std::clamp(stored, 0, boats - 1),
                  Count(boats, "boat", "boats") + " to choose from");
    }
    // A save from before the boat was kept, or one that lost it, may hold the load of any boat.
    int design = rules.economy.designedCapacity;
    int limit = LargestBoat(rules);
    int carried = RepairCarried(r, fm, rules, limit);

    DeliveryRecords delivery;
    if (rules.offers.deliveryBoat && fm) delivery = RepairDelivery(r, rules, limit);
    RepairLand(r, rules, delivery, tankOnLandBought);
    // More than the designed boat carries was netted with a boat from the station.
    if (boats > 0 && !r.Has(boatKey) &&
        (carried > design || delivery.cargo > design || delivery.cargo + delivery.ashore > 2LL * design))
        r.Fill(boatKey, "boat", boats - 1);

    if (fm) {
        const int holds = rules.economy.tankCapacity;
        for (size_t i = 0; i < KeyEntries(kTankFishKey, rules); ++i) {
            std::string key = KeyText(kTankFishKey, i);
            int stored = r.Get(key, AbsentValue(kTankFishKey, rules, i));
            if (stored < 0 || stored > holds)
                r.Set(key, "tank " + std::to_string(i) + " fish", 0, std::clamp(stored, 0, holds),
                      "a tank holds " + std::to_string(holds));
        }
        RepairRare(r, rules);
    }
    if (rules.offers.cashier) RepairCashier(r, rules);
    // The stamp counts seconds from 2025: below that no game ever wrote it.
    if (const std::string seen = kLastSeenKey.key; r.Has(seen) && r.Get(seen, 0) < 0)
        r.Set(seen, "last seen", 0, 0, "");
    return r.Line();
}

void RepairSaveOnce(Scene& scene) {
    GameManager* gm = scene.Instance<GameManager>();
    if (!gm || gm->saveChecked) return;
    // Before anything restores over the design: the prices and the carried limit as designed.
    gm->designRules = ReadRules(scene);
    gm->saveChecked = true;
    std::string line = RepairSave(scene);
    if (Notices* notices = scene.TryService<Notices>(); notices && !line.empty()) notices->Tell(line);
    // The time away is sold from the repaired save, before any behaviour restores from it.
    for (ScenePart* part : FindParts(scene)) part->AfterRepair();
}

}  // namespace netful
