#pragma once
// The game's rules as data: the kinds of fish and the economy. Plain values, no scene.
#include "rules/Economy.h"
#include "rules/Species.h"

namespace netful {

struct Rules {
    SpeciesTable species;
    Economy economy;

    // What a fish of species `s` pays a customer; its rare form pays the rare factor times that.
    int CustomerPrice(int s, bool rare) const;
    // What the market pays for a trolley fish of either form, whatever its species.
    int MarketPay(bool rare) const;
};

}  // namespace netful
