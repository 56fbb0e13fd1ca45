// The save schema: a game stored and read back is the same game, absent keys read as the
// schema says, and every key text is known.
#include <gtest/gtest.h>

#include <map>

#include "rules/SaveSchema.h"
#include "tests/rules/RuleTable.h"

namespace netful {
namespace {

using Save = std::map<std::string, int>;

SaveLookup From(const Save& save) {
    return [&save](const std::string& key, int absent) {
        auto it = save.find(key);
        return it == save.end() ? absent : it->second;
    };
}

TEST(SaveSchema, AGameStoredReadsBackTheSame) {
    Rules rules = IslandRules();
    GameState s = NewGame(rules);
    BuyTanks(s, 2);
    s.tanks.list[2].price = 7777;
    Carry(s, 1, 5, 2);
    s.tanks.list[1] = Tank{true, 0, 6, 1};
    s.wallet.coins = 1234;
    s.land = Land{true, 0};
    s.fleet.chosen = 2;
    s.collection.caught[3] = 9;
    s.collection.rareSold[0] = 4;
    s.delivery = Delivery{true, 0, {0, 3, 0, 0}, {1, 0, 0, 0}};
    s.launches = 6;
    Save save;
    for (const auto& [key, value] : SaveValues(s, rules)) save[key] = value;
    EXPECT_EQ(save.at("playerLevelKey"), 2);
    EXPECT_EQ(save.at("playerCurrentItemkey"), 5);
    EXPECT_EQ(save.at("tankPriceKey2"), 7777);
    EXPECT_EQ(save.at("playerRareFishCountsKey1"), 2);
    EXPECT_EQ(StateFromSave(From(save), rules), s);
}

// The cashier's keys are stored on an island that has one, and read back as they were.
TEST(SaveSchema, TheCashierIsStoredWhereTheIslandHasOne) {
    Rules rules = IslandRules();
    GameState s = NewGame(rules);
    s.cashier = CashierHire{false, 640};
    Save without;
    for (const auto& [key, value] : SaveValues(s, rules)) without[key] = value;
    EXPECT_EQ(without.count("cashierPriceKey"), 0u);
    rules.offers.cashier = true;
    Save with;
    for (const auto& [key, value] : SaveValues(s, rules)) with[key] = value;
    EXPECT_EQ(with.at("cashierPriceKey"), 640);
    EXPECT_EQ(with.at("cashierHiredKey"), 0);
    EXPECT_EQ(StateFromSave(From(with), rules), s);
}

TEST(SaveSchema, AnEmptySaveIsANewGame) {
    Rules rules = IslandRules();
    Save none;
    EXPECT_EQ(StateFromSave(From(none), rules), NewGame(rules));
    // No boat is chosen in a new game, and none is stored for it.
    for (const auto& [key, value] : SaveValues(NewGame(rules), rules)) EXPECT_NE(key, "boatIndexKey");
}

TEST(SaveSchema, KnowsEveryKeyTextAndNoOther) {
    Rules rules = IslandRules();
    std::vector<std::string> keys = StoredKeys(rules);
    EXPECT_EQ(keys.size(), 15u + 2 * 4 + 10 * 4);
    for (const std::string& key : keys) EXPECT_NE(SchemaKeyOf(key), nullptr) << key;
    EXPECT_EQ(SchemaKeyOf("tankFishCountsKey12"), &SaveSchema()[15]);
    EXPECT_EQ(SchemaKeyOf("coinAmountKey"), &SaveSchema()[1]);
    for (const char* stranger : {"tankFishCountsKey", "tankFishCountsKey01", "tankFishCountsKey1a",
                                 "coinAmountKey0", "playerFishBBQCountsKey0", "", "map1.coinAmountKey",
                                 "map01.tankStatusKey0", "map.tankStatusKey0", "map0.tankStatusKey0x"})
        EXPECT_EQ(SchemaKeyOf(stranger), nullptr) << stranger;
    // Another map's own keys carry its prefix; the game's are one for every map.
    int map = -1;
    EXPECT_EQ(SchemaKeyOf("map1.tankFishCountsKey2", &map), &SaveSchema()[15]);
    EXPECT_EQ(map, 1);
    EXPECT_EQ(SchemaKeyOf("tankFishCountsKey2", &map), &SaveSchema()[15]);
    EXPECT_EQ(map, 0);
    EXPECT_EQ(StoredText("tankStatusKey3", 1), "map1.tankStatusKey3");
    EXPECT_EQ(StoredText("tankStatusKey3", 0), "tankStatusKey3");
    for (const char* shared : {"coinAmountKey", "sessioncountkey", "mapIDkey", "soundOffKey", "lastSeenTimeKey",
                               "somethingElse"})
        EXPECT_EQ(StoredText(shared, 2), shared);
    EXPECT_EQ(AbsentValue(kTankPriceKey, rules, 3), 15000);
    EXPECT_EQ(AbsentValue(kCoinsKey, rules), 100);
    EXPECT_EQ(AbsentValue(kBoatKey, rules), -1);
}

}  // namespace
}  // namespace netful
