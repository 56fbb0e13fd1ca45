/*
 * Answers questions about a game state by computing them afresh from the state and the rules,
 * storing nothing. Most build on others: the level is the count of tanks owned, and it decides
 * which species may be caught and when the land goes on sale, while the boat's limit decides when
 * the load is full.
 */
#include "rules/Queries.h"

namespace netful {

int Level(const GameState& state) {
    return state.tanks.Owned();
}

int CarriedLimit(const GameState& state, const Rules& rules) {
    const std::vector<int>& boats = rules.economy.boats;
    int chosen = state.fleet.chosen;
    // The sign is tested before the cast, as -1 would turn into a huge index. No boat chosen, or
    // one past the list, falls through to the designed capacity.
    if (chosen >= 0 && static_cast<size_t>(chosen) < boats.size()) return boats[static_cast<size_t>(chosen)];
    return rules.economy.designedCapacity;
}

bool LoadFull(const GameState& state, const Rules& rules) {
    return state.load.Carried() >= CarriedLimit(state, rules);
}

bool Catchable(const GameState& state, const Rules& rules, int s) {
    return rules.species.Valid(s) && rules.species.list[static_cast<size_t>(s)].level <= Level(state);
}

bool CanNet(const GameState& state, const Rules& rules, int s, int inFlight) {
    // Summed in long long because Carried() can already be INT_MAX. With a limit of 10, 7 carried
    // and 2 in flight leave room for one more; 7 and 3 do not.
    long long held = static_cast<long long>(state.load.Carried()) + inFlight;
    return Catchable(state, rules, s) && held < CarriedLimit(state, rules);
}

int TankOnSale(const GameState& state, const Rules& rules) {
    int next = state.tanks.Owned();
    if (!state.tanks.Valid(next)) return -1;
    // The first map puts each tank on sale as the one before it is bought; off it the design shows
    // the pads, and the next in order is the one that takes coins.
    bool revealed = next == 0 || !rules.economy.tanksInTurn || next - 1 <= Economy::kLastRevealingTank;
    return revealed ? next : -1;
}

bool CanBuyTank(const GameState& state, const Rules& rules) {
    int t = TankOnSale(state, rules);
    return t >= 0 && state.wallet.coins >= state.tanks.list[static_cast<size_t>(t)].price;
}

bool LandOnSale(const GameState& state) {
    return !state.land.bought && Level(state) >= 2;
}

bool CanBuyLand(const GameState& state) {
    return LandOnSale(state) && state.wallet.coins >= state.land.price;
}

bool DeliveryBoatOnSale(const GameState& state) {
    return state.land.bought && !state.delivery.bought;
}

bool MapWon(const GameState& state) {
    return !state.tanks.list.empty() && Level(state) == static_cast<int>(state.tanks.list.size()) &&
           state.land.bought;
}

bool TankFull(const GameState& state, const Rules& rules, int t) {
    return state.tanks.Valid(t) &&
           state.tanks.list[static_cast<size_t>(t)].fish >= rules.economy.tankCapacity;
}

}  // namespace netful
