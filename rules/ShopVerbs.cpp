// The shop: stocking the tanks, selling to customers and to the market.
#include <algorithm>

#include "rules/Queries.h"
#include "rules/VerbHelp.h"
#include "rules/Verbs.h"

namespace netful {

namespace {

void CountSold(Collection& c, size_t s, bool rare, Events& events) {
    int& sold = Entry(rare ? c.rareSold : c.sold, s);
    sold = AddHeld(sold, 1, "sold fish", events);
}

}  // namespace

Events StockTank(GameState& state, const Rules& rules, int t) {
    if (!state.tanks.Valid(t) || !rules.species.Valid(t)) return {};
    const size_t i = static_cast<size_t>(t);
    Tank& tank = state.tanks.list[i];
    if (!tank.bought || TankFull(state, rules, t) || state.load.Of(i) < 1) return {};
    // A rare fish goes in first: it is the one to show off, and it sells for the most.
    const bool rare = state.load.RareOf(i) > 0;
    state.load.Take(i, rare);
    tank.fish += 1;
    if (rare) tank.rareFish += 1;
    Events events{Event{EventKind::LoadLightened}, Event{EventKind::Stocked, t, rare}};
    if (state.load.Of(i) < 1 || TankFull(state, rules, t))
        events.push_back(Event{EventKind::StockingStopped, t});
    return events;
}

Events SellToCustomer(GameState& state, const Rules& rules, int t, bool rare) {
    if (!rules.species.Valid(t)) return {};
    Events events;
    const int price = rules.CustomerPrice(t, rare);
    state.wallet.coins = AddHeld(state.wallet.coins, price, "coins", events);
    // Out of the tank's count with the coins, so a game closed before the customer is out of the
    // door cannot sell the fish twice.
    if (state.tanks.Valid(t)) {
        Tank& tank = state.tanks.list[static_cast<size_t>(t)];
        tank.fish = std::max(0, tank.fish - 1);
        if (rare) tank.rareFish = std::max(0, tank.rareFish - 1);
        tank.rareFish = std::min(tank.rareFish, tank.fish);
    }
    CountSold(state.collection, static_cast<size_t>(t), rare, events);
    events.push_back(Event{EventKind::Sold, t, rare, price});
    return events;
}

Events SellAtMarket(GameState& state, const Rules& rules, int s, bool rare, bool brought) {
    if (!rules.species.Valid(s)) return {};
    const size_t i = static_cast<size_t>(s);
    Events events;
    if (brought) {
        int& ashore = Entry(state.delivery.ashore, i);
        ashore = std::max(0, ashore - 1);
    } else if (state.load.Take(i, rare)) {
        events.push_back(Event{EventKind::LoadLightened});
    }
    CountSold(state.collection, i, rare, events);
    const int pay = rules.MarketPay(rare);
    state.wallet.coins = AddHeld(state.wallet.coins, pay, "coins", events);
    events.push_back(Event{EventKind::SoldAtMarket, s, rare, pay});
    return events;
}

}  // namespace netful
