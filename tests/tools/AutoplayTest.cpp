// The bot on the shipped island, driving it by touch alone.
#include <gtest/gtest.h>

#include <string>

#include "boat/ShipUpgrade.h"
#include "bot/Autoplay.h"
#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

TEST(Autoplay, BoardsSailsToTheStationAndTakesTheBiggestBoatByTouch) {
    SceneFixture fx(RegisterGameTypes);
    // Three tanks owned: time for a better boat.
    fx.Prefs().SetInt("playerLevelKey", 3);
    // The level must agree with the number of tanks marked as bought, or the save would be
    // repaired on launch; both are stored before the scene loads.
    for (int i = 0; i < 3; ++i) fx.Prefs().SetInt("tankStatusKey" + std::to_string(i), 1);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    Autoplay bot(3);
    GameManager* gm = nullptr;
    bool boarded = false, opened = false;
    int touches = 0;
    // 2400 frames, 40 seconds of game time at 60 frames a second.
    for (int frame = 0; frame < 40 * 60; ++frame) {
        // The bot acts before the step, so its touches belong to the frame that is about to run.
        bot.BeforeFrame(fx.GetScene());
        fx.Step();
        touches += static_cast<int>(fx.GetScene().Service<Input>().FrameEvents().size());
        gm = fx.GetScene().Instance<GameManager>();
        // Both states pass, so they are latched as seen; at the end the upgrade must be closed
        // again.
        boarded = boarded || gm->inBoat;
        opened = opened || fx.GetScene().Instance<ShipUpgrade>()->upgrading;
    }
    ShipUpgrade* su = fx.GetScene().Instance<ShipUpgrade>();
    EXPECT_TRUE(boarded);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(su->upgrading);
    EXPECT_EQ(su->curBoatIndex, static_cast<int>(su->boatObjects.size()) - 1);
    EXPECT_TRUE(fx.Find("/Boat/Visual2")->ActiveSelf());
    EXPECT_GT(touches, 4);
}

}  // namespace
}  // namespace netful
