/*
 * Works out what one fish pays, a customer's price by species or the market's flat pay. The rare
 * factor goes through one helper, so a large product stops at the int limits.
 */
#include "rules/Rules.h"

#include <climits>

namespace netful {

namespace {

// a * factor held at the limits of an int.
int Times(int a, int factor) {
    long long product = static_cast<long long>(a) * factor;
    if (product > INT_MAX) return INT_MAX;
    if (product < INT_MIN) return INT_MIN;
    return static_cast<int>(product);
}

}  // namespace

int Rules::CustomerPrice(int s, bool rare) const {
    // Tested before the list is indexed; an unknown species pays 0.
    if (!species.Valid(s)) return 0;
    int price = species.list[static_cast<size_t>(s)].price;
    return rare ? Times(price, economy.rareFactor) : price;
}

int Rules::MarketPay(bool rare) const {
    return rare ? Times(economy.marketPay, economy.rareFactor) : economy.marketPay;
}

}  // namespace netful
