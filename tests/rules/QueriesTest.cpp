// What guidance, the bot and the checks ask of the state.
#include <gtest/gtest.h>

#include "rules/Queries.h"
#include "tests/rules/RuleTable.h"

namespace netful {
namespace {

// Sets up states by hand and checks the read-only questions asked of them: which tank is on sale,
// what can be caught or netted, when land and delivery boat are offered, and when the map is won.
// BuyTanks marks tanks bought without spending coins, so a test moves the level and the wallet
// separately. An index of -1 stands for no tank or no species. The last test checks prices and the
// collection's numbering on the rules alone, without a game state.
TEST(Queries, TheTankOnSaleIsTheNextInOrderWhileTheRulesRevealIt) {
    Rules rules = IslandRules();
    GameState s = NewGame(rules);
    EXPECT_EQ(TankOnSale(s, rules), 0);
    EXPECT_TRUE(CanBuyTank(s, rules));  // 100 coins for the first tank of 100
    s.wallet.coins = 99;
    EXPECT_FALSE(CanBuyTank(s, rules));
    BuyTanks(s, 3);
    EXPECT_EQ(TankOnSale(s, rules), 3);
    EXPECT_EQ(Level(s), 3);
    BuyTanks(s, 4);
    EXPECT_EQ(TankOnSale(s, rules), -1);
    EXPECT_FALSE(CanBuyTank(s, rules));
    // Off the first map the design shows the pads, and the next in order is the one on sale.
    rules.economy.tanksInTurn = false;
    // BuyTanks only ever sets the flag, so the four bought tanks must be cleared by hand. Their
    // prices stay 0, which shows that the flag decides what is on sale.
    for (Tank& t : s.tanks.list) t.bought = false;
    BuyTanks(s, 1);
    EXPECT_EQ(TankOnSale(s, rules), 1);
    BuyTanks(s, 4);
    EXPECT_EQ(TankOnSale(s, rules), -1);
}

TEST(Queries, CatchingFollowsTheLevelAndTheBoatInUse) {
    Rules rules = IslandRules();
    GameState s = NewGame(rules);
    EXPECT_FALSE(Catchable(s, rules, 0));
    BuyTanks(s, 2);
    EXPECT_TRUE(Catchable(s, rules, 1));
    EXPECT_FALSE(Catchable(s, rules, 2));
    EXPECT_FALSE(Catchable(s, rules, 9));
    Carry(s, 0, 10);
    // The last argument is the fish already in flight. With 10 carried and a limit of 12, one in
    // flight leaves a place, while two make 12 and leave none.
    EXPECT_TRUE(CanNet(s, rules, 1, 1));
    EXPECT_FALSE(CanNet(s, rules, 1, 2)) << "the fish in flight hold the last places";
    EXPECT_FALSE(CanNet(s, rules, 2, 0)) << "above the level";
    Carry(s, 0, 2);
    EXPECT_EQ(CarriedLimit(s, rules), 12);
    EXPECT_TRUE(LoadFull(s, rules));
    // Choosing station boat 0 lifts the limit from 12 to its 50, so the same 12 fish no longer
    // fill the load.
    s.fleet.chosen = 0;
    EXPECT_EQ(CarriedLimit(s, rules), 50);
    EXPECT_FALSE(LoadFull(s, rules));
}

TEST(Queries, TheLandFromTheSecondTankAndTheDeliveryBoatOnThePaidLand) {
    Rules rules = IslandRules();
    GameState s = NewGame(rules);
    s.wallet.coins = 5000;
    BuyTanks(s, 1);
    EXPECT_FALSE(LandOnSale(s));
    BuyTanks(s, 2);
    EXPECT_TRUE(LandOnSale(s));
    EXPECT_TRUE(CanBuyLand(s));
    EXPECT_FALSE(DeliveryBoatOnSale(s));
    s.land = Land{true, 0};
    EXPECT_FALSE(LandOnSale(s));
    EXPECT_TRUE(DeliveryBoatOnSale(s));
}

TEST(Queries, TheMapIsWonByEveryTankAndTheLand) {
    struct Case {
        const char* name;
        int tanks;
        bool land;
        bool won;
    } cases[] = {
        {"a new game", 0, false, false},
        {"the land, three tanks", 3, true, false},
        {"four tanks, the land unpaid", 4, false, false},
        {"four tanks and the land", 4, true, true},
    };
    Rules rules = IslandRules();
    for (const Case& c : cases) {
        GameState s = NewGame(rules);
        BuyTanks(s, c.tanks);
        // The price is 0 even where the land is unpaid, so the win has to rest on the bought flag.
        s.land = Land{c.land, 0};
        EXPECT_EQ(MapWon(s), c.won) << c.name;
    }
    GameState none = NewGame(rules);
    // With no tanks, "every tank is bought" would hold trivially, so the empty list needs its own
    // refusal.
    none.tanks.list.clear();
    none.land = Land{true, 0};
    EXPECT_FALSE(MapWon(none)) << "a map without tanks is never won";
}

TEST(Rules, PricesComeFromTheSpeciesTableAndTheEconomy) {
    Rules rules = IslandRules();
    EXPECT_EQ(rules.CustomerPrice(2, false), 300);
    EXPECT_EQ(rules.CustomerPrice(2, true), 1500);
    // Species indexes run from 0 to 3, so 4 is past the table and is priced at 0 rather than
    // failing.
    EXPECT_EQ(rules.CustomerPrice(4, false), 0);
    EXPECT_EQ(rules.MarketPay(false), 150);
    EXPECT_EQ(rules.MarketPay(true), 750);
    // The collection lists the species, then their rare forms, by one numbering.
    EXPECT_EQ(rules.species.CollectionEntries(), 8u);
    // Entries 0 to 3 are the common forms and 4 to 7 the rare ones, so entry 6 is 6 - 4 = species
    // 2, rare.
    EXPECT_EQ(rules.species.CollectionSpecies(6), 2);
    EXPECT_TRUE(rules.species.CollectionIsRare(6));
    EXPECT_EQ(rules.species.NameOf(2, true), "Gilded Orchid");
    EXPECT_EQ(rules.species.SpriteOf(3, false), "Fish4");
    EXPECT_EQ(rules.species.OfLevel(3), 2);
    EXPECT_EQ(rules.species.OfLevel(7), -1);
}

}  // namespace
}  // namespace netful
