/*
 * Turns an absence into a number of customers, then serves them one by one from a working copy of
 * the stock. The caller's stock stays as it was; the per-tank counts in the result tell what has
 * to come off it.
 */
#include "rules/AwayEarnings.h"

#include <algorithm>
#include <climits>

namespace netful {

namespace {

// A missing or negative entry reads as 0, so the lists may be shorter than the tanks.
int At(const std::vector<int>& v, size_t i) {
    return i < v.size() ? std::max(v[i], 0) : 0;
}

}  // namespace

AwaySales SellWhileAway(const AwayStock& stock, const AwayRules& rules, int64_t secondsAway) {
    AwaySales out;
    size_t tanks = stock.tankFish.size();
    out.sold.assign(tanks, 0);
    out.rareSold.assign(tanks, 0);
    out.secondsCounted = std::clamp<int64_t>(secondsAway, 0, std::max<int64_t>(rules.capSeconds, 0));
    int64_t arrivals = out.secondsCounted / std::max(rules.secondsPerCustomer, 1);

    std::vector<int> left(tanks), rareLeft(tanks);
    int64_t stocked = 0;
    for (size_t t = 0; t < tanks; ++t) {
        left[t] = At(stock.tankFish, t);
        rareLeft[t] = std::min(At(stock.tankRare, t), left[t]);
        stocked += left[t];
    }
    // No more customers than fish: this ends the search for a filled tank below, and with no tanks
    // the loop and its modulo never run.
    int64_t customers = std::min(arrivals, stocked);
    int64_t coins = 0;
    size_t next = 0;  // the tank the next customer tries first
    for (int64_t c = 0; c < customers; ++c) {
        while (left[next] == 0) next = (next + 1) % tanks;
        size_t t = next;
        next = (next + 1) % tanks;
        // The ordinary fish are the newer ones.
        bool rare = left[t] <= rareLeft[t];
        left[t] -= 1;
        out.sold[t] += 1;
        int price = At(rules.prices, t);
        // With 3 fish of which 1 is rare, the first two sales are ordinary (3 > 1, 2 > 1) and the
        // last is rare (1 <= 1).
        if (rare) {
            rareLeft[t] -= 1;
            out.rareSold[t] += 1;
            long long rarePrice = static_cast<long long>(price) * std::max(rules.rarePriceFactor, 1);
            price = static_cast<int>(std::min<long long>(rarePrice, INT_MAX));
        }
        coins = std::min<int64_t>(coins + price, INT_MAX);
    }
    out.customers = static_cast<int>(std::min<int64_t>(customers, INT_MAX));
    out.coins = static_cast<int>(coins);
    return out;
}

}  // namespace netful
