// Saves that play could not have left, on the shipped island: each is brought to the nearest one
// it could, written back once, told in one line, and the invariants hold from the first frame.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "boat/ShipUpgrade.h"
#include "engine/runtime/SceneFixture.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "state/SaveRepair.h"
#include "tools/InvariantCheck.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

// The island's design values the repairs follow, read from the scene itself.
struct Design {
    // The expected values come from here, so most changes to the island's balance need no change
    // in the cases; some repair lines still name numbers such as 12 and 50.
    int capacity = 0, tankCapacity = 0, boats = 0, landPrice = 0;
    std::vector<int> prices;
};

// Call it after the load but before a test stores its bad values and steps, so that prices and
// limits are the scene's own and not ones taken from the save.
Design ReadDesign(Scene& scene) {
    Design d;
    d.capacity = scene.Instance<GameManager>()->playerCapacity;
    d.landPrice = scene.Instance<GameManager>()->expandPrice;
    d.tankCapacity = scene.Instance<FishManager>()->tankCapacity;
    d.boats = static_cast<int>(scene.Instance<ShipUpgrade>()->boatObjects.size());
    d.prices = scene.Instance<LevelManager>()->tankPrice;
    return d;
}

using Store = std::map<std::string, int>;

struct Case {
    const char* name;
    Store stored;
    std::function<Store(const Design&)> repaired;  // keys and the values they must hold after
    const char* told;                              // part of the repair line; "" for none
};

const Case kImpossible[] = {
    {"a sound save",
     {{"playerLevelKey", 1}, {"tankStatusKey0", 1}, {"coinAmountKey", 70}},
     [](const Design&) {
         return Store{{"playerLevelKey", 1}, {"coinAmountKey", 70}};
     },
     ""},
    {"a level above the tanks owned",
     {{"playerLevelKey", 999}, {"tankStatusKey0", 1}},
     [](const Design&) {
         return Store{{"playerLevelKey", 1}, {"tankStatusKey0", 1}};
     },
     "the save was repaired: level 999 -> 1 (one tank owned)"},
    {"tanks owned but no level",
     {{"tankStatusKey0", 1}, {"tankStatusKey1", 1}},
     [](const Design&) {
         return Store{{"playerLevelKey", 2}};
     },
     "level 0 -> 2 (two tanks owned)"},
    {"a tank status that means nothing",
     {{"playerLevelKey", 1}, {"tankStatusKey0", 7}},
     [](const Design&) {
         return Store{{"playerLevelKey", 0}, {"tankStatusKey0", 0}};
     },
     "tank 0 status 7 -> 0 (only 1 is bought)"},
    // Tanks are bought in order: a later one bought past one that is not cannot be.
    {"a tank bought out of turn",
     {{"playerLevelKey", 2}, {"tankStatusKey0", 1}, {"tankStatusKey1", 0}, {"tankStatusKey2", 1}},
     [](const Design&) {
         return Store{{"playerLevelKey", 1}, {"tankStatusKey2", 0}};
     },
     "tank 2 status 1 -> 0 (tank 1 is not bought)"},
    // Every purchase writes every tank's status, so one missing before a bought tank was lost
    // to damage, and was bought: the later one could not have been otherwise.
    {"a status lost before a bought tank",
     {{"playerLevelKey", 3}, {"tankStatusKey0", 1}, {"tankStatusKey2", 1}},
     [](const Design&) {
         return Store{{"playerLevelKey", 3}, {"tankStatusKey1", 1}, {"tankStatusKey2", 1}};
     },
     "tank 1 status missing -> 1"},
    {"a boat past the last",
     {{"boatIndexKey", 99}},
     [](const Design& d) {
         return Store{{"boatIndexKey", d.boats - 1}};
     },
     "boat 99 -> 2"},
    {"a boat below the first",
     {{"boatIndexKey", -7}},
     [](const Design&) {
         return Store{{"boatIndexKey", 0}};
     },
     "boat -7 -> 0"},
    // A price play never leaves gives nothing away: the design price holds.
    {"a negative land price",
     {{"expandPriceKey", -20}},
     [](const Design& d) {
         return Store{{"expandPriceKey", d.landPrice}};
     },
     "land price -20 -> "},
    {"a land price above the design",
     {{"expandPriceKey", INT_MAX}},
     [](const Design& d) {
         return Store{{"expandPriceKey", d.landPrice}};
     },
     "land price 2147483647 -> "},
    {"a land status that means nothing",
     {{"landExpandStatuskey", 3}},
     [](const Design&) {
         return Store{{"landExpandStatuskey", 0}};
     },
     "land status 3 -> 0"},
    {"tank prices out of range",
     {{"sessioncountkey", 4}, {"tankPriceKey0", -5}, {"tankPriceKey1", 0}, {"tankPriceKey2", INT_MAX}},
     [](const Design& d) {
         return Store{
             {"tankPriceKey0", d.prices[0]}, {"tankPriceKey1", d.prices[1]}, {"tankPriceKey2", d.prices[2]}};
     },
     "tank 0 price -5 -> "},
    {"negative coins",
     {{"coinAmountKey", -1}},
     [](const Design&) {
         return Store{{"coinAmountKey", 0}};
     },
     "coins -1 -> 0"},
    {"coins at the top of the range",
     {{"coinAmountKey", INT_MAX}},
     [](const Design&) {
         return Store{{"coinAmountKey", INT_MAX}};
     },
     ""},
    // The load is the smallest of the carried count, the kinds' sum and the boat's limit.
    {"a load past the boat",
     {{"playerCurrentItemkey", 1000000000},
      {"playerFishCountsKey0", 600000000},
      {"playerFishCountsKey1", 400000000}},
     [](const Design&) {
         return Store{{"playerCurrentItemkey", kUpgradedBoatCapacity},
                      {"playerFishCountsKey0", kUpgradedBoatCapacity},
                      {"playerFishCountsKey1", 0}};
     },
     "carried 1000000000 -> 50 (the boat carries 50)"},
    {"a bigger boat carries more",
     {{"boatIndexKey", 2}, {"playerCurrentItemkey", 80}, {"playerFishCountsKey3", 80}},
     [](const Design&) {
         return Store{{"playerCurrentItemkey", kUpgradedBoatCapacity},
                      {"playerFishCountsKey3", kUpgradedBoatCapacity}};
     },
     "carried 80 -> 50"},
    {"kinds that do not add up to the load",
     {{"playerCurrentItemkey", 5}, {"playerFishCountsKey0", 2}, {"playerFishCountsKey2", -3}},
     [](const Design&) {
         return Store{{"playerCurrentItemkey", 2}, {"playerFishCountsKey0", 2}, {"playerFishCountsKey2", 0}};
     },
     "carried species 2 -3 -> 0"},
    {"fish carried of no kind",
     {{"playerCurrentItemkey", 3}},
     [](const Design&) {
         return Store{{"playerCurrentItemkey", 0}};
     },
     "carried 3 -> 0"},
    {"tanks past their capacity",
     {{"tankFishCountsKey0", 1000000000}, {"tankFishCountsKey1", -2}},
     [](const Design& d) {
         return Store{{"tankFishCountsKey0", d.tankCapacity}, {"tankFishCountsKey1", 0}};
     },
     "tank 0 fish 1000000000 -> "},
    {"a delivery cargo past one load",
     {{"deliveryCargoKey0", 900}, {"deliveryCargoKey1", 5}},
     [](const Design&) {
         return Store{{"deliveryCargoKey0", kUpgradedBoatCapacity}, {"deliveryCargoKey1", 0}};
     },
     "delivery cargo 0 900 -> 50"},
    {"fewer than no fish delivered",
     {{"deliveryAshoreKey2", -6}},
     [](const Design&) {
         return Store{{"deliveryAshoreKey2", 0}};
     },
     "delivered fish 2 -6 -> 0"},
    {"a cashier status that means nothing",
     {{"playerLevelKey", 2}, {"tankStatusKey0", 1}, {"tankStatusKey1", 1}, {"cashierHiredKey", 5}},
     [](const Design&) {
         return Store{{"cashierHiredKey", 0}};
     },
     "cashier status 5 -> 0 (1 is hired)"},
    {"a cashier paid for but not hired",
     {{"playerLevelKey", 2}, {"tankStatusKey0", 1}, {"tankStatusKey1", 1}, {"cashierPriceKey", 0}},
     [](const Design&) {
         return Store{{"cashierHiredKey", 1}, {"cashierPriceKey", 0}};
     },
     "cashier status 0 -> 1 (its price is paid)"},
    {"a cashier price past its design",
     {{"cashierPriceKey", 90000}},
     [](const Design&) {
         return Store{{"cashierPriceKey", 1500}};
     },
     "cashier price 90000 -> 1500 (the design price is 1500)"},
    {"a stamp before any game wrote one",
     {{"lastSeenTimeKey", -30}},
     [](const Design&) {
         return Store{{"lastSeenTimeKey", 0}};
     },
     "last seen -30 -> 0"},
    {"a negative launch count",
     {{"sessioncountkey", -4}},
     [](const Design&) {
         return Store{{"sessioncountkey", 2}};
     },
     "launches -4 -> 1"},
};

// One launch of the island on the case's save, then a second one that finds it sound.
void ExpectRepaired(const Case& c) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    Design design = ReadDesign(fx.GetScene());
    ASSERT_EQ(design.boats, 3) << "the cases name the island's three boats";
    for (const auto& [key, value] : c.stored) fx.Prefs().SetInt(key, value);
    std::vector<Violation> faults;
    InvariantCheck check([&](const Violation& v) { faults.push_back(v); });
    fx.Step();
    check.AfterFrame(fx.GetScene());
    fx.Step();
    check.AfterFrame(fx.GetScene());

    for (const auto& [key, value] : c.repaired(design)) EXPECT_EQ(fx.Prefs().GetInt(key, -999), value) << key;
    EXPECT_TRUE(faults.empty()) << faults[0].message;
    const std::vector<std::string>& told = fx.GetRuntime().GetNotices().Told();
    size_t repairs = 0;
    for (const std::string& line : told) repairs += line.rfind("the save was repaired: ", 0) == 0;
    if (std::string(c.told).empty()) {
        EXPECT_EQ(repairs, 0u) << told[0];
    } else {
        ASSERT_EQ(repairs, 1u);
        EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find('\n'), std::string::npos);
    }
    // Written back: the next launch finds the save sound.
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    EXPECT_EQ(fx.GetRuntime().GetNotices().Told().size(), told.size());
}

TEST(SaveRepair, EachImpossibleValueIsBroughtToTheNearestPossibleOneAndWrittenBackOnce) {
    for (const Case& c : kImpossible) {
        SCOPED_TRACE(c.name);
        ExpectRepaired(c);
    }
}

// One lost key is read back from what the rest of the save proves, never thrown away with what
// it stood for.
const Case kProven[] = {
    {"a land lost with the delivery boat bought",
     {{"deliveryBoatBoughtKey", 1}, {"deliveryBoatPriceKey", 0}},
     [](const Design&) {
         return Store{{"landExpandStatuskey", 1}, {"deliveryBoatBoughtKey", 1}};
     },
     "land status 0 -> 1 (the delivery boat is bought)"},
    {"a land lost with the delivery boat paid toward",
     {{"deliveryBoatPriceKey", 700}},
     [](const Design&) {
         return Store{{"landExpandStatuskey", 1}, {"deliveryBoatPriceKey", 700}};
     },
     "(the delivery boat is paid toward)"},
    {"a land lost with its last coin paid",
     {{"expandPriceKey", 0}},
     [](const Design&) {
         return Store{{"landExpandStatuskey", 1}, {"expandPriceKey", 0}};
     },
     "(its price is paid)"},
    {"a delivery boat lost with its cargo",
     {{"landExpandStatuskey", 1}, {"deliveryCargoKey1", 6}},
     [](const Design&) {
         return Store{{"deliveryBoatBoughtKey", 1}, {"deliveryCargoKey1", 6}};
     },
     "delivery boat status 0 -> 1 (it holds fish)"},
    {"delivered fish past two loads of the designed boat, with the boat lost",
     {{"landExpandStatuskey", 1}, {"deliveryBoatBoughtKey", 1}, {"deliveryAshoreKey0", 36}},
     [](const Design& d) {
         return Store{{"deliveryAshoreKey0", 36}, {"boatIndexKey", d.boats - 1}};
     },
     "boat missing -> 2"},
    {"the carried count lost",
     {{"playerFishCountsKey0", 3}, {"playerFishCountsKey2", 4}},
     [](const Design&) {
         return Store{{"playerCurrentItemkey", 7}, {"playerFishCountsKey0", 3}, {"playerFishCountsKey2", 4}};
     },
     "carried missing -> 7"},
    // Written before the boat was kept: the largest boat, not the first, carried the load.
    {"a full load of a bigger boat, with no boat",
     {{"playerCurrentItemkey", 50}, {"playerFishCountsKey1", 50}},
     [](const Design& d) {
         return Store{
             {"playerCurrentItemkey", 50}, {"playerFishCountsKey1", 50}, {"boatIndexKey", d.boats - 1}};
     },
     "the save was repaired: boat missing -> 2"},
};

TEST(SaveRepair, AValueLostOnItsOwnIsReadFromWhatTheRestOfTheSaveProves) {
    for (const Case& c : kProven) {
        SCOPED_TRACE(c.name);
        ExpectRepaired(c);
    }
}

// Off the first map no bought tank puts the next on sale: the third tank shows only on the paid
// land.
TEST(SaveRepair, OffTheFirstMapALandLostWithTheThirdTankBoughtIsPaid) {
    std::ifstream in(kIsland);
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string map = "\"mapID\": 0";
    size_t at = scene.find(map);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, map.size(), "\"mapID\": 1");
    const std::string inTurn = "\"tanksInTurn\": true";
    at = scene.find(inTurn);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, inTurn.size(), "\"tanksInTurn\": false");
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.LoadText(scene)) << fx.Error();
    // The map keeps its own progress behind its prefix.
    for (const char* key : {"map1.tankStatusKey0", "map1.tankStatusKey1", "map1.tankStatusKey2"})
        fx.Prefs().SetInt(key, 1);
    fx.Prefs().SetInt("map1.playerLevelKey", 3);
    EXPECT_EQ(RepairSave(fx.GetScene()),
              "the save was repaired: land status 0 -> 1 (tank 2 on it is bought)");
    EXPECT_EQ(fx.Prefs().GetInt("map1.landExpandStatuskey", 0), 1);
    EXPECT_FALSE(fx.Prefs().HasKey("landExpandStatuskey")) << "the first map's land is its own";
}

// A repaired save, played a moment and launched again, needs nothing more: the second repair
// neither tells nor writes anything.
TEST(SaveRepair, ARepairedSaveLaunchedAgainIsLeftAsItIs) {
    std::vector<Case> saves(std::begin(kImpossible), std::end(kImpossible));
    saves.insert(saves.end(), std::begin(kProven), std::end(kProven));
    saves.push_back({"a cargo at the top of the range", {{"deliveryCargoKey0", INT_MAX}}, nullptr, ""});
    saves.push_back({"a cargo at the top of the range, aboard a bigger boat",
                     {{"landExpandStatuskey", 1},
                      {"deliveryBoatBoughtKey", 1},
                      {"boatIndexKey", 2},
                      {"deliveryCargoKey0", INT_MAX}},
                     nullptr,
                     ""});
    // Put ashore, a full cargo on top of delivered fish must not make more than two loads.
    saves.push_back({"a cargo at the top of the range, with fish ashore",
                     {{"landExpandStatuskey", 1},
                      {"deliveryBoatBoughtKey", 1},
                      {"boatIndexKey", 2},
                      {"deliveryCargoKey0", INT_MAX},
                      {"deliveryAshoreKey1", 60}},
                     nullptr,
                     ""});
    saves.push_back(
        {"delivered fish at the top of the range",
         {{"landExpandStatuskey", 1}, {"deliveryBoatBoughtKey", 1}, {"deliveryAshoreKey3", INT_MAX}},
         nullptr,
         ""});
    for (const Case& c : saves) {
        SCOPED_TRACE(c.name);
        SceneFixture fx(RegisterGameTypes);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        for (const auto& [key, value] : c.stored) fx.Prefs().SetInt(key, value);
        fx.Run(10.0);  // long enough for the delivery boat to put a load ashore
        ASSERT_TRUE(fx.Restart()) << fx.Error();
        Store before(fx.Prefs().Values().begin(), fx.Prefs().Values().end());
        EXPECT_EQ(RepairSave(fx.GetScene()), "");
        Store after(fx.Prefs().Values().begin(), fx.Prefs().Values().end());
        EXPECT_EQ(after, before);
    }
}

// A save claiming billions of carried fish builds no more trolley fish than the boat carries.
TEST(SaveRepair, AHugeLoadBuildsAtMostTheCarriedLimitOfTrolleyFish) {
    // A launch without a save on the same island gives the object count to compare with.
    SceneFixture empty(RegisterGameTypes);
    ASSERT_TRUE(empty.Load(kIsland)) << empty.Error();
    empty.Run(0.5);
    SceneFixture huge(RegisterGameTypes);
    ASSERT_TRUE(huge.Load(kIsland)) << huge.Error();
    huge.Prefs().SetInt("playerCurrentItemkey", INT_MAX);
    // Four times INT_MAX is 8589934588, more than an int can hold, so the sum of the kinds must
    // not be taken in plain int arithmetic.
    for (int i = 0; i < 4; ++i) huge.Prefs().SetInt("playerFishCountsKey" + std::to_string(i), INT_MAX);
    for (int i = 0; i < 4; ++i) huge.Prefs().SetInt("tankFishCountsKey" + std::to_string(i), INT_MAX);
    huge.Run(0.5);
    GameManager* gm = huge.GetScene().Instance<GameManager>();
    EXPECT_EQ(gm->trolleyFishCount, gm->playerCapacity);
    EXPECT_EQ(gm->playerCurrentItem, gm->playerCapacity);
    // Each fish is a handful of objects: the whole launch adds no more than the limits' worth.
    int tankFish = 4 * huge.GetScene().Instance<FishManager>()->tankCapacity;
    // Allows ten objects for each fish that the trolley and the four tanks can hold. The bound
    // grows with the limits in the scene, not with the numbers in the save.
    size_t bound = 10 * static_cast<size_t>(gm->playerCapacity + tankFish);
    EXPECT_LT(huge.GetScene().ObjectCount(), empty.GetScene().ObjectCount() + bound);
}

}  // namespace
}  // namespace netful
