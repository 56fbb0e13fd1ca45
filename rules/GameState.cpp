/*
 * Builds a fresh state from the rules and derives totals from the stored lists on each call, so
 * there is no second count to keep in step.
 */
#include "rules/GameState.h"

#include <numeric>

#include "rules/Rules.h"

namespace netful {

// Stops at the first tank not bought: bought, bought, not bought, bought gives 2. With all bought
// it equals the list's size, which is no valid tank index.
int Tanks::Owned() const {
    int owned = 0;
    while (static_cast<size_t>(owned) < list.size() && list[static_cast<size_t>(owned)].bought) ++owned;
    return owned;
}

int Delivery::Ashore() const {
    // The 0LL start makes the sum run in long long; only the result is narrowed.
    return static_cast<int>(std::accumulate(ashore.begin(), ashore.end(), 0LL));
}

int Delivery::Cargo() const {
    return static_cast<int>(std::accumulate(cargo.begin(), cargo.end(), 0LL));
}

GameState NewGame(const Rules& rules) {
    const size_t species = rules.species.Count();
    const Economy& e = rules.economy;
    GameState s;
    s.wallet.coins = e.startCoins;
    s.load = Load(species);
    // Tanks follow the price list while the other lists follow the species count, so their lengths
    // may differ.
    for (int price : e.tankPrices) s.tanks.list.push_back(Tank{false, price, 0, 0});
    s.land.price = e.landPrice;
    s.collection = Collection{std::vector<int>(species, 0), std::vector<int>(species, 0),
                              std::vector<int>(species, 0), std::vector<int>(species, 0)};
    s.delivery.price = e.deliveryBoatPrice;
    s.cashier.price = e.cashierPrice;
    s.delivery.cargo.assign(species, 0);
    s.delivery.ashore.assign(species, 0);
    return s;
}

}  // namespace netful
