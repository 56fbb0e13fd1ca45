#pragma once
// Every key the game stores, once: the key text, what it holds, what an absent key reads as and
// how the launch repair brings a value play could not have left back into line. The key texts
// are those of the first saves, so an old save reads unchanged.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

// An indexed key is its base text followed by the decimal index, with no separator and no
// leading zeros ("tankFishCountsKey12").
enum class KeyShape { One, PerSpecies, PerTank };

// Whose a key is: each map's own progress, or the game's across maps (the wallet, the launches,
// the map the player is on, the switches, the clock). The first map's keys are the texts below;
// another map's own keys carry its prefix ("map1.tankStatusKey0").
enum class KeyScope { Map, Game };

// What an absent key reads as.
enum class Absent {
    Zero,
    StartCoins,
    DesignTankPrice,
    DesignLandPrice,
    DesignDeliveryPrice,
    DesignCashierPrice,
    NoBoat
};

struct SaveKey {
    const char* key;
    KeyShape shape;
    const char* holds;
    Absent absent;
    const char* repair;  // "" when any value is sound
    KeyScope scope = KeyScope::Map;
};

inline constexpr SaveKey kLevelKey{"playerLevelKey", KeyShape::One, "the player's level: tanks bought",
                                   Absent::Zero, "the tanks owned"};
inline constexpr SaveKey kCoinsKey{"coinAmountKey", KeyShape::One, "coins", Absent::StartCoins,
                                   "below 0 reads as 0", KeyScope::Game};
inline constexpr SaveKey kCarriedKey{
    "playerCurrentItemkey", KeyShape::One, "fish carried", Absent::Zero,
    "the smallest of itself, the species' sum and the boat's limit; lost, the species' sum"};
inline constexpr SaveKey kLandBoughtKey{
    "landExpandStatuskey", KeyShape::One, "1 once the land is paid", Absent::Zero,
    "1 when a paid price, tank 2 off the first map or the delivery boat proves it; else only 1 is paid"};
inline constexpr SaveKey kLandPriceKey{
    "expandPriceKey", KeyShape::One, "coins still due on the land", Absent::DesignLandPrice,
    "paid: 0 to the design price; else 1 to the design price, or the design price"};
inline constexpr SaveKey kLaunchesKey{"sessioncountkey", KeyShape::One, "launches, this one included",
                                      Absent::Zero,
                                      "below 0, or lost while tank prices are stored, reads as 1", KeyScope::Game};
inline constexpr SaveKey kBoatKey{
    "boatIndexKey", KeyShape::One, "the boat chosen at the station", Absent::NoBoat,
    "one of the station's boats; lost with a load past the designed boat, the last"};
inline constexpr SaveKey kDeliveryPriceKey{
    "deliveryBoatPriceKey", KeyShape::One, "coins still due on the delivery boat",
    Absent::DesignDeliveryPrice, "bought: 0 to the design price; else 1 to the design price"};
inline constexpr SaveKey kDeliveryBoughtKey{
    "deliveryBoatBoughtKey", KeyShape::One, "1 once the delivery boat is bought", Absent::Zero,
    "1 when it holds fish or its price is paid; else only 1 is bought"};
inline constexpr SaveKey kSoundOffKey{"soundOffKey", KeyShape::One, "1 once the sound is switched off",
                                      Absent::Zero, "", KeyScope::Game};
inline constexpr SaveKey kVibrationOffKey{"vibrationOffKey", KeyShape::One,
                                          "1 once vibration is switched off", Absent::Zero, "", KeyScope::Game};
inline constexpr SaveKey kTankBoughtKey{
    "tankStatusKey", KeyShape::PerTank, "1 once the tank is bought", Absent::Zero,
    "bought in order: a status lost before a bought tank is 1, one past a "
    "tank not bought is 0"};
inline constexpr SaveKey kTankPriceKey{"tankPriceKey", KeyShape::PerTank, "coins still due on the tank",
                                       Absent::DesignTankPrice,
                                       "bought: at least 0; else 1 to the design price, or the design price"};
inline constexpr SaveKey kSpeciesCarriedKey{"playerFishCountsKey", KeyShape::PerSpecies,
                                            "fish of the species carried", Absent::Zero,
                                            "at least 0; the last species give up what the load lacks"};
inline constexpr SaveKey kRareCarriedKey{"playerRareFishCountsKey", KeyShape::PerSpecies,
                                         "of those, rare ones", Absent::Zero, "0 to the species' carried"};
inline constexpr SaveKey kTankFishKey{"tankFishCountsKey", KeyShape::PerSpecies, "fish in the species' tank",
                                      Absent::Zero, "0 to the tank's capacity"};
inline constexpr SaveKey kTankRareKey{"tankRareFishCountsKey", KeyShape::PerSpecies, "of those, rare ones",
                                      Absent::Zero, "0 to the tank's fish"};
inline constexpr SaveKey kCaughtKey{"caughtCountsKey", KeyShape::PerSpecies,
                                    "fish of the species ever caught", Absent::Zero, "at least 0"};
inline constexpr SaveKey kRareCaughtKey{"rareCaughtCountsKey", KeyShape::PerSpecies,
                                        "of its rare form ever caught", Absent::Zero, "at least 0"};
inline constexpr SaveKey kSoldKey{"soldCountsKey", KeyShape::PerSpecies, "fish of the species ever sold",
                                  Absent::Zero, "at least 0"};
inline constexpr SaveKey kRareSoldKey{"rareSoldCountsKey", KeyShape::PerSpecies, "of its rare form ever sold",
                                      Absent::Zero, "at least 0"};
inline constexpr SaveKey kCargoKey{"deliveryCargoKey", KeyShape::PerSpecies,
                                   "fish aboard the delivery boat, on the way to the dock", Absent::Zero,
                                   "at least 0; one load in all"};
inline constexpr SaveKey kAshoreKey{"deliveryAshoreKey", KeyShape::PerSpecies,
                                    "fish it put on the trolley, still there", Absent::Zero,
                                    "at least 0; with the cargo, two loads in all"};
inline constexpr SaveKey kCashierHiredKey{"cashierHiredKey", KeyShape::One, "1 once the cashier is hired",
                                          Absent::Zero, "1 when its price is paid; else only 1 is hired"};
inline constexpr SaveKey kCashierPriceKey{"cashierPriceKey", KeyShape::One, "coins still due on the cashier",
                                          Absent::DesignCashierPrice,
                                          "hired: 0; else 1 to the design price, or the design price"};
inline constexpr SaveKey kLastSeenKey{"lastSeenTimeKey", KeyShape::One,
                                      "the machine's clock at the last save, seconds from 2025", Absent::Zero,
                                      "below 0 reads as 0", KeyScope::Game};

inline constexpr SaveKey kMapKey{"mapIDkey", KeyShape::One,
                                 "the map the player is on: 0 the island, 1 the lagoon", Absent::Zero,
                                 "one of the game's maps; else 0", KeyScope::Game};

// The whole table, in the order above.
const std::vector<SaveKey>& SaveSchema();

// The stored text of entry i of `key` ("tankPriceKey" + 3 = "tankPriceKey3"); `i` is ignored for
// a key of one value.
std::string KeyText(const SaveKey& key, size_t i = 0);
// How many values the key holds under these rules.
size_t KeyEntries(const SaveKey& key, const Rules& rules);
// What an absent entry i reads as.
int AbsentValue(const SaveKey& key, const Rules& rules, size_t i = 0);
// Every key text the game may store under these rules, in schema order.
std::vector<std::string> StoredKeys(const Rules& rules);
// The schema key that `text` is an entry of, or null: the whole key, or the base of an indexed
// key followed by a decimal index with no leading zeros, either of them a map's own key under
// that map's prefix. `map`, when given, says which map's (0 for no prefix).
const SaveKey* SchemaKeyOf(const std::string& text, int* map = nullptr);
// The text a key of the map's view is stored under: a map's own key, on a map other than the
// first, behind the map's prefix; every other text as it is.
std::string StoredText(std::string_view text, int map);

// Reads a game from a save through `get(key, absent)`, absent keys as the schema says; values
// are taken as stored (the invariants say what is wrong with them).
using SaveLookup = std::function<int(const std::string& key, int absent)>;
GameState StateFromSave(const SaveLookup& get, const Rules& rules);
// Every stored value of a game, key text and value, in schema order. The sound switches are
// not part of the game and are left out, and so is the boat while none is chosen, and the
// cashier on an island without one.
std::vector<std::pair<std::string, int>> SaveValues(const GameState& state, const Rules& rules);

}  // namespace netful
