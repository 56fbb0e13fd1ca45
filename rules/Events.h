#pragma once
// What a verb did, for whoever shows it: the HUD, the sounds, the buzzes, the save. A verb
// returns its events in the order they happened.
#include <string>
#include <utility>
#include <vector>

namespace netful {

enum class EventKind {
    Caught,               // index: species; rare
    FirstOfForm,          // index: species; rare: the species' (or its rare form's) first catch
    LoadFull,             // the load reached the boat's limit
    LoadLightened,        // a fish left the load
    Stocked,              // index: tank; rare: a fish went into the tank, which orders a customer
    StockingStopped,      // index: tank: nothing of its species left, or the tank is full
    Sold,                 // to a customer. index: species; rare; amount: coins paid
    SoldAtMarket,         // a trolley fish. index: species; rare; amount: coins paid
    PaidIntoTank,         // index: tank; amount: coins taken
    PaidForLand,          // amount: coins taken
    PaidForDeliveryBoat,  // amount: coins taken
    PaidForCashier,       // amount: coins taken
    PriceAtTen,           // index: tank, or -1 for the land and the delivery boat; a payment ended on a ten
    TankBought,           // index: tank
    LandBought,
    DeliveryBoatBought,
    CashierHired,
    BoatChosen,   // index: boat; amount: the fish it carries
    CargoTaken,   // amount: fish the delivery boat took from the load
    CargoAshore,  // amount: fish it put on the trolley
    Sailed,       // index: the map the player set sail for
    LimitHeld,    // what: a count held at the limit of an int ("coins", "prices", "launches"); amount: it
};

struct Event {
    Event(EventKind k, int i = -1, bool r = false, int n = 0, std::string w = {})
        : kind(k), index(i), rare(r), amount(n), what(std::move(w)) {}

    EventKind kind;
    int index = -1;
    bool rare = false;
    int amount = 0;
    std::string what;

    bool operator==(const Event&) const = default;
};

using Events = std::vector<Event>;

// The first event of `kind`, or null.
inline const Event* Find(const Events& events, EventKind kind) {
    for (const Event& e : events)
        if (e.kind == kind) return &e;
    return nullptr;
}
// Not of a verb's events still to be kept: the event would be gone with them.
const Event* Find(const Events&& events, EventKind kind) = delete;

}  // namespace netful
