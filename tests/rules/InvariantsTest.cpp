// The invariants of a game: a sound one has none broken, and each break is named.
#include <gtest/gtest.h>

#include <functional>

#include "rules/Invariants.h"
#include "tests/rules/RuleTable.h"

namespace netful {
namespace {

// Builds one game that keeps the rules and expects no faults, then breaks a new game in one way
// per table row and checks the fault's key and message. The sound game sits on the edges: 8 fish
// fill a tank exactly, and the delivery boat holds cargo only because the land and the boat are
// both bought. The breaks write the state directly, without the verbs. A change to a fault's
// wording or to the order of faults shows up here.
TEST(Invariants, ASoundGameBreaksNone) {
    Rules rules = IslandRules();
    GameState s = NewGame(rules);
    BuyTanks(s, 2);
    Carry(s, 1, 4, 2);
    s.tanks.list[0].fish = 8;
    s.land = Land{true, 0};
    s.delivery.bought = true;
    s.delivery.cargo[1] = 3;
    EXPECT_TRUE(Invariants(s, rules).empty());
}

TEST(Invariants, EachBreakIsNamed) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> breakIt;
        const char* key;
        const char* message;
        // Added to the one fault expected, so a break that upsets a second rule must state it
        // here.
        size_t also = 0;  // further faults the same break makes
    } cases[] = {
        {"negative coins", [](GameState& s) { s.wallet.coins = -5; }, "negative coinAmount",
         "coinAmount is -5, below 0"},
        {"a negative species count",
         [](GameState& s) {
             // With no rare counts given, species 2 has 0 rare fish against -1 fish. That breaks
             // the rare limit as well, hence the 1 at the end of this row.
             s.load = Load::FromCounts({0, 0, -1, 0}, {});
         },
         "negative playerFishCounts2", "playerFishCounts2 is -1, below 0", 1},
        {"more rare fish carried than fish",
         [](GameState& s) {
             s.load = Load::FromCounts({1, 0, 0, 0}, {2, 0, 0, 0});
         },
         "playerRareFishCounts0", "playerRareFishCounts0 is 2, more than the species' 1"},
        {"a tank past its capacity", [](GameState& s) { s.tanks.list[3].fish = 9; }, "tank 3 capacity",
         "tankFishCounts3 is 9, more than a tank holds (8)"},
        {"more rare fish in a tank than fish", [](GameState& s) { s.tanks.list[1].rareFish = 1; },
         "tankRareFishCounts1", "tankRareFishCounts1 is 1, more than the species' 0"},
        {"a negative price", [](GameState& s) { s.tanks.list[2].price = -3; }, "negative tankPrice2",
         "tankPrice2 is -3, below 0"},
        {"a tank bought out of turn", [](GameState& s) { s.tanks.list[2].bought = true; }, "tank 2 order",
         "tank 2 is bought, but a tank before it is not"},
        {"a negative collection count", [](GameState& s) { s.collection.rareSold[3] = -2; },
         "negative rareSoldCounts3", "rareSoldCounts3 is -2, below 0"},
        {"a delivery boat before the land", [](GameState& s) { s.delivery.bought = true; }, "delivery land",
         "the delivery boat is bought, the land not"},
        {"fish on a delivery boat not bought", [](GameState& s) { s.delivery.ashore[0] = 2; },
         "delivery fish", "the delivery boat is not bought but holds 2 fish"},
    };
    Rules rules = IslandRules();
    for (const Case& c : cases) {
        // A new game per row keeps one break from adding faults to the next.
        GameState s = NewGame(rules);
        c.breakIt(s);
        std::vector<Fault> faults = Invariants(s, rules);
        // A negative count is also below its rare part.
        ASSERT_EQ(faults.size(), 1 + c.also) << c.name;
        // The size assertion above ends the test on a mismatch, so an empty list is not indexed.
        // Only the first fault is compared; for the negative species count, that must be the
        // negative one.
        EXPECT_EQ(faults[0].key, c.key) << c.name;
        EXPECT_EQ(faults[0].message, c.message) << c.name;
    }
}

}  // namespace
}  // namespace netful
