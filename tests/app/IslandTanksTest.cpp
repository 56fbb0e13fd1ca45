// The shipped island's tanks as a player sees them: stocked fish hop in no bigger than the player,
// settle in the tank's water at the tank's scale, and the tank's inner walls keep them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/SceneFixture.h"
#include "platform/Render.h"
#include "shop/CustomerManager.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

float Longest(const Bounds& b) {
    return 2 * std::max({b.extents.x, b.extents.y, b.extents.z});
}

bool Inside(Vec3 p, const Bounds& b) {
    Vec3 lo = b.Min(), hi = b.Max();
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
}

// The first tank bought with two fish in it and three more carried, and no buyers: the fish stay
// in the tank for as long as a test watches them.
void LoadFirstTankStocking(SceneFixture& fx) {
    fx.Prefs().SetInt("sessioncountkey", 2);
    fx.Prefs().SetInt("playerLevelKey", 1);
    fx.Prefs().SetInt("tankStatusKey0", 1);
    fx.Prefs().SetInt("tankFishCountsKey0", 2);  // rebuilt at load
    fx.Prefs().SetInt("playerFishCountsKey0", 3);
    fx.Prefs().SetInt("playerCurrentItemkey", 3);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Step();
    fx.GetScene().Instance<CustomerManager>()->customerCountMax = 0;
}

TankStats& FirstTank(SceneFixture& fx) {
    return *fx.GetScene().Instance<LevelManager>()->tankPrefabs[0]->GetComponent<TankStats>();
}

TEST(IslandTanks, StockedFishHopInNoBiggerThanThePlayerAndSwimInTheWaterAtTheTanksScale) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_NO_FATAL_FAILURE(LoadFirstTankStocking(fx));
    Scene& scene = fx.GetScene();
    TankStats& tank = FirstTank(fx);
    const Bounds glass =
        fx.Find("/Shop/Tanks/Tank0/Built/Glass")->GetComponent<MeshRenderer>()->WorldBounds();
    const Bounds water =
        fx.Find("/Shop/Tanks/Tank0/Built/Water")->GetComponent<MeshRenderer>()->WorldBounds();
    SceneObject& player = *fx.Find("/Player");
    const float playerHeight = 2 * player.GetChild(0)->GetComponent<MeshRenderer>()->WorldBounds().extents.y;
    ASSERT_EQ(tank.items.size(), 2u);

    // Onto the stock pad beside the tank: three fish hop in, one every 0.7 s.
    player.SetPosition(fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position() - Vec3(0, 1, 0));
    float biggestInFlight = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        fx.Step();
        for (size_t i = 2; i < tank.items.size(); ++i)
            biggestInFlight =
                std::max(biggestInFlight,
                         Longest(tank.items[i]->GetChild(0)->GetComponent<MeshRenderer>()->WorldBounds()));
    }
    ASSERT_EQ(tank.items.size(), 5u);
    EXPECT_EQ(scene.Instance<FishManager>()->tankFishCounts[0], 5);
    EXPECT_GT(biggestInFlight, 0);
    EXPECT_LE(biggestInFlight, playerHeight) << "a fish in flight is bigger than the player";

    // Settled, and a minute of swimming later, every fish is in the water, a fifth to a half of
    // the tank's width long.
    for (float seconds : {3.0f, 60.0f}) {
        fx.Run(seconds);
        for (const Handle<SceneObject>& fish : tank.items) {
            ASSERT_TRUE(fish);
            const MeshRenderer& model = *fish->GetChild(0)->GetComponent<MeshRenderer>();
            EXPECT_TRUE(Inside(fish->Position(), water))
                << "a fish at " << fish->Position().x << ", " << fish->Position().y << ", "
                << fish->Position().z << " after " << seconds << " s";
            float length = model.Object().LocalScale().z * fish->LocalScale().z;
            EXPECT_GT(length, 0.2f * 2 * glass.extents.x);
            EXPECT_LT(length, 0.5f * 2 * glass.extents.x);
        }
    }
}

// Bouncing between two walls in a corner, a fish can meet the second within a second of turning
// at the first; minutes of swimming find such corners on most seeds.
TEST(IslandTanks, StockedFishNeverLeaveTheWaterInTenMinutesOfSwimming) {
    for (uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SceneFixture fx(RegisterGameTypes, seed);
        ASSERT_NO_FATAL_FAILURE(LoadFirstTankStocking(fx));
        TankStats& tank = FirstTank(fx);
        const Bounds water =
            fx.Find("/Shop/Tanks/Tank0/Built/Water")->GetComponent<MeshRenderer>()->WorldBounds();
        fx.Find("/Player")->SetPosition(fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position() - Vec3(0, 1, 0));
        fx.Run(6);  // all five in and settled
        ASSERT_EQ(tank.items.size(), 5u);
        for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
            fx.Step();
            for (const Handle<SceneObject>& fish : tank.items) {
                ASSERT_TRUE(fish);
                Vec3 p = fish->Position();
                ASSERT_TRUE(Inside(p, water)) << "a fish at " << p.x << ", " << p.y << ", " << p.z
                                              << " after " << fx.GetScene().GetTime().time << " s";
            }
        }
    }
}

TEST(IslandTanks, ATankBuiltAroundThePlayerLeavesThemOnItsStockPad) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Step();
    SceneObject& player = *fx.Find("/Player");
    Vec3 pad = fx.Find("/Shop/Tanks/Tank0/Pad")->Position();
    player.SetPosition(Vec3(pad.x, player.Position().y, pad.z));
    fx.Run(3);  // the starting coins pay for the first tank
    ASSERT_EQ(fx.GetScene().Instance<LevelManager>()->tankStatus[0], 1);
    Bounds glass = fx.Find("/Shop/Tanks/Tank0/Built/Glass")->GetComponent<MeshRenderer>()->WorldBounds();
    Vec3 at = player.Position();
    glass.extents.y = 100;  // only the floor plan matters
    EXPECT_FALSE(Inside(Vec3(at.x, glass.center.y, at.z), glass)) << "the player stands inside the tank";
    Vec3 store = fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position();
    EXPECT_LT(std::hypot(at.x - store.x, at.z - store.z), 1.0f) << "the player is not on the stock pad";
}

}  // namespace
}  // namespace netful
