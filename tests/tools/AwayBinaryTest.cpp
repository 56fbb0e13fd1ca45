// A bot game's save, its tanks stocked, relaunched after time away (--away in place of the
// clock): each launch pays what the away table says, never more than the fish stocked, and the
// checks of the run find nothing wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferences.h"
#include "rules/AwayEarnings.h"
#include "tests/support/BinaryRun.h"
#include "tests/support/SavedValues.h"
#include "tools/SaveDump.h"

namespace fs = std::filesystem;

namespace netful {
namespace {

using testing::SavedValues;

TEST(AwayBinary, ABotGamesSaveRelaunchedAfterTimeAwayPaysAsTheTableSays) {
    fs::path dir = fs::temp_directory_path() / ("netful-away-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bot");
    std::string botSave = (dir / "bot" / "save.db").string();
    testing::Outcome played = testing::RunBinary(
        NETFUL_BINARY, {"--headless", "--autoplay", "--seconds", "900", "--save", botSave}, dir);
    ASSERT_EQ(played.code, 0) << played.err;
    ASSERT_EQ(SavedValues(botSave)["cashierHiredKey"], 1) << "the bot hires the cashier in its first 900 s";
    {
        // Stocked as the bot might have left them: eight in each of two tanks, two of them rare,
        // on the island (by 900 s the bot may have won it and sailed on).
        auto opened = SqlitePreferences::Open(botSave);
        ASSERT_TRUE(opened.store) << opened.message;
        // Both kinds of count are overwritten and the last two tanks are emptied, so nothing the
        // bot stocked is left and the total is exactly 16.
        for (auto [key, value] : {std::pair{"tankFishCountsKey0", 8},
                                  {"tankFishCountsKey1", 8},
                                  {"tankRareFishCountsKey0", 0},
                                  {"tankRareFishCountsKey1", 2},
                                  {"tankFishCountsKey2", 0},
                                  {"tankFishCountsKey3", 0},
                                  {"mapIDkey", 0}})
            opened.store->SetInt(key, value);
        opened.store->EndFrame();
    }
    std::map<std::string, int> before = SavedValues(botSave);
    // Must match the keys written above: fish per tank first, then how many of them are rare.
    const AwayStock stock{{8, 8, 0, 0}, {0, 2, 0, 0}};
    // The island's prices, rare factor, customers while away and cap.
    AwayRules rules;
    // Written out by hand, not read from the scene, so a change to the island's numbers fails this
    // test until these lines follow.
    rules.prices = {75, 150, 300, 600};
    rules.rarePriceFactor = 5;
    rules.secondsPerCustomer = 60;
    rules.capSeconds = 7200;

    // At 60 s a customer, 600 s is time for 10 customers. 7200 s is exactly the cap, 100000 s lies
    // beyond it, -5 s is a clock set back, and 0 s is no time at all.
    for (long long away : {600LL, 7200LL, 100000LL, -5LL, 0LL}) {
        SCOPED_TRACE("--away " + std::to_string(away));
        fs::path copy = dir / ("away" + std::to_string(away));
        fs::create_directories(copy);
        // Each launch plays on its own copy, since a payment changes the coins, the stock and the
        // stamp; on a shared save the second row would no longer start from `before`.
        fs::copy_file(botSave, copy / "save.db");
        std::string save = (copy / "save.db").string();
        // Half a second of play keeps the run close to the payment alone, as a sale during play
        // would upset the exact coin and stock counts below.
        testing::Outcome o = testing::RunBinary(NETFUL_BINARY,
                                                {"--headless", "--seconds", "0.5", "--save", save, "--away",
                                                 std::to_string(away), "--report", "--check"},
                                                copy);
        ASSERT_EQ(o.code, 0) << o.err;
        AwaySales want = SellWhileAway(stock, rules, away);
        // The report is matched as text, so field order and spacing count. The closing brace ends
        // the last number: without it, an expected 112 coins would also match 1125.
        EXPECT_NE(o.out.find("\"away\":{\"claimed\":" + std::to_string(away) +
                             ",\"counted\":" + std::to_string(want.secondsCounted) +
                             ",\"customers\":" + std::to_string(want.customers) +
                             ",\"coins\":" + std::to_string(want.coins) + "}"),
                  std::string::npos)
            << o.out;
        EXPECT_NE(o.out.find("\"invariantViolations\":0"), std::string::npos) << o.err;
        std::map<std::string, int> after = SavedValues(save);
        EXPECT_EQ(after["coinAmountKey"], before["coinAmountKey"] + want.coins);
        int sold = 0;
        for (int t = 0; t < 2; ++t) {
            std::string key = "tankFishCountsKey" + std::to_string(t);
            EXPECT_EQ(after[key], stock.tankFish[t] - want.sold[t]) << key;
            sold += want.sold[t];
        }
        EXPECT_LE(sold, 16) << "never more than the fish stocked";
        // The stamp moves by the whole time claimed, not by the capped time: 100000 s away moves
        // it 100000 s, though the cap is 7200 s. For -5 s, max gives 0 and the stamp stays.
        EXPECT_EQ(after["lastSeenTimeKey"], before["lastSeenTimeKey"] + std::max(away, 0LL));
    }
    fs::remove_all(dir);
}

// A game recorded after time away replays to the same end: the recording keeps the time away.
TEST(AwayBinary, AGameRecordedAfterTimeAwayReplaysToTheSameState) {
    fs::path dir = fs::temp_directory_path() / ("netful-away-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string save = (dir / "save.db").string(), rec = (dir / "game.rec").string();
    {
        auto opened = SqlitePreferences::Open(save);
        ASSERT_TRUE(opened.store) << opened.message;
        for (auto [key, value] : {std::pair{"playerLevelKey", 2},
                                  {"tankStatusKey0", 1},
                                  {"tankStatusKey1", 1},
                                  {"tankFishCountsKey0", 6},
                                  {"cashierHiredKey", 1},
                                  {"lastSeenTimeKey", 5000}})
            opened.store->SetInt(key, value);
        opened.store->EndFrame();
    }
    testing::Outcome played = testing::RunBinary(
        NETFUL_BINARY,
        {"--headless", "--autoplay", "--seconds", "20", "--save", save, "--away", "300", "--record", rec},
        dir);
    ASSERT_EQ(played.code, 0) << played.err;
    // The newlines make this match a whole line, so a time such as 3000 would not pass.
    EXPECT_NE(testing::ReadFile(rec).find("\naway 300\n"), std::string::npos);
    // Neither --save nor --away is given here, so the time away can only reach the replay through
    // the recording.
    testing::Outcome replayed = testing::RunBinary(NETFUL_BINARY, {"--replay", rec, "--report"}, dir);
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_NE(replayed.err.find("replay: ends in the recorded state"), std::string::npos) << replayed.err;
    // 300 s at 60 s a customer makes 5 customers, and the 6 fish stocked are enough for all of
    // them.
    EXPECT_NE(replayed.out.find("\"customers\":5"), std::string::npos) << replayed.out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace netful
