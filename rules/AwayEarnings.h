#pragma once
// What the shop sells while the player is away: customers keep coming at the rate they come in
// play and buy from the fish stocked in the tanks, until the stock runs out or the time held at
// the cap is used up. A pure function of the stored stock, the rules and the seconds away, so a
// launch pays the same on every machine and a replay repeats it.
#include <cstdint>
#include <vector>

namespace netful {

// The stock as stored, one entry per tank (tank i shows species i).
struct AwayStock {
    std::vector<int> tankFish;  // fish in each tank, rare ones included
    std::vector<int> tankRare;  // of those, the rare ones
};

struct AwayRules {
    std::vector<int> prices;        // coins an ordinary fish of each species pays
    int rarePriceFactor = 1;        // a rare fish pays this many times its species' price
    int secondsPerCustomer = 10;    // seconds between customers, as they come in play (1 or more)
    int64_t capSeconds = 2 * 3600;  // time away past this counts for nothing
};

struct AwaySales {
    int64_t secondsCounted = 0;  // the time away that was paid for, 0 to the cap
    int customers = 0;           // customers served, one fish each
    std::vector<int> sold;       // fish sold from each tank, rare ones included
    std::vector<int> rareSold;   // of those, the rare ones
    int coins = 0;               // what they paid, held at the largest int
};

// Customers come one every secondsPerCustomer of the counted time and take turns at the tanks in
// tank order, skipping empty ones; each buys the tank's newest fish, and the rare fish are the
// oldest (stocked first), so a tank sells its ordinary fish before its rare ones. A clock gone
// backwards (negative seconds) counts nothing.
AwaySales SellWhileAway(const AwayStock& stock, const AwayRules& rules, int64_t secondsAway);

}  // namespace netful
