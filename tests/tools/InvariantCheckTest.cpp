// The invariant checks against a small game state: each fault is told once, with its frame and
// game time, while it lasts, and again when it comes back after being mended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/SceneFixture.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "tools/InvariantCheck.h"

namespace netful {
namespace {

// Steps a small scene frame by frame and passes it to InvariantCheck after each step, collecting
// what the check reports in a vector. The tests put faults in by writing GameManager fields
// between frames or by storing a value before the load, then compare the reported messages word
// for word. The check only sees a frame handed to AfterFrame, so a step must come first and a
// mended value counts only once such a frame has run.
TEST(InvariantCheck, TellsEachFaultOnceWhileItLastsAndAgainWhenItReturns) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(FixturePath("game_state.json"))) << fx.Error();
    std::vector<Violation> told;
    InvariantCheck check([&](const Violation& v) { told.push_back(v); });
    auto frame = [&] {
        fx.Step();
        check.AfterFrame(fx.GetScene());
    };
    frame();
    ASSERT_TRUE(told.empty()) << told[0].message;
    GameManager* gm = fx.GetScene().Instance<GameManager>();

    gm->coinAmount = -5;  // below 0, and not what the store holds
    frame();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].message, "coinAmount is -5, below 0");
    EXPECT_EQ(told[1].message, "the store holds coinAmountKey = 100, the game -5");
    EXPECT_EQ(told[0].frame, fx.GetScene().GetTime().frameCount);
    EXPECT_DOUBLE_EQ(told[0].time, fx.GetScene().GetTime().time);
    // Both faults still stand in these two frames, yet the count stays at 2 instead of climbing to
    // 6.
    frame();
    frame();
    EXPECT_EQ(check.Count(), 2);

    // One checked frame with the stored value ends both faults, so -1 breaks both rules afresh: 2
    // + 2 = 4.
    gm->coinAmount = 100;
    frame();
    gm->coinAmount = -1;
    frame();
    EXPECT_EQ(check.Count(), 4);
    gm->coinAmount = 100;

    struct Case {
        const char* name;
        void (*breakIt)(GameManager&);
        const char* message;
    } cases[] = {
        {"carried past the limit",
         [](GameManager& g) {
             g.playerCurrentItem = 21;
         },
         "playerCurrentItem 21 is past playerCapacity 20"},
        {"trolley count without fish",
         [](GameManager& g) {
             g.playerCurrentItem = 0;
             g.trolleyFishCount = 1;
         },
         "trolleyFishCount 1 but 0 live of 0 trolley fish"},
        {"level not stored", [](GameManager& g) { g.playerLevel = 3; },
         "the store holds playerLevelKey = 0, the game 3"},
    };
    // The cases are not undone, so a later one may report leftovers of an earlier one too. The
    // search therefore covers every message added since this case began and asks only that the
    // expected one is among them.
    for (const Case& c : cases) {
        size_t before = told.size();
        c.breakIt(*gm);
        frame();
        bool found = false;
        for (size_t i = before; i < told.size(); ++i) found = found || told[i].message == c.message;
        EXPECT_TRUE(found) << c.name
                           << (told.size() > before ? ": told " + told.back().message : ": nothing told");
    }
}

TEST(InvariantCheck, OnLandTheTrolleyMustHoldTheCarriedFishOnceTheLandingHasSettled) {
    SceneFixture fx(RegisterGameTypes);
    fx.Prefs().SetInt("playerCurrentItemkey", 3);  // a load carried with an empty trolley
    ASSERT_TRUE(fx.Load(FixturePath("game_state.json"))) << fx.Error();
    std::vector<Violation> told;
    InvariantCheck check([&](const Violation& v) { told.push_back(v); });
    for (int i = 0; i < 60; ++i) {
        fx.Step();
        check.AfterFrame(fx.GetScene());
    }
    EXPECT_TRUE(told.empty());
    // Run steps without the check, so only the last frame of this stretch is looked at, and the
    // mismatch tolerated during the first 60 frames is now reported.
    fx.Run(0.6);
    check.AfterFrame(fx.GetScene());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].message, "on land the trolley holds 0 fish for 3 carried");
}

}  // namespace
}  // namespace netful
