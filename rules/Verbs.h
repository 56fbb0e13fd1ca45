#pragma once
// Everything the player does to the game's state, one verb each: the state and the rules in, the
// state changed and what happened out. A verb that cannot act leaves the state as it was and
// returns no events.
#include <vector>

#include "rules/Events.h"
#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

// A fish of species s lands in the net. It is counted while the load is below the boat's limit.
Events Catch(GameState& state, const Rules& rules, int s, bool rare);
// One carried fish of the tank's species goes into tank t, a rare one first; not into a full tank.
Events StockTank(GameState& state, const Rules& rules, int t);
// A customer pays for a fish taken from tank t; the fish leaves the tank's count.
Events SellToCustomer(GameState& state, const Rules& rules, int t, bool rare);
// A trolley fish of species s is sold to the market: one of the load, or one the delivery boat
// brought ashore (`brought`).
Events SellAtMarket(GameState& state, const Rules& rules, int s, bool rare, bool brought);
// One physics step on tank t's pad: 1 coin, and more while much is still due. The price drops by
// the whole step even when the coins fall short of it; the coins stop at 0. Only the tank on sale
// takes coins: where the design shows several pads, the others are locked.
Events PayIntoTank(GameState& state, const Rules& rules, int t);
// One physics step on the land's pad: one coin.
Events PayForLand(GameState& state, const Rules& rules);
// One physics step on the delivery boat's pad, once the land is paid: the tank pad's step, but
// never more than the player has nor more than is due.
Events PayForDeliveryBoat(GameState& state, const Rules& rules);
// One physics step on the cashier's pad: the tank pad's step, but never more than the player has
// nor more than is due.
Events PayForCashier(GameState& state, const Rules& rules);
// The boat on display at the station is taken.
Events ChooseBoat(GameState& state, const Rules& rules, int boat);
// The delivery boat takes `taken[s]` fish of each species from the load (never rare ones).
Events TakeCargo(GameState& state, const Rules& rules, const std::vector<int>& taken);
// The delivery boat puts its cargo on the trolley.
Events PutCargoAshore(GameState& state, const Rules& rules);
// The game is launched once more, on the map of these rules.
Events Launch(GameState& state, const Rules& rules);
// The player sets sail for another map; the next scene is that map's.
Events SailTo(GameState& state, const Rules& rules, int map);

// Coins one pad step takes while `price` is due: 1, then 2, 3 and 5 more while the price left
// after each is at least 500, 1000 and 5000.
int PadStepCoins(int price);

}  // namespace netful
