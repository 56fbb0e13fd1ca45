#pragma once
// What the guidance, the bot and the checks ask of the state, answered once.
#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

// The player's level: the tanks bought.
int Level(const GameState& state);
// The most fish the boat in use carries.
int CarriedLimit(const GameState& state, const Rules& rules);
bool LoadFull(const GameState& state, const Rules& rules);
// Whether a fish of species s may be netted at the player's level.
bool Catchable(const GameState& state, const Rules& rules, int s);
// Whether a fish of species s touching the net may be netted while `inFlight` fish are already on
// their way into it: each of those holds its place in the load, so the load never runs over.
bool CanNet(const GameState& state, const Rules& rules, int s, int inFlight);
// The tank on sale now, or -1: the next one in order, once the rules put it on sale (off the first
// map, where the design shows every pad, the next one in order).
int TankOnSale(const GameState& state, const Rules& rules);
// Whether the coins pay the whole of what is due on the tank on sale.
bool CanBuyTank(const GameState& state, const Rules& rules);
// The land is sold from the second tank on, until paid.
bool LandOnSale(const GameState& state);
bool CanBuyLand(const GameState& state);
bool DeliveryBoatOnSale(const GameState& state);
// Whether the map is won: every tank bought and the land paid. Its dock then sails on.
bool MapWon(const GameState& state);
// Whether tank t holds its most.
bool TankFull(const GameState& state, const Rules& rules, int t);

}  // namespace netful
