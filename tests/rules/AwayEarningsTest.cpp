/*
 * Checks what the tanks sell while the player is away, by running SellWhileAway on a stock, a set
 * of rules and a number of seconds. Time away is first held between 0 and the cap, then turned
 * into customers, who empty the tanks in turn. The table covers the ordinary and damaged inputs,
 * and two tests after it cover a coin total too large for an int and a stock with no tanks.
 */
#include "rules/AwayEarnings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace netful {
namespace {

// Two hours at a customer every 10 s: at most 720 customers.
AwayRules Rules() {
    // One price per tank, in tank order; a rare fish sells for five times its tank's price.
    AwayRules r;
    r.prices = {10, 20, 30, 40};
    r.rarePriceFactor = 5;
    r.secondsPerCustomer = 10;
    r.capSeconds = 7200;
    return r;
}

struct Row {
    std::string what;
    // Fish per tank, then how many of those are rare: {4} with {2} is four fish in all, not six.
    AwayStock stock;
    int64_t away;
    // Seconds away after the limits, not rounded to whole customers: 9 seconds count as 9 though
    // nobody is served.
    int64_t counted;
    std::vector<int> sold;
    // Includes the rare fish, which rareSold then counts again by themselves.
    std::vector<int> rareSold;
    int coins;
};

TEST(SellWhileAway, PaysAsTheTableSays) {
    const std::vector<Row> rows = {
        {"none away", {{5, 5, 0, 0}, {0, 0, 0, 0}}, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"a clock gone backwards", {{5, 5, 0, 0}, {0, 0, 0, 0}}, -3600, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"less than one customer's wait", {{5, 5, 0, 0}, {0, 0, 0, 0}}, 9, 9, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        // Six customers take turns: tank 0, tank 1, tank 0...
        {"a minute", {{5, 5, 0, 0}, {0, 0, 0, 0}}, 60, 60, {3, 3, 0, 0}, {0, 0, 0, 0}, 90},
        {"one tank", {{0, 0, 9, 0}, {0, 0, 0, 0}}, 60, 60, {0, 0, 6, 0}, {0, 0, 0, 0}, 180},
        {"empty tanks", {{0, 0, 0, 0}, {0, 0, 0, 0}}, 7200, 7200, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"stock runs out first", {{2, 1, 0, 3}, {0, 0, 0, 0}}, 7200, 7200, {2, 1, 0, 3}, {0, 0, 0, 0}, 160},
        {"the cap", {{500, 500, 0, 0}, {0, 0, 0, 0}}, 7200, 7200, {360, 360, 0, 0}, {0, 0, 0, 0}, 10800},
        {"past the cap",
         {{500, 500, 0, 0}, {0, 0, 0, 0}},
         100000,
         7200,
         {360, 360, 0, 0},
         {0, 0, 0, 0},
         10800},
        {"a clock far forward",
         {{500, 500, 0, 0}, {0, 0, 0, 0}},
         INT64_MAX,
         7200,
         {360, 360, 0, 0},
         {0, 0, 0, 0},
         10800},
        // The ordinary fish sell first; the two rare ones last, at five times the price.
        {"rare fish", {{4, 0, 0, 0}, {2, 0, 0, 0}}, 40, 40, {4, 0, 0, 0}, {2, 0, 0, 0}, 10 + 10 + 50 + 50},
        {"rare fish, time for some only",
         {{4, 0, 0, 0}, {2, 0, 0, 0}},
         30,
         30,
         {3, 0, 0, 0},
         {1, 0, 0, 0},
         70},
        // A damaged stock (more rare than fish, negative counts) sells only what could be there.
        {"more rare than fish", {{1, -3, 0, 0}, {4, 2, 0, 0}}, 600, 600, {1, 0, 0, 0}, {1, 0, 0, 0}, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AwaySales s = SellWhileAway(row.stock, Rules(), row.away);
        EXPECT_EQ(s.secondsCounted, row.counted);
        EXPECT_EQ(s.sold, row.sold);
        EXPECT_EQ(s.rareSold, row.rareSold);
        EXPECT_EQ(s.coins, row.coins);
        // Customers are those who bought something, so empty tanks give 0 even over the full two
        // hours.
        int total = 0;
        for (int n : s.sold) total += n;
        EXPECT_EQ(s.customers, total);
    }
}

TEST(SellWhileAway, HoldsCoinsAtTheLargestInt) {
    AwayRules r = Rules();
    // A single rare fish here costs about two and a half times INT_MAX, so the sum must be held
    // back from the first sale on. All ten fish still leave the tank.
    r.prices = {INT_MAX / 2, 0, 0, 0};
    AwaySales s = SellWhileAway({{10, 0, 0, 0}, {10, 0, 0, 0}}, r, 7200);
    EXPECT_EQ(s.sold[0], 10);
    EXPECT_EQ(s.coins, INT_MAX);
}

TEST(SellWhileAway, NoTanksSellNothing) {
    AwaySales s = SellWhileAway({}, Rules(), 7200);
    EXPECT_EQ(s.customers, 0);
    EXPECT_EQ(s.coins, 0);
    // The time is used up even when there was nothing to sell.
    EXPECT_EQ(s.secondsCounted, 7200);
}

}  // namespace
}  // namespace netful
