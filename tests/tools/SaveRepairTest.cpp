// Saves that play could not have left, on the shipped island: each is brought to the nearest one
// it could, written back once, told in one line, and the invariants hold from the first frame.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "boat/ShipUpgrade.h"
#include "engine/runtime/SceneFixture.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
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

TEST(SaveRepair, EachImpossibleValueIsBroughtToTheNearestPossibleOneAndWrittenBackOnce) {
    struct Case {
        const char* name;
        Store stored;
        // A function, because the expected values depend on a design that is known only once the
        // scene has loaded.
        std::function<Store(const Design&)> repaired;  // keys and the values they must hold after
        const char* told;                              // part of the repair line; "" for none
    } cases[] = {
        {"a sound save",
         {{"playerLevelKey", 1}, {"tankStatusKey0", 1}, {"coinAmountKey", 70}},
         [](const Design&) {
             return Store{{"playerLevelKey", 1}, {"coinAmountKey", 70}};
         },
         ""},
        {"a level above the tanks owned",
         {{"playerLevelKey", 999}, {"tankStatusKey0", 1}},
         [](const Design&) {
             // The tank statuses decide and the level follows them: one tank is marked as bought,
             // so 999 becomes 1.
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
             // The status is mended first and the level is counted from the result: 7 becomes 0,
             // no tank is left, and the level falls from 1 to 0.
             return Store{{"playerLevelKey", 0}, {"tankStatusKey0", 0}};
         },
         "tank 0 status 7 -> 0 (only 1 is bought)"},
        // Tanks are bought in order: a later one bought past one that is not cannot be.
        {"a tank bought out of turn",
         {{"playerLevelKey", 2}, {"tankStatusKey0", 1}, {"tankStatusKey1", 0}, {"tankStatusKey2", 1}},
         [](const Design&) {
             // Tank 1 holds a stored 0, so tank 2 cannot stand. One tank remains and the level
             // drops from 2 to 1.
             return Store{{"playerLevelKey", 1}, {"tankStatusKey2", 0}};
         },
         "tank 2 status 1 -> 0 (tank 1 is not bought)"},
        // Every purchase writes every tank's status, so one missing before a bought tank was lost
        // to damage, and was bought: the later one could not have been otherwise.
        {"a status lost before a bought tank",
         {{"playerLevelKey", 3}, {"tankStatusKey0", 1}, {"tankStatusKey2", 1}},
         [](const Design&) {
             // Unlike the case above, tank 1 has no stored status at all. It is filled in as
             // bought, which makes three tanks and leaves level 3 as it was.
             return Store{{"playerLevelKey", 3}, {"tankStatusKey1", 1}, {"tankStatusKey2", 1}};
         },
         "tank 1 status missing -> 1"},
        {"a boat past the last",
         {{"boatIndexKey", 99}},
         [](const Design& d) {
             // Three boats have the indexes 0 to 2, so 99 is brought down to 2.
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
             // The expected line stops at the arrow, since the price after it is whatever the
             // scene holds.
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
             // Negative, zero and far too high prices all go back to the design price of their own
             // tank; the line is searched only for the first.
             return Store{{"tankPriceKey0", d.prices[0]},
                          {"tankPriceKey1", d.prices[1]},
                          {"tankPriceKey2", d.prices[2]}};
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
             // The largest int is still a possible number of coins: it must stay, and no repair
             // may be told.
             return Store{{"coinAmountKey", INT_MAX}};
         },
         ""},
        // The load is the smallest of the carried count, the kinds' sum and the boat's limit.
        {"a load past the boat",
         {{"playerCurrentItemkey", 1000000000},
          {"playerFishCountsKey0", 600000000},
          {"playerFishCountsKey1", 400000000}},
         [](const Design& d) {
             // The kinds add up to the carried 1000000000, so only the boat's limit cuts the load.
             // The 12 places are given out in order of kind: kind 0 takes them all and kind 1 is
             // left with 0.
             return Store{{"playerCurrentItemkey", d.capacity},
                          {"playerFishCountsKey0", d.capacity},
                          {"playerFishCountsKey1", 0}};
         },
         "carried 1000000000 -> 12 (the boat carries 12)"},
        {"a bigger boat carries more",
         {{"boatIndexKey", 2}, {"playerCurrentItemkey", 80}, {"playerFishCountsKey3", 80}},
         [](const Design&) {
             // The limit depends on the boat in the same save. With boat 2 the smallest of 80
             // carried, 80 by kind and a limit of 50 is 50, not the first boat's 12.
             return Store{{"playerCurrentItemkey", kUpgradedBoatCapacity},
                          {"playerFishCountsKey3", kUpgradedBoatCapacity}};
         },
         "carried 80 -> 50"},
        {"kinds that do not add up to the load",
         {{"playerCurrentItemkey", 5}, {"playerFishCountsKey0", 2}, {"playerFishCountsKey2", -3}},
         [](const Design&) {
             // The negative kind becomes 0 before the sum is taken: 2 + 0 = 2, less than the
             // carried 5, so the load is 2.
             return Store{
                 {"playerCurrentItemkey", 2}, {"playerFishCountsKey0", 2}, {"playerFishCountsKey2", 0}};
         },
         "carried species 2 -3 -> 0"},
        {"fish carried of no kind",
         {{"playerCurrentItemkey", 3}},
         [](const Design&) {
             // No kind is stored, so the sum is 0 and the smallest of the three is 0.
             return Store{{"playerCurrentItemkey", 0}};
         },
         "carried 3 -> 0"},
        {"tanks past their capacity",
         {{"tankFishCountsKey0", 1000000000}, {"tankFishCountsKey1", -2}},
         [](const Design& d) {
             // Clamped at both ends: too many fish become the tank's capacity, fewer than none
             // become 0.
             return Store{{"tankFishCountsKey0", d.tankCapacity}, {"tankFishCountsKey1", 0}};
         },
         "tank 0 fish 1000000000 -> "},
        {"a delivery cargo past one load",
         {{"deliveryCargoKey0", 900}, {"deliveryCargoKey1", 5}},
         [](const Design& d) {
             // The limit holds for the whole cargo and not for each kind: the first 900 is cut to
             // 12 and uses up the load, so the 5 of the next kind become 0.
             return Store{{"deliveryCargoKey0", d.capacity}, {"deliveryCargoKey1", 0}};
         },
         "delivery cargo 0 900 -> 12"},
        {"fewer than no fish delivered",
         {{"deliveryAshoreKey2", -6}},
         [](const Design&) {
             return Store{{"deliveryAshoreKey2", 0}};
         },
         "delivered fish 2 -6 -> 0"},
        {"a negative launch count",
         {{"sessioncountkey", -4}},
         [](const Design&) {
             // The repair makes it 1, as the line tells, and this launch is counted on top, so the
             // store ends at 2.
             return Store{{"sessioncountkey", 2}};
         },
         "launches -4 -> 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so no stored value or notice carries over from the one
        // before.
        SceneFixture fx(RegisterGameTypes);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        Design design = ReadDesign(fx.GetScene());
        ASSERT_EQ(design.boats, 3) << "the cases name the island's three boats";
        // Stored after the load and before the first step, so the repair has to happen within that
        // step for the check below to pass.
        for (const auto& [key, value] : c.stored) fx.Prefs().SetInt(key, value);
        std::vector<Violation> faults;
        InvariantCheck check([&](const Violation& v) { faults.push_back(v); });
        fx.Step();
        check.AfterFrame(fx.GetScene());
        fx.Step();
        check.AfterFrame(fx.GetScene());

        // The fallback -999 is not an expected value in any case, so a key that is missing fails
        // instead of passing as a 0.
        for (const auto& [key, value] : c.repaired(design))
            EXPECT_EQ(fx.Prefs().GetInt(key, -999), value) << key;
        // The message is evaluated only on failure, when there is a first fault to read.
        EXPECT_TRUE(faults.empty()) << faults[0].message;
        const std::vector<std::string>& told = fx.GetRuntime().GetNotices().Told();
        size_t repairs = 0;
        // rfind from position 0 tests whether the line starts with the prefix; each match adds 1.
        for (const std::string& line : told) repairs += line.rfind("the save was repaired: ", 0) == 0;
        if (std::string(c.told).empty()) {
            EXPECT_EQ(repairs, 0u) << told[0];
        } else {
            ASSERT_EQ(repairs, 1u);
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
            // Several repairs share one line, so it must hold no line break.
            EXPECT_EQ(told[0].find('\n'), std::string::npos);
        }
        // Written back: the next launch finds the save sound.
        ASSERT_TRUE(fx.Restart()) << fx.Error();
        fx.Step();
        EXPECT_EQ(fx.GetRuntime().GetNotices().Told().size(), told.size());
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
