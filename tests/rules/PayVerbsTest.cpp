// The purchase pads, a physics step at a time, as rows of state before and after.
#include <gtest/gtest.h>

#include "tests/rules/RuleTable.h"

namespace netful {
namespace {

using K = EventKind;

// Tank 1 on sale with `price` due and `coins` to pay with.
std::function<void(GameState&)> TankDue(int price, int coins) {
    // Captures by value, because the returned function runs after price and coins have gone out of
    // scope.
    return [=](GameState& s) {
        // Tank 0 has to be bought first, since tanks go on sale in order and tank 1 is then next.
        BuyTanks(s, 1);
        s.tanks.list[1].price = price;
        s.wallet.coins = coins;
    };
}

// Runs on a copy of the state TankDue has already prepared, so it sets only what a partial payment
// changes. Tank 0 stays bought from there.
std::function<void(GameState&)> TankAfter(int price, int coins) {
    return [=](GameState& s) {
        s.tanks.list[1].price = price;
        s.wallet.coins = coins;
    };
}

// A step on tank t's pad.
std::function<Events(GameState&, const Rules&)> PayInto(int t) {
    // Fixes the tank index so that PayIntoTank fits the two-argument verb of a Row.
    return [t](GameState& s, const Rules& r) { return PayIntoTank(s, r, t); };
}

// The rows fit steps of 1, then 2, 3 and 5 more while the lowered price is still at least 500,
// 1000 and 5000. From 5006 the price goes 5005, 5003, 5000, 4995, which is 11 coins; from 500 it
// goes to 499 and stops at 1. The event's amount is the coins really paid, so 2 coins against 600
// due report 2 although the price falls by 3.
TEST(PayIntoTank, TakesBiggerStepsWhileMuchIsDueTestedOnThePriceAlreadyLowered) {
    RunRows(IslandRules(),
            {
                {"500 due takes 1",
                 TankDue(500, 100),
                 PayInto(1),
                 TankAfter(499, 99),
                 {{K::PaidIntoTank, 1, false, 1}}},
                {"501 due takes 3",
                 TankDue(501, 100),
                 PayInto(1),
                 TankAfter(498, 97),
                 {{K::PaidIntoTank, 1, false, 3}}},
                {"1003 due takes 6",
                 TankDue(1003, 100),
                 PayInto(1),
                 TankAfter(997, 94),
                 {{K::PaidIntoTank, 1, false, 6}}},
                {"5006 due takes 11",
                 TankDue(5006, 100),
                 PayInto(1),
                 TankAfter(4995, 89),
                 {{K::PaidIntoTank, 1, false, 11}}},
                // The price drops by the whole step; the coins stop at 0.
                {"2 coins against 600 due",
                 TankDue(600, 2),
                 PayInto(1),
                 TankAfter(597, 0),
                 {{K::PaidIntoTank, 1, false, 2}}},
                {"a step ending on a ten",
                 TankDue(11, 5),
                 PayInto(1),
                 TankAfter(10, 4),
                 {{K::PaidIntoTank, 1, false, 1}, {K::PriceAtTen, 1}}},
                {"the last coin buys the tank",
                 TankDue(1, 5),
                 PayInto(1),
                 [](GameState& s) {
                     // Price 1 less a step of 1 is 0, which marks the tank bought. Zero also
                     // counts as ending on a ten, so PriceAtTen comes between the payment and
                     // TankBought.
                     s.tanks.list[1] = Tank{true, 0, 0, 0};
                     s.wallet.coins = 4;
                 },
                 {{K::PaidIntoTank, 1, false, 1}, {K::PriceAtTen, 1}, {K::TankBought, 1}}},
                {"no coins", TankDue(500, 0), PayInto(1), Unchanged, {}},
                {"every tank bought", [](GameState& s) { BuyTanks(s, 4); }, PayInto(3), Unchanged, {}},
                // Where the design shows every pad, only the tank on sale takes coins.
                {"the pad of a later tank", TankDue(500, 100), PayInto(2), Unchanged, {}},
                {"the pad of a bought tank", TankDue(500, 100), PayInto(0), Unchanged, {}},
                {"no such tank", TankDue(500, 100), PayInto(7), Unchanged, {}},
            });
}

// Land does not use the growing pad step: with 3000 due it still takes 1 coin, where a tank at
// that price would take 6. Its events have no tank to point at and carry index -1.
TEST(PayForLand, TakesOneCoinAStepUntilPaid) {
    RunRows(IslandRules(), {
                               {"a step",
                                [](GameState& s) { s.wallet.coins = 50; },
                                PayForLand,
                                [](GameState& s) {
                                    s.wallet.coins = 49;
                                    s.land.price = 2999;
                                },
                                {{K::PaidForLand, -1, false, 1}}},
                               {"the last coin",
                                [](GameState& s) {
                                    s.wallet.coins = 50;
                                    s.land.price = 1;
                                },
                                PayForLand,
                                [](GameState& s) {
                                    s.wallet.coins = 49;
                                    // Both fields change on the last coin: the bought flag goes up
                                    // and the price reaches 0.
                                    s.land = Land{true, 0};
                                },
                                {{K::PaidForLand, -1, false, 1}, {K::PriceAtTen}, {K::LandBought}}},
                               {"paid land takes nothing",
                                [](GameState& s) {
                                    s.wallet.coins = 50;
                                    s.land = Land{true, 0};
                                },
                                PayForLand,
                                Unchanged,
                                {}},
                           });
}

// When coins run short this pad differs from a tank's: the price falls only by what was paid. With
// 2 coins against 2000 due it drops to 1998, not by the full step of 6.
TEST(PayForDeliveryBoat, TakesThePadStepButNeverMoreThanThePlayerHasOrIsDue) {
    auto onLand = [](int price, int coins) {
        return [=](GameState& s) {
            // The boat is on sale only once the land is bought; without this line the verb would
            // change nothing, as the last row shows.
            s.land = Land{true, 0};
            s.delivery.price = price;
            s.wallet.coins = coins;
        };
    };
    // Leaves the land alone, since the expected state is copied after onLand has run.
    auto after = [](int price, int coins) {
        return [=](GameState& s) {
            s.delivery.price = price;
            s.wallet.coins = coins;
        };
    };
    RunRows(IslandRules(),
            {
                {"a full step",
                 onLand(2000, 100),
                 PayForDeliveryBoat,
                 after(1994, 94),
                 {{K::PaidForDeliveryBoat, -1, false, 6}}},
                {"short of coins",
                 onLand(2000, 2),
                 PayForDeliveryBoat,
                 after(1998, 0),
                 {{K::PaidForDeliveryBoat, -1, false, 2}}},
                {"the last coins",
                 onLand(1, 100),
                 PayForDeliveryBoat,
                 [](GameState& s) {
                     s.delivery.price = 0;
                     s.delivery.bought = true;
                     s.wallet.coins = 99;
                 },
                 {{K::PaidForDeliveryBoat, -1, false, 1}, {K::PriceAtTen}, {K::DeliveryBoatBought}}},
                {"not on sale before the land",
                 [](GameState& s) { s.wallet.coins = 100; },
                 PayForDeliveryBoat,
                 Unchanged,
                 {}},
            });
}

// Uses the same step as the tanks, 1500 to 1499, 1497 and 1494, but like the delivery boat it
// lowers the price only by the coins paid. No row buys the land, so hiring does not depend on it.
TEST(PayForCashier, TakesThePadStepUntilHiredAndNothingAfter) {
    // One helper gives both the state before and the state after, as it overwrites the whole hire
    // and the coins. Only the rows with a hired cashier pass the flag.
    auto due = [](int price, int coins, bool hired = false) {
        return [=](GameState& s) {
            s.cashier = CashierHire{hired, price};
            s.wallet.coins = coins;
        };
    };
    RunRows(IslandRules(),
            {
                {"a full step", due(1500, 100), PayForCashier, due(1494, 94), {{K::PaidForCashier, -1, false, 6}}},
                {"short of coins", due(1500, 2), PayForCashier, due(1498, 0), {{K::PaidForCashier, -1, false, 2}}},
                {"the last coin hires",
                 due(1, 100),
                 PayForCashier,
                 due(0, 99, true),
                 {{K::PaidForCashier, -1, false, 1}, {K::PriceAtTen}, {K::CashierHired}}},
                {"hired already", due(0, 100, true), PayForCashier, Unchanged, {}},
                {"no coins", due(1500, 0), PayForCashier, Unchanged, {}},
            });
}

TEST(PadStepCoins, IsOneAndMoreAtTheThresholds) {
    struct {
        // Pairs on either side of a threshold pin it exactly: 500 and 501, 1002 and 1003, 5005 and
        // 5006. A price below 0 still gives 1, so this function alone does not stop payment on
        // something paid off; the verbs must.
        int price, coins;
    } rows[] = {{1, 1}, {500, 1}, {501, 3}, {1002, 3}, {1003, 6}, {5005, 6}, {5006, 11}, {-4, 1}};
    for (auto row : rows) EXPECT_EQ(PadStepCoins(row.price), row.coins) << row.price;
}

}  // namespace
}  // namespace netful
