// Fishing and the boats: catching, choosing a boat, the delivery boat's runs, a launch.
#include <algorithm>

#include "rules/Queries.h"
#include "rules/VerbHelp.h"
#include "rules/Verbs.h"

namespace netful {

// A load already at or over the limit takes no fish and counts no catch, yet LoadFull is reported
// again when it stands exactly at the limit. With 19 carried and a limit of 20, the events are
// Caught, FirstOfForm if it applies, then LoadFull.
Events Catch(GameState& state, const Rules& rules, int s, bool rare) {
    Events events;
    if (!rules.species.Valid(s)) return events;
    const size_t i = static_cast<size_t>(s);
    const int limit = CarriedLimit(state, rules);
    if (state.load.Carried() < limit) {
        state.load.Add(i, rare);
        events.push_back(Event{EventKind::Caught, s, rare});
        int& caught = Entry(rare ? state.collection.rareCaught : state.collection.caught, i);
        caught = AddHeld(caught, 1, "caught fish", events);
        if (caught == 1) events.push_back(Event{EventKind::FirstOfForm, s, rare});
    }
    // Shown at the limit itself: a load above it (a bigger boat's, brought back) shows no sign.
    if (state.load.Carried() == limit) events.push_back(Event{EventKind::LoadFull});
    return events;
}

Events ChooseBoat(GameState& state, const Rules& rules, int boat) {
    if (boat < 0 || static_cast<size_t>(boat) >= rules.economy.boats.size()) return {};
    state.fleet.chosen = boat;
    // CarriedLimit is asked after the choice is stored, so the event's amount is worked out from
    // the new boat.
    return {Event{EventKind::BoatChosen, boat, false, CarriedLimit(state, rules)}};
}

// Each request is cut to the ordinary fish there are: 5 asked of a species with 4 carried, 1 of
// them rare, moves 3. Negative requests count as 0, and species past the end of the list are left
// alone.
Events TakeCargo(GameState& state, const Rules& rules, const std::vector<int>& taken) {
    Delivery& d = state.delivery;
    const size_t species = std::min(rules.species.Count(), state.load.Species());
    int total = 0;
    for (size_t s = 0; s < species && s < taken.size(); ++s) {
        // The rare fish stay with the player, who lands them.
        int common = std::max(0, state.load.Of(s) - state.load.RareOf(s));
        int n = std::clamp(taken[s], 0, common);
        if (n == 0) continue;
        // Cargo gains exactly what the load loses in the next line; the two must stay paired or
        // fish would appear or vanish.
        Entry(d.cargo, s) += n;
        state.load.TakeCommon(s, n);
        total += n;
    }
    if (total == 0) return {};
    return {Event{EventKind::CargoTaken, -1, false, total}, Event{EventKind::LoadLightened}};
}

// Adds to whatever is still ashore and empties the cargo, so a second call moves nothing and
// returns no events.
Events PutCargoAshore(GameState& state, const Rules&) {
    Delivery& d = state.delivery;
    int total = 0;
    for (size_t s = 0; s < d.cargo.size(); ++s) {
        Entry(d.ashore, s) += d.cargo[s];
        total += d.cargo[s];
        d.cargo[s] = 0;
    }
    if (total == 0) return {};
    return {Event{EventKind::CargoAshore, -1, false, total}};
}

Events Launch(GameState& state, const Rules& rules) {
    Events events;
    state.launches = AddHeld(state.launches, 1, "launches", events);
    // A launch starts on the rules' map, whichever one the state held before.
    state.map = rules.map;
    return events;
}

Events SailTo(GameState& state, const Rules&, int map) {
    if (map < 0 || map == state.map) return {};
    state.map = map;
    return {Event{EventKind::Sailed, map}};
}

}  // namespace netful
