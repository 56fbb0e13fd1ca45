/*
 * Turns a game state into stored key and value pairs and back, with one table of keys deciding the
 * texts, the entry counts and the values of absent keys. KeyEntries and KeyText expand a key into
 * its entries, and AbsentValue supplies what a missing one reads as. StateFromSave and SaveValues
 * work with texts that carry no map prefix; StoredText adds the prefix and SchemaKeyOf takes it
 * off again.
 */
#include "rules/SaveSchema.h"

#include <cstring>
#include <string>
#include <utility>

namespace netful {

const std::vector<SaveKey>& SaveSchema() {
    // Built on the first call and kept for the whole run, so the pointers BaseKeyOf hands out stay
    // good. They point at copies in this table, not at the header's constants, so compare key
    // texts rather than addresses. A key left out of this list is not recognised by SchemaKeyOf
    // and gets no map prefix from StoredText.
    static const std::vector<SaveKey> kSchema{
        kLevelKey,        kCoinsKey,      kCarriedKey,       kLandBoughtKey,     kLandPriceKey,
        kLaunchesKey,     kBoatKey,       kDeliveryPriceKey, kDeliveryBoughtKey, kSoundOffKey,
        kVibrationOffKey, kTankBoughtKey, kTankPriceKey,     kSpeciesCarriedKey, kRareCarriedKey,
        kTankFishKey,     kTankRareKey,   kCaughtKey,        kRareCaughtKey,     kSoldKey,
        kRareSoldKey,     kCargoKey,      kAshoreKey,        kCashierHiredKey,   kCashierPriceKey,
        kLastSeenKey,     kMapKey};
    return kSchema;
}

std::string KeyText(const SaveKey& key, size_t i) {
    return key.shape == KeyShape::One ? std::string(key.key) : key.key + std::to_string(i);
}

size_t KeyEntries(const SaveKey& key, const Rules& rules) {
    switch (key.shape) {
        case KeyShape::One:
            return 1;
        case KeyShape::PerSpecies:
            return rules.species.Count();
        case KeyShape::PerTank:
            return rules.economy.tankPrices.size();
    }
    return 0;
}

int AbsentValue(const SaveKey& key, const Rules& rules, size_t i) {
    const Economy& e = rules.economy;
    switch (key.absent) {
        case Absent::Zero:
            return 0;
        case Absent::StartCoins:
            return e.startCoins;
        case Absent::DesignTankPrice:
            // The one case that uses i, since each tank has its own design price; an index past
            // the prices reads as 0.
            return i < e.tankPrices.size() ? e.tankPrices[i] : 0;
        case Absent::DesignLandPrice:
            return e.landPrice;
        case Absent::DesignDeliveryPrice:
            return e.deliveryBoatPrice;
        case Absent::DesignCashierPrice:
            return e.cashierPrice;
        case Absent::NoBoat:
            return -1;
    }
    return 0;
}

std::vector<std::string> StoredKeys(const Rules& rules) {
    std::vector<std::string> keys;
    for (const SaveKey& key : SaveSchema())
        for (size_t i = 0; i < KeyEntries(key, rules); ++i) keys.push_back(KeyText(key, i));
    return keys;
}

namespace {

// The map whose prefix ("map12.") `text` starts with, and the rest; map 0 and the whole text
// when it has none.
std::pair<int, std::string> Unprefixed(const std::string& text) {
    if (text.compare(0, 3, "map") != 0) return {0, text};
    // A text such as "mapIDkey" also starts with "map"; having no dot, it is kept whole as a key
    // of map 0.
    size_t dot = text.find('.', 3);
    // A dot at 3 means no digits, and one past 12 means more than 9 of them. Nine digits fit an
    // int, so std::stoi below cannot go out of range.
    if (dot == std::string::npos || dot == 3 || dot > 12) return {0, text};
    std::string digits = text.substr(3, dot - 3);
    // A leading zero is refused, so "map0." and "map01." are not prefixes and each map has one
    // spelling. "map12.tankPriceKey3" gives 12 and "tankPriceKey3".
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') return {0, text};
    return {std::stoi(digits), text.substr(dot + 1)};
}

const SaveKey* BaseKeyOf(const std::string& text) {
    for (const SaveKey& key : SaveSchema()) {
        if (key.shape == KeyShape::One) {
            if (text == key.key) return &key;
            continue;
        }
        const size_t base = std::strlen(key.key);
        // A bare base with no index is not an entry, so it is passed over here, which also keeps
        // digits from being empty below.
        if (text.size() <= base || text.compare(0, base, key.key) != 0) continue;
        std::string digits = text.substr(base);
        bool decimal = digits.find_first_not_of("0123456789") == std::string::npos;
        // "tankPriceKey0" and "tankPriceKey10" match, "tankPriceKey03" does not. The index is not
        // held against the number of species or tanks, as no rules are at hand here.
        if (decimal && (digits.size() == 1 || digits[0] != '0')) return &key;
    }
    return nullptr;
}

}  // namespace

const SaveKey* SchemaKeyOf(const std::string& text, int* map) {
    auto [m, base] = Unprefixed(text);
    const SaveKey* key = BaseKeyOf(base);
    // Only a map's own keys are kept per map; the first map's carry no prefix.
    if (key && m > 0 && key->scope != KeyScope::Map) key = nullptr;
    // A text that is no key reports map 0, even with a prefix: "map1.coinAmountKey" gives null and
    // 0, as the coins belong to the whole game.
    if (map) *map = key ? m : 0;
    return key;
}

std::string StoredText(std::string_view text, int map) {
    std::string t(text);
    if (map <= 0) return t;
    // A text that already has a prefix matches no base key, so it comes back as it is and is never
    // prefixed twice.
    const SaveKey* key = BaseKeyOf(t);
    return key && key->scope == KeyScope::Map ? "map" + std::to_string(map) + "." + t : t;
}

namespace {

std::vector<int> Table(const SaveLookup& get, const SaveKey& key, const Rules& rules) {
    std::vector<int> table(KeyEntries(key, rules));
    for (size_t i = 0; i < table.size(); ++i) table[i] = get(KeyText(key, i), AbsentValue(key, rules, i));
    return table;
}

int One(const SaveLookup& get, const SaveKey& key, const Rules& rules) {
    return get(key.key, AbsentValue(key, rules));
}

}  // namespace

// The stored level and carried total are not read: both follow from the tanks bought and the
// species' counts. Flags count as set only at exactly 1, so a stored 2 reads as not bought.
GameState StateFromSave(const SaveLookup& get, const Rules& rules) {
    GameState s;
    s.wallet.coins = One(get, kCoinsKey, rules);
    s.load = Load::FromCounts(Table(get, kSpeciesCarriedKey, rules), Table(get, kRareCarriedKey, rules));
    std::vector<int> bought = Table(get, kTankBoughtKey, rules), prices = Table(get, kTankPriceKey, rules);
    std::vector<int> fish = Table(get, kTankFishKey, rules), rare = Table(get, kTankRareKey, rules);
    // Bought flags and prices are both sized by the tank prices, so they share an index. The fish
    // tables are sized by species, and a tank past their end starts with 0 fish.
    for (size_t t = 0; t < bought.size(); ++t)
        s.tanks.list.push_back(
            Tank{bought[t] == 1, prices[t], t < fish.size() ? fish[t] : 0, t < rare.size() ? rare[t] : 0});
    s.land = Land{One(get, kLandBoughtKey, rules) == 1, One(get, kLandPriceKey, rules)};
    int boat = One(get, kBoatKey, rules);
    // A stored boat the rules do not list becomes -1, the same as no boat chosen.
    s.fleet.chosen = boat >= 0 && static_cast<size_t>(boat) < rules.economy.boats.size() ? boat : -1;
    s.collection = Collection{Table(get, kCaughtKey, rules), Table(get, kRareCaughtKey, rules),
                              Table(get, kSoldKey, rules), Table(get, kRareSoldKey, rules)};
    s.delivery = Delivery{One(get, kDeliveryBoughtKey, rules) == 1, One(get, kDeliveryPriceKey, rules),
                          Table(get, kCargoKey, rules), Table(get, kAshoreKey, rules)};
    s.launches = One(get, kLaunchesKey, rules);
    s.cashier = CashierHire{One(get, kCashierHiredKey, rules) == 1, One(get, kCashierPriceKey, rules)};
    s.map = One(get, kMapKey, rules);
    return s;
}

std::vector<std::pair<std::string, int>> SaveValues(const GameState& s, const Rules& rules) {
    std::vector<std::pair<std::string, int>> out;
    auto one = [&](const SaveKey& key, int value) { out.emplace_back(key.key, value); };
    // The rules set how many entries are written, not the state's own tables, so a short table
    // still gives a value for each expected key.
    auto table = [&](const SaveKey& key, auto value) {
        for (size_t i = 0; i < KeyEntries(key, rules); ++i) out.emplace_back(KeyText(key, i), value(i));
    };
    // The returned lambda refers to the state's table itself, not to a copy; that holds because
    // table() calls it at once, while s is alive.
    auto at = [](const std::vector<int>& v) { return [&v](size_t i) { return i < v.size() ? v[i] : 0; }; };
    // Null when the state has fewer tanks than the rules; the tank tables below then write 0.
    auto tank = [&](size_t i) -> const Tank* { return i < s.tanks.list.size() ? &s.tanks.list[i] : nullptr; };
    one(kLevelKey, s.tanks.Owned());
    one(kCoinsKey, s.wallet.coins);
    one(kCarriedKey, s.load.Carried());
    one(kLandBoughtKey, s.land.bought ? 1 : 0);
    one(kLandPriceKey, s.land.price);
    one(kLaunchesKey, s.launches);
    // No boat chosen is no key: a stored boat is the one a relaunch sails.
    if (s.fleet.chosen >= 0) one(kBoatKey, s.fleet.chosen);
    one(kDeliveryPriceKey, s.delivery.price);
    one(kDeliveryBoughtKey, s.delivery.bought ? 1 : 0);
    table(kTankBoughtKey, [&](size_t i) { return tank(i) && tank(i)->bought ? 1 : 0; });
    table(kTankPriceKey, [&](size_t i) { return tank(i) ? tank(i)->price : 0; });
    table(kSpeciesCarriedKey, [&](size_t i) { return s.load.Of(i); });
    table(kRareCarriedKey, [&](size_t i) { return s.load.RareOf(i); });
    table(kTankFishKey, [&](size_t i) { return tank(i) ? tank(i)->fish : 0; });
    table(kTankRareKey, [&](size_t i) { return tank(i) ? tank(i)->rareFish : 0; });
    table(kCaughtKey, at(s.collection.caught));
    table(kRareCaughtKey, at(s.collection.rareCaught));
    table(kSoldKey, at(s.collection.sold));
    table(kRareSoldKey, at(s.collection.rareSold));
    table(kCargoKey, at(s.delivery.cargo));
    table(kAshoreKey, at(s.delivery.ashore));
    one(kMapKey, s.map);
    // The cashier's keys belong to an island that has one.
    if (rules.offers.cashier) {
        one(kCashierHiredKey, s.cashier.hired ? 1 : 0);
        one(kCashierPriceKey, s.cashier.price);
    }
    return out;
}

}  // namespace netful
