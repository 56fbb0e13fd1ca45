#pragma once
// The game's rules as data: the kinds of fish and the economy. Plain values, no scene.
#include "rules/Economy.h"
#include "rules/Species.h"

namespace netful {

// What the scene's island has beyond its tanks and land, as its design lays it out.
struct Offers {
    int stationBoats = 0;  // boats the upgrade station shows; 0 with no station
    bool deliveryBoat = false;
    bool cashier = false;

    bool operator==(const Offers&) const = default;
};

struct Rules {
    SpeciesTable species;
    Economy economy;
    Offers offers;
    int map = 0;  // which map these are the rules of: 0 the island

    // What a fish of species `s` pays a customer; its rare form pays the rare factor times that.
    int CustomerPrice(int s, bool rare) const;
    // What the market pays for a trolley fish of either form, whatever its species.
    int MarketPay(bool rare) const;
};

}  // namespace netful
