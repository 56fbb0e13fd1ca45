// The purchase pads: a tank, the land and the delivery boat, paid a step at a time.
#include <algorithm>

#include "rules/VerbHelp.h"
#include "rules/Verbs.h"

namespace netful {

namespace {

// Price thresholds and what each adds to a step, tested on the price already lowered.
struct Tier {
    int atLeast;
    int coins;
};
constexpr Tier kTiers[] = {{500, 2}, {1000, 3}, {5000, 5}};
constexpr int kFlourishEvery = 10;  // coins of price between flourishes

}  // namespace

// Starts at 1 coin and adds each tier that the price, less 1 and less the tiers already added,
// still reaches. A price of 5006 gives 5005, 5003 and 5000, so all three tiers count and the step
// is 11; 5005 ends at 4999 and gives 6. For a price of 1 or more the step never exceeds the price.
int PadStepCoins(int price) {
    int coins = 1;
    long long left = static_cast<long long>(price) - 1;
    for (const Tier& tier : kTiers)
        if (left >= tier.atLeast) {
            coins += tier.coins;
            left -= tier.coins;
        }
    return coins;
}

Events PayIntoTank(GameState& state, const Rules&, int t) {
    int& coins = state.wallet.coins;
    // Only the tank whose index equals the owned count takes coins, so a pad further on does
    // nothing until its turn.
    if (coins < 1 || t != state.tanks.Owned() || !state.tanks.Valid(t)) return {};
    Tank& tank = state.tanks.list[static_cast<size_t>(t)];
    Events events;
    const int before = coins;
    const int step = PadStepCoins(tank.price);
    coins -= step;  // at least 1 before, and a step takes at most 11
    tank.price = AddHeld(tank.price, -step, "prices", events);
    coins = std::max(coins, 0);
    // The event carries what left the wallet, which is less than the step when the coins run
    // short.
    events.push_back(Event{EventKind::PaidIntoTank, t, false, before - coins});
    // A step above 1 can pass over a multiple of ten: 1003 drops by 6 to 997 with no flourish. A
    // price of 0 is a multiple, so the last step gives PriceAtTen and then TankBought.
    if (tank.price % kFlourishEvery == 0) events.push_back(Event{EventKind::PriceAtTen, t});
    if (tank.price <= 0) {
        tank.bought = true;
        events.push_back(Event{EventKind::TankBought, t});
    }
    return events;
}

Events PayForLand(GameState& state, const Rules&) {
    int& coins = state.wallet.coins;
    Land& land = state.land;
    if (coins < 1 || land.bought) return {};
    Events events;
    coins -= 1;
    land.price = AddHeld(land.price, -1, "prices", events);
    events.push_back(Event{EventKind::PaidForLand, -1, false, 1});
    if (land.price % kFlourishEvery == 0) events.push_back(Event{EventKind::PriceAtTen});
    if (land.price <= 0) {
        land.bought = true;
        events.push_back(Event{EventKind::LandBought});
    }
    return events;
}

Events PayForDeliveryBoat(GameState& state, const Rules&) {
    int& coins = state.wallet.coins;
    Delivery& boat = state.delivery;
    if (boat.bought || !state.land.bought || coins < 1) return {};
    // The step is held to the coins in hand and to what is due: at a price of 1003 with 4 coins
    // the step of 6 becomes 4, leaving 999. A price already at 0 or below takes nothing, and the
    // boat is then marked bought.
    const int pay = std::min({PadStepCoins(boat.price), coins, std::max(boat.price, 0)});
    coins -= pay;
    boat.price -= pay;
    Events events{Event{EventKind::PaidForDeliveryBoat, -1, false, pay}};
    if (boat.price % kFlourishEvery == 0) events.push_back(Event{EventKind::PriceAtTen});
    if (boat.price <= 0) {
        boat.bought = true;
        events.push_back(Event{EventKind::DeliveryBoatBought});
    }
    return events;
}

Events PayForCashier(GameState& state, const Rules&) {
    int& coins = state.wallet.coins;
    CashierHire& cashier = state.cashier;
    if (cashier.hired || coins < 1) return {};
    const int pay = std::min({PadStepCoins(cashier.price), coins, std::max(cashier.price, 0)});
    coins -= pay;
    cashier.price -= pay;
    Events events{Event{EventKind::PaidForCashier, -1, false, pay}};
    if (cashier.price % kFlourishEvery == 0) events.push_back(Event{EventKind::PriceAtTen});
    if (cashier.price <= 0) {
        cashier.hired = true;
        events.push_back(Event{EventKind::CashierHired});
    }
    return events;
}

}  // namespace netful
