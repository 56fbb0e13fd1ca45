// A launch that pays for time away, killed at each of its writes in turn: the save holds either
// nothing of the payment or all of it (the coins, the tanks' stock and the new stamp), never the
// coins without the stamp, so a relaunch never pays the same time twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/prefs/SqlitePreferences.h"
#include "tests/support/SavedValues.h"
#include "tools/SaveDump.h"

namespace fs = std::filesystem;

namespace netful {
namespace {

using testing::SavedValues;

// The game's binary on `save`, away 600 s, killed at its `when`th write. True if it finished.
bool LaunchKilledAt(const std::string& save, int when) {
    // The leak check of a sanitized build cannot run under strace, and would fail every launch.
    std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=pwrite64 -e "
        "inject=pwrite64:signal=KILL:when=" +
        std::to_string(when) + " '" NETFUL_BINARY "' --headless --seconds 0.1 --away 600 --save '" + save +
        "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AwayKill, AKilledLaunchHoldsAllOfThePaymentOrNoneOfIt) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace: scripts/deps.sh";
    fs::path dir = fs::temp_directory_path() / ("netful-away-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string pristine = (dir / "pristine.db").string();
    {
        auto opened = SqlitePreferences::Open(pristine);
        ASSERT_TRUE(opened.store) << opened.message;
        for (auto [key, value] : {std::pair{"sessioncountkey", 3},
                                  {"playerLevelKey", 2},
                                  {"tankStatusKey0", 1},
                                  {"tankStatusKey1", 1},
                                  {"tankFishCountsKey0", 8},
                                  {"tankFishCountsKey1", 8},
                                  {"coinAmountKey", 100},
                                  {"cashierHiredKey", 1},
                                  {"lastSeenTimeKey", 5000}})
            opened.store->SetInt(key, value);
        opened.store->EndFrame();
    }
    bool finished = false;
    int killedBefore = 0, killedAfter = 0;  // killed launches, before and after the payment was saved
    for (int when = 1; !finished && when < 400; ++when) {
        SCOPED_TRACE("killed at write " + std::to_string(when));
        fs::remove_all(dir / "run");
        fs::create_directories(dir / "run");
        const std::string save = (dir / "run" / "save.db").string();
        fs::copy_file(pristine, save);
        finished = LaunchKilledAt(save, when);
        std::map<std::string, int> v = SavedValues(save);
        bool paid = v["lastSeenTimeKey"] >= 5600;
        if (!finished) (paid ? killedAfter : killedBefore) += 1;
        EXPECT_EQ(v["coinAmountKey"], paid ? 100 + 1125 : 100);
        EXPECT_EQ(v["tankFishCountsKey0"], paid ? 3 : 8);
        EXPECT_EQ(v["tankFishCountsKey1"], paid ? 3 : 8);
        if (!paid) {
            EXPECT_EQ(v["lastSeenTimeKey"], 5000);
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(killedBefore, 0) << "some launch was killed before its payment was saved";
    EXPECT_GT(killedAfter, 0) << "and some after";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace netful
