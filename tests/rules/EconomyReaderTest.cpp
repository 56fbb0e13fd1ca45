// The economy read from a scene file's block: the island's values, and every refusal named.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "rules/EconomyReader.h"
#include "tests/rules/RuleTable.h"

namespace netful {
namespace {

// Checks the reading of an economy from JSON text, both as a bare block and as the "economy"
// member of a scene. Accepted blocks are compared by value, so the fixture file and IslandRules()
// have to hold the same numbers. Refused blocks run through a table of text and exact message, and
// the economy passed in must come out as it went in.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EconomyReader, ReadsTheIslandsBlock) {
    Economy e;
    std::string error;
    ASSERT_TRUE(ReadEconomy(ReadFile(NETFUL_FIXTURES "/economy.json"), e, error)) << error;
    EXPECT_EQ(e, IslandRules().economy);
    // Inside a scene file, with its comments.
    Economy inScene;
    // The leading comment line is not plain JSON, so the scene reader has to accept comments as
    // well as find the block.
    ASSERT_TRUE(ReadEconomyOfScene("// the island\n{\"objects\": [], \"economy\": {\"landPrice\": 7}}",
                                   inScene, error))
        << error;
    EXPECT_EQ(inScene.landPrice, 7);
    EXPECT_EQ(inScene.startCoins, Economy{}.startCoins);  // left out: as it was
}

TEST(EconomyReader, RefusesWhatPlayCannotWorkWithNamingTheField) {
    // Limits differ by field: landPrice may be 0, while rareFactor and the boats start at 1. A
    // product is checked too: 1000000 times 5000 is 5000000000, past 2147483647, though both
    // factors are in range.
    struct {
        const char* block;
        const char* error;
    } rows[] = {
        {"{\"landPrice\": -1}", "economy: landPrice is -1; give 0 to 2147483647"},
        {"{\"landPrice\": 3000000000}", "economy: landPrice is 3000000000; give 0 to 2147483647"},
        {"{\"rareFactor\": 0}", "economy: rareFactor is 0; give 1 to 2147483647"},
        {"{\"tankPrices\": [100, \"many\"]}", "economy: tankPrices: entry 1: give a whole number"},
        {"{\"boats\": [50, 0]}", "economy: boats: entry 1 is 0; give 1 to 2147483647"},
        {"{\"boats\": 50}", "economy: boats: give a list of whole numbers"},
        {"{\"marketPay\": 1.5}", "economy: marketPay: give a whole number"},
        {"{\"tanksInTurn\": 1}", "economy: tanksInTurn: give true or false"},
        {"{\"landprice\": 10}", "economy: unknown field 'landprice'"},
        {"{\"marketPay\": 1000000, \"rareFactor\": 5000}",
         "economy: marketPay 1000000 times rareFactor 5000 is past the coins' limit; lower one"},
        {"[1, 2]", "economy: give an object of whole numbers"},
        {"{\"landPrice\": ", "economy: not JSON"},
    };
    for (const auto& row : rows) {
        // Starting from filled values exposes a half-done read: storing the 100 of [100, "many"]
        // before refusing would lose the four island prices.
        Economy e = IslandRules().economy;
        std::string error;
        EXPECT_FALSE(ReadEconomy(row.block, e, error)) << row.block;
        EXPECT_EQ(error, row.error) << row.block;
        EXPECT_EQ(e, IslandRules().economy) << row.block << ": a refused block changes nothing";
    }
    Economy e;
    std::string error;
    EXPECT_FALSE(ReadEconomyOfScene("{\"objects\": []}", e, error));
    EXPECT_EQ(error, "economy: the scene has no \"economy\" block");
}

}  // namespace
}  // namespace netful
