// Stocking the tanks and selling, as rows of state before and after.
#include <gtest/gtest.h>

#include <limits>

#include <climits>

#include "tests/rules/RuleTable.h"

namespace netful {
namespace {

using K = EventKind;
// The amount a LimitHeld event carries when coins reach their ceiling.
constexpr int kMaxInt = std::numeric_limits<int>::max();

// Fixes the tank at 1 so that StockTank fits a Row's verb. Species 1 goes into this tank, as tank
// and species share an index.
Events Stock1(GameState& s, const Rules& r) {
    return StockTank(s, r, 1);
}

// A successful step moves one fish and reports LoadLightened before Stocked. StockingStopped
// follows in the same step if the species has run out or the tank is full. A step that cannot move
// a fish gives no events at all, not even StockingStopped.
TEST(StockTank, MovesOneCarriedFishIntoItsTankRareOnesFirst) {
    RunRows(IslandRules(),
            {
                {"a rare fish goes in first",
                 [](GameState& s) {
                     BuyTanks(s, 2);
                     Carry(s, 1, 3, 1);
                 },
                 Stock1,
                 [](GameState& s) {
                     // Expected loads are made with the load's own Take, so they go through the
                     // same type as the verb's and not through hand-written counts.
                     s.load.Take(1, true);
                     s.tanks.list[1].fish = 1;
                     // Rare fish are part of the tank's total, so one rare fish raises both counts
                     // to 1.
                     s.tanks.list[1].rareFish = 1;
                 },
                 {{K::LoadLightened}, {K::Stocked, 1, true}}},
                {"the last fish of the species stops the stocking",
                 [](GameState& s) {
                     BuyTanks(s, 2);
                     Carry(s, 1, 1);
                     // Four fish of species 0 stay aboard, which shows that stocking stops on the
                     // tank's own species and not on an empty load.
                     Carry(s, 0, 4);
                 },
                 Stock1,
                 [](GameState& s) {
                     s.load.Take(1, false);
                     s.tanks.list[1].fish = 1;
                 },
                 {{K::LoadLightened}, {K::Stocked, 1}, {K::StockingStopped, 1}}},
                {"the fish that fills the tank stops it too",
                 [](GameState& s) {
                     BuyTanks(s, 2);
                     Carry(s, 1, 5);
                     // One below the capacity of 8, so a single step fills the tank while four
                     // fish of the species are still carried.
                     s.tanks.list[1].fish = 7;
                 },
                 Stock1,
                 [](GameState& s) {
                     s.load.Take(1, false);
                     s.tanks.list[1].fish = 8;
                 },
                 {{K::LoadLightened}, {K::Stocked, 1}, {K::StockingStopped, 1}}},
                {"a full tank takes none",
                 [](GameState& s) {
                     BuyTanks(s, 2);
                     Carry(s, 1, 5);
                     s.tanks.list[1].fish = 8;
                 },
                 Stock1,
                 Unchanged,
                 {}},
                {"none of the species carried", [](GameState& s) { BuyTanks(s, 2); }, Stock1, Unchanged, {}},
                {"a tank not bought", [](GameState& s) { Carry(s, 1, 2); }, Stock1, Unchanged, {}},
            });
}

// A sale adds the price, lowers the tank's count and adds to the sold or rareSold tally. It goes
// through even when the tank is empty or not bought, so the caller has to decide whether a
// customer may be served.
TEST(SellToCustomer, PaysTheSpeciesPriceAndTakesTheFishFromItsTank) {
    RunRows(IslandRules(), {
                               {"a common fish",
                                [](GameState& s) {
                                    BuyTanks(s, 3);
                                    s.tanks.list[2].fish = 3;
                                    s.tanks.list[2].rareFish = 1;
                                },
                                [](GameState& s, const Rules& r) { return SellToCustomer(s, r, 2, false); },
                                [](GameState& s) {
                                    s.wallet.coins += 300;
                                    // Only the total falls, from 3 to 2. The tank's one rare fish
                                    // stays, because a common one was sold.
                                    s.tanks.list[2].fish = 2;
                                    s.collection.sold[2] = 1;
                                },
                                {{K::Sold, 2, false, 300}}},
                               {"a rare fish pays five times as much",
                                [](GameState& s) {
                                    BuyTanks(s, 1);
                                    s.tanks.list[0].fish = 1;
                                    s.tanks.list[0].rareFish = 1;
                                },
                                [](GameState& s, const Rules& r) { return SellToCustomer(s, r, 0, true); },
                                [](GameState& s) {
                                    // Species 0 sells at 75, and the rare factor of 5 makes it
                                    // 375.
                                    s.wallet.coins += 375;
                                    // Selling the only fish, a rare one, brings both the total and
                                    // the rare count from 1 to 0.
                                    s.tanks.list[0] = Tank{true, 0, 0, 0};
                                    s.collection.rareSold[0] = 1;
                                },
                                {{K::Sold, 0, true, 375}}},
                               // The fish it took was the last: the count stays at 0.
                               {"a tank already empty",
                                [](GameState& s) { BuyTanks(s, 1); },
                                [](GameState& s, const Rules& r) { return SellToCustomer(s, r, 0, false); },
                                [](GameState& s) {
                                    // The customer still pays, and the sale is still tallied,
                                    // although there is no fish left to take off.
                                    s.wallet.coins += 75;
                                    s.collection.sold[0] = 1;
                                },
                                {{K::Sold, 0, false, 75}}},
                               {"coins at the limit stay there",
                                [](GameState& s) { s.wallet.coins = INT_MAX - 10; },
                                [](GameState& s, const Rules& r) { return SellToCustomer(s, r, 3, false); },
                                [](GameState& s) {
                                    // Only 10 coins fit, so adding the price of 600 would overflow
                                    // an int. The wallet is held at the limit, LimitHeld is
                                    // reported first, and Sold still names the full 600.
                                    s.wallet.coins = INT_MAX;
                                    s.collection.sold[3] = 1;
                                },
                                {{K::LimitHeld, -1, false, kMaxInt, "coins"}, {K::Sold, 3, false, 600}}},
                           });
}

// The two flags say whether the fish is rare and whether it comes from the delivery boat. The
// second picks the stock to lower: the load, with a LoadLightened event, or the fish ashore,
// without one. An index of -1 is refused before anything changes.
TEST(SellAtMarket, PaysTheSameForEveryKindFromTheLoadOrFromTheDeliveryBoat) {
    RunRows(IslandRules(),
            {
                {"a carried fish",
                 [](GameState& s) { Carry(s, 3, 2); },
                 [](GameState& s, const Rules& r) { return SellAtMarket(s, r, 3, false, false); },
                 [](GameState& s) {
                     s.load.Take(3, false);
                     // The market pays a flat 150 for species 3, which a customer would buy at
                     // 600.
                     s.wallet.coins += 150;
                     s.collection.sold[3] = 1;
                 },
                 {{K::LoadLightened}, {K::SoldAtMarket, 3, false, 150}}},
                {"a rare carried fish",
                 [](GameState& s) { Carry(s, 0, 1, 1); },
                 [](GameState& s, const Rules& r) { return SellAtMarket(s, r, 0, true, false); },
                 [](GameState& s) {
                     s.load.Take(0, true);
                     // The rare factor applies here too: 150 times 5 is 750.
                     s.wallet.coins += 750;
                     s.collection.rareSold[0] = 1;
                 },
                 {{K::LoadLightened}, {K::SoldAtMarket, 0, true, 750}}},
                {"a fish the delivery boat brought leaves the load alone",
                 [](GameState& s) {
                     // Two fish of the same species are carried, so taking from the wrong stock
                     // would show in the comparison.
                     Carry(s, 1, 2);
                     s.delivery.ashore = {0, 4, 0, 0};
                 },
                 [](GameState& s, const Rules& r) { return SellAtMarket(s, r, 1, false, true); },
                 [](GameState& s) {
                     // The fish leaves the count ashore, 4 to 3, while the load keeps both of its
                     // own.
                     s.delivery.ashore[1] = 3;
                     s.wallet.coins += 150;
                     s.collection.sold[1] = 1;
                 },
                 {{K::SoldAtMarket, 1, false, 150}}},
                {"a species the table lacks",
                 Unchanged,
                 [](GameState& s, const Rules& r) { return SellAtMarket(s, r, -1, false, false); },
                 Unchanged,
                 {}},
            });
}

}  // namespace
}  // namespace netful
