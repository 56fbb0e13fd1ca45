#pragma once
// Everything the game keeps between launches, as plain values: the wallet, the load, the tanks,
// the land, the boats, the collection, the delivery boat and the cashier.
#include <vector>

#include "rules/Load.h"

namespace netful {

struct Wallet {
    int coins = 0;
    bool operator==(const Wallet&) const = default;
};

struct Tank {
    bool bought = false;
    int price = 0;     // coins still due
    int fish = 0;      // fish in it
    int rareFish = 0;  // of those, rare ones
    bool operator==(const Tank&) const = default;
};

struct Tanks {
    std::vector<Tank> list;  // tank t shows species t
    // Tanks are bought in order: the count of bought tanks from the first on. It is the player's
    // level, and the index of the tank on sale.
    int Owned() const;
    bool Valid(int t) const { return t >= 0 && static_cast<size_t>(t) < list.size(); }
    bool operator==(const Tanks&) const = default;
};

struct Land {
    bool bought = false;
    int price = 0;  // coins still due
    bool operator==(const Land&) const = default;
};

// The boat the player sails: -1 until one is chosen at the station, then that boat's index.
struct Fleet {
    int chosen = -1;
    bool operator==(const Fleet&) const = default;
};

// Fish ever caught and sold, per species and per rare form.
struct Collection {
    std::vector<int> caught, rareCaught, sold, rareSold;
    bool operator==(const Collection&) const = default;
};

struct Delivery {
    bool bought = false;
    int price = 0;            // coins still due
    std::vector<int> cargo;   // per species: aboard, on the way to the dock
    std::vector<int> ashore;  // per species: put on the trolley and still there
    int Ashore() const;
    int Cargo() const;
    bool operator==(const Delivery&) const = default;
};

// The cashier, who serves the line while the player is away or at sea.
struct CashierHire {
    bool hired = false;
    int price = 0;  // coins still due
    bool operator==(const CashierHire&) const = default;
};

struct GameState {
    Wallet wallet;
    Load load;
    Tanks tanks;
    Land land;
    Fleet fleet;
    Collection collection;
    Delivery delivery;
    CashierHire cashier;
    int launches = 0;
    int map = 0;  // the map the player is on

    bool operator==(const GameState&) const = default;
};

struct Rules;

// A new game under these rules: the start coins, the design prices, nothing carried or bought.
GameState NewGame(const Rules& rules);

}  // namespace netful
