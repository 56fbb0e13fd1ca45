#pragma once
// The rules of a small island, and the shape of a verb's test: a state before, the verb, and the
// state and events after, with no scene.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "rules/GameState.h"
#include "rules/Rules.h"
#include "rules/Verbs.h"

namespace netful {

// Four species at 75, 150, 300 and 600 coins, each with a rare form worth five times as much;
// four tanks of 8 fish; a boat of 12 and three station boats of 50.
inline Rules IslandRules() {
    Rules r;
    const char* names[] = {"Sunny", "Bluefin", "Orchid", "Goldie"};
    const char* rareNames[] = {"Sunburst", "Goldfin", "Gilded Orchid", "Crown Goldie"};
    const int prices[] = {75, 150, 300, 600};
    for (int s = 0; s < 4; ++s) {
        std::string n = std::to_string(s + 1);
        r.species.list.push_back(Species{s + 1, prices[s], names[s], "Fish" + n, "Fish" + n + "Still",
                                         "Fish" + n, true,
                                         RareForm{rareNames[s], "Fish" + std::to_string(s + 5), "Rare" + n}});
    }
    r.economy = Economy{100, 150, 5, 8, {100, 2000, 8000, 15000}, true, 3000, 2000, 12, {50, 50, 50}, 1500, 7200, 60};
    return r;
}

inline void PrintTo(const Event& e, std::ostream* os) {
    *os << "{kind " << static_cast<int>(e.kind) << ", index " << e.index << (e.rare ? ", rare" : "")
        << ", amount " << e.amount << (e.what.empty() ? "" : ", " + e.what) << "}";
}

struct Row {
    const char* name;
    std::function<void(GameState&)> before;  // from a new game
    std::function<Events(GameState&, const Rules&)> verb;
    std::function<void(GameState&)> after;  // what the verb changes, applied to the state before
    Events events;
};

inline void Unchanged(GameState&) {}

inline void RunRows(const Rules& rules, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        GameState state = NewGame(rules);
        row.before(state);
        GameState expected = state;
        row.after(expected);
        Events events = row.verb(state, rules);
        EXPECT_EQ(state, expected) << row.name;
        EXPECT_EQ(events, row.events) << row.name;
    }
}

// Bought tanks 0 to n - 1, each paid off.
inline void BuyTanks(GameState& s, int n) {
    for (int t = 0; t < n; ++t) {
        s.tanks.list[static_cast<size_t>(t)].bought = true;
        s.tanks.list[static_cast<size_t>(t)].price = 0;
    }
}

inline void Carry(GameState& s, size_t species, int n, int rare = 0) {
    for (int i = 0; i < n; ++i) s.load.Add(species, i < rare);
}

}  // namespace netful
