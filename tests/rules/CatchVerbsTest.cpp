// Catching, choosing a boat and the delivery boat's runs, as rows of state before and after.
#include <gtest/gtest.h>

#include <limits>

#include <climits>

#include "rules/Queries.h"
#include "tests/rules/RuleTable.h"

namespace netful {
namespace {

using K = EventKind;
// The amount that a LimitHeld event carries when a count can go no higher.
constexpr int kMaxInt = std::numeric_limits<int>::max();

// The catch most rows share: one common fish of species 1.
Events Catch1(GameState& s, const Rules& r) {
    return Catch(s, r, 1, false);
}

// A row gives an edit that sets up the state, the verb, an edit that turns the state before into
// the one expected after, and the events in order. Unchanged as the second edit therefore means
// the verb left the prepared state alone.
TEST(Catch, CountsTheFishIntoTheLoadAndTheCollectionUpToTheBoatsLimit) {
    RunRows(IslandRules(),
            {
                {"the species' first fish",
                 Unchanged,
                 Catch1,
                 [](GameState& s) {
                     s.load.Add(1, false);
                     s.collection.caught[1] = 1;
                 },
                 {{K::Caught, 1}, {K::FirstOfForm, 1}}},
                {"one more of a species caught before",
                 [](GameState& s) { s.collection.caught[1] = 4; },
                 Catch1,
                 [](GameState& s) {
                     // The load starts empty here, so it gains one fish while the collection goes
                     // from 4 to 5. The collection counts every catch ever made and does not
                     // follow the load.
                     s.load.Add(1, false);
                     s.collection.caught[1] = 5;
                 },
                 {{K::Caught, 1}}},
                // The rare form is a form of its own in the collection.
                {"a rare one after many common ones",
                 [](GameState& s) { s.collection.caught[2] = 9; },
                 [](GameState& s, const Rules& r) { return Catch(s, r, 2, true); },
                 [](GameState& s) {
                     // The nine common ones stay at 9 and the rare count starts at 1, so
                     // FirstOfForm is sent although the species itself is well known.
                     s.load.Add(2, true);
                     s.collection.rareCaught[2] = 1;
                 },
                 {{K::Caught, 2, true}, {K::FirstOfForm, 2, true}}},
                {"the fish that fills the boat",
                 [](GameState& s) {
                     // Eleven carried and one caught makes 12, the limit of the boat the state
                     // starts with. The full sign comes with the catch that reaches the limit,
                     // after its Caught event.
                     Carry(s, 0, 11);
                     // Caught once before, so that FirstOfForm stays out of the expected events.
                     s.collection.caught[1] = 1;
                 },
                 Catch1,
                 [](GameState& s) {
                     s.load.Add(1, false);
                     s.collection.caught[1] = 2;
                 },
                 {{K::Caught, 1}, {K::LoadFull}}},
                {"a fish past the limit is not counted",
                 [](GameState& s) { Carry(s, 0, 12); },
                 Catch1,
                 Unchanged,
                 {{K::LoadFull}}},
                // A load brought back from a bigger boat is past the limit without being at it.
                {"a load above the limit shows no full sign",
                 [](GameState& s) { Carry(s, 0, 20); },
                 Catch1,
                 Unchanged,
                 {}},
                {"a boat from the station carries 50",
                 [](GameState& s) {
                     // Twelve would be a full load in the first boat. With boat 2 the limit is 50,
                     // so the thirteenth fish goes in and no full sign appears.
                     Carry(s, 0, 12);
                     s.fleet.chosen = 2;
                 },
                 Catch1,
                 [](GameState& s) {
                     s.load.Add(1, false);
                     s.collection.caught[1] = 1;
                 },
                 {{K::Caught, 1}, {K::FirstOfForm, 1}}},
                {"a species the table lacks",
                 Unchanged,
                 [](GameState& s, const Rules& r) { return Catch(s, r, 4, false); },
                 Unchanged,
                 {}},
                {"a collection count at the limit of an int stays there",
                 [](GameState& s) { s.collection.caught[0] = INT_MAX; },
                 [](GameState& s, const Rules& r) { return Catch(s, r, 0, false); },
                 [](GameState& s) { s.load.Add(0, false); },
                 {{K::Caught, 0}, {K::LimitHeld, -1, false, kMaxInt, "caught fish"}}},
            });
}

// A load keeps a count for each species and, within it, a count of rare fish. Taking must keep the
// rare count no higher than the species count, and a take that fails must change nothing.
TEST(Load, CarriedIsAlwaysTheSumOfTheSpeciesAndRareFishAreSomeOfThem) {
    // Species 0 to 2; species 7 below lies outside and is refused like an empty one.
    Load load(3);
    load.Add(0, true);
    load.Add(0, false);
    load.Add(2, false);
    EXPECT_EQ(load.Carried(), 3);
    EXPECT_TRUE(load.Take(0, false));
    // The common one went, yet a count of one can hold at most one rare fish.
    EXPECT_EQ(load.Of(0), 1);
    EXPECT_EQ(load.RareOf(0), 1);
    // Asking for a common fish still succeeds when the last one left is rare: the count goes from
    // 1 to 0 and pulls the rare count down with it. TakeCargo must therefore hold back the rare
    // fish itself.
    EXPECT_TRUE(load.Take(0, false));
    EXPECT_EQ(load.RareOf(0), 0);
    EXPECT_FALSE(load.Take(0, false));
    EXPECT_FALSE(load.Take(7, false));
    // Just the fish of species 2 is left, as neither failed take lowered the sum.
    EXPECT_EQ(load.Carried(), 1);
}

// The event carries the new limit, 50, as its amount. A boat number the station lacks keeps the
// old choice and sends nothing.
TEST(ChooseBoat, TheBoatTakenSetsTheLimit) {
    RunRows(IslandRules(), {
                               {"a station boat",
                                Unchanged,
                                [](GameState& s, const Rules& r) { return ChooseBoat(s, r, 1); },
                                [](GameState& s) { s.fleet.chosen = 1; },
                                {{K::BoatChosen, 1, false, 50}}},
                               {"a boat the station lacks",
                                Unchanged,
                                [](GameState& s, const Rules& r) { return ChooseBoat(s, r, 3); },
                                Unchanged,
                                {}},
                           });
}

// Fish pass from the load to the cargo and from there to the shore, and each step reports how many
// fish it moved.
TEST(DeliveryBoat, TakesOnlyCommonFishAndPutsThemAshoreWhole) {
    RunRows(IslandRules(),
            {
                // Of 3 carried sunnies one is rare: it stays with the player however many are asked for.
                {"taking a load",
                 [](GameState& s) {
                     s.delivery.bought = true;
                     Carry(s, 0, 3, 1);
                     Carry(s, 3, 2);
                 },
                 [](GameState& s, const Rules& r) {
                     // Six are asked for and three go: species 0 has 3 carried less 1 rare, so 2
                     // of the 5 wanted, and species 3 gives the 1 wanted of its 2.
                     return TakeCargo(s, r, {5, 0, 0, 1});
                 },
                 [](GameState& s) {
                     s.load.TakeCommon(0, 2);
                     s.load.TakeCommon(3, 1);
                     s.delivery.cargo = {2, 0, 0, 1};
                 },
                 {{K::CargoTaken, -1, false, 3}, {K::LoadLightened}}},
                {"nothing to take",
                 [](GameState& s) { Carry(s, 0, 1, 1); },
                 [](GameState& s, const Rules& r) {
                     // The single fish carried is rare, so nothing can be taken, and neither
                     // CargoTaken nor LoadLightened is sent.
                     return TakeCargo(s, r, {1, 0, 0, 0});
                 },
                 Unchanged,
                 {}},
                {"putting the cargo ashore onto fish already there",
                 [](GameState& s) {
                     s.delivery.cargo = {2, 0, 1, 0};
                     s.delivery.ashore = {1, 0, 0, 0};
                 },
                 PutCargoAshore,
                 [](GameState& s) {
                     // The cargo goes back to four zeros, one for each species, and is not left as
                     // an empty list. The event says 3, the fish just landed, not the 4 now
                     // ashore.
                     s.delivery.cargo = {0, 0, 0, 0};
                     s.delivery.ashore = {3, 0, 1, 0};
                 },
                 {{K::CargoAshore, -1, false, 3}}},
            });
}

// One more launch at INT_MAX would overflow a signed int, so the count stays where it is and
// LimitHeld names the count that was held.
TEST(Launch, CountsEveryLaunchAndStopsAtTheLimit) {
    RunRows(IslandRules(), {
                               {"a launch", Unchanged, Launch, [](GameState& s) { s.launches = 1; }, {}},
                               {"a launch at the limit",
                                [](GameState& s) { s.launches = INT_MAX; },
                                Launch,
                                Unchanged,
                                {{K::LimitHeld, -1, false, kMaxInt, "launches"}}},
                           });
}

}  // namespace
}  // namespace netful
