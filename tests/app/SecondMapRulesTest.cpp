// Rules the first map's design never put to the test, made live by a second map whose design
// shows every pad: a relaunch on a paid land shows the tank standing on it, as paying does, and
// the guidance does not count a tank pad behind a fence as on sale.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneFixture.h"
#include "guidance/Guidance.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kLagoon = NETFUL_ASSETS "/scenes/lagoon.json";

// The lagoon with its first two tanks bought, the land paid or not.
void TwoTanks(MemoryPreferences& save, bool land) {
    save.SetInt("sessioncountkey", 3);
    save.SetInt("mapIDkey", 1);
    save.SetInt("coinAmountKey", 20000);
    save.SetInt("map1.playerLevelKey", 2);
    save.SetInt("map1.cashierHiredKey", 1);
    const int prices[] = {0, 0, 16000, 30000};
    for (int t = 0; t < 4; ++t) {
        save.SetInt("map1.tankStatusKey" + std::to_string(t), t < 2 ? 1 : 0);
        save.SetInt("map1.tankPriceKey" + std::to_string(t), prices[t]);
    }
    save.SetInt("map1.landExpandStatuskey", land ? 1 : 0);
    save.SetInt("map1.expandPriceKey", land ? 0 : 9000);
}

// A design that keeps the land's tank out of sight until the land is paid, as the island does.
TEST(SecondMap, ARelaunchOnThePaidLandShowsTheTankStandingOnIt) {
    SceneFixture fx(RegisterGameTypes);
    TwoTanks(fx.Prefs(), true);
    ASSERT_TRUE(fx.Load(kLagoon)) << fx.Error();
    SceneObject* tank = fx.Find("/Shop/Tanks/Tank2");
    tank->SetActive(false);
    fx.Run(1);
    EXPECT_TRUE(tank->ActiveInHierarchy()) << "the land is paid: its tank stands on it";
    EXPECT_TRUE(tank->GetChild(0)->ActiveInHierarchy()) << "and its pad takes coins";
}

// Steps that would name the tank on sale before anything else: only a pad the player can walk to
// counts, so behind the second fence the next tank is not on sale until the land is paid.
TEST(SecondMap, TheGuidanceCountsNoTankPadBehindAFenceAsOnSale) {
    for (bool land : {false, true}) {
        SCOPED_TRACE(land ? "the land paid" : "the land unpaid");
        SceneFixture fx(RegisterGameTypes);
        TwoTanks(fx.Prefs(), land);
        ASSERT_TRUE(fx.Load(kLagoon)) << fx.Error();
        Guidance* guide = fx.GetScene().Instance<Guidance>();
        ASSERT_NE(guide, nullptr);
        guide->stepWhen = {"onLand+tankOnSale", "onLand+canBuyTank", "always"};
        guide->stepTarget = {"tankPad", "tankPad", "none"};
        guide->stepText = {"Save for a tank", "Buy the next tank", "Something else"};
        fx.Run(1);
        ASSERT_TRUE(fx.GetScene().Instance<GameManager>()->landWallV2->ActiveInHierarchy() == !land);
        EXPECT_EQ(guide->StepText(), land ? "Save for a tank" : "Something else");
    }
}

}  // namespace
}  // namespace netful
