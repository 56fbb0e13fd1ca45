/*
 * Checks the fish that swim in the shop's tanks: first that a launch rebuilds them from the stored
 * counts, then how a single one steers. A fish turns round when it meets a trigger tagged
 * TankInner, and canFlip then stays false for a lockout of about a second. The steering tests
 * build their own walls around x = 100 and place a fish among them. They switch FishMovement off
 * before adding FishMoveInTank, as the rebuilt fish also have it off. No launch happens before a
 * test body starts, so each test calls Launch itself, after writing any save it needs.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "ShopFixture.h"
#include "fishing/FishMovement.h"
#include "platform/Render.h"
#include "shop/FishMoveInTank.h"
#include "state/FishStats.h"

namespace netful {
namespace {

using TankFish = ShopTest;

TEST_F(TankFish, ALaunchRebuildsEveryTanksStoredFish) {
    fx.Prefs().SetInt("tankFishCountsKey1", 3);
    fx.Prefs().SetInt("tankFishCountsKey2", -2);
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_TRUE(Tank(0).items.empty());
    EXPECT_TRUE(Tank(2).items.empty()) << "a negative count makes no fish";
    ASSERT_EQ(Tank(1).items.size(), 3u);
    Vec3 drop = fx.Find("/Shop/Tanks/Tank1/Built")->Position();
    std::set<float> headings;
    for (auto& fish : Tank(1).items) {
        ASSERT_TRUE(fish);
        // Fish kinds count from 1 and tanks from 0, so tank 1 holds kind 2.
        EXPECT_EQ(fish->GetComponent<FishStats>()->fishID, 2);
        EXPECT_EQ(fish->tag, "Untagged");
        EXPECT_FALSE(fish->GetComponent<FishMovement>()->enabled);
        ASSERT_NE(fish->GetComponent<FishMoveInTank>(), nullptr);
        EXPECT_EQ(fish->Find("Holder"), nullptr) << "the progress bar's holder is gone";
        // Launch steps two frames, in which a fish at 0.35 units a second swims only about 0.012.
        EXPECT_LT(glm::length(fish->Position() - drop), 0.1f);
        Vec3 e = fish->EulerAngles();
        // Headings are whole degrees, so two fish may draw the same one; the check below fails
        // only if all three agree.
        EXPECT_FLOAT_EQ(e.y, std::round(e.y));
        headings.insert(e.y);
    }
    EXPECT_GT(headings.size(), 1u) << "each fish draws its own heading";
    // The first launch found nothing stored.
    EXPECT_EQ(fm->tankFishCounts[0], 0);
}

TEST_F(TankFish, ATankFishTurnsBackAtAnInnerWallAtMostOnceASecond) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    SceneObject* fish =
        fx.GetScene().Instantiate(*fx.Find("Fish1"), Vec3(100, 0, 0), QuatFromEuler({20, 90, 0}));
    fish->GetComponent<FishMovement>()->enabled = false;
    auto* swim = fish->AddComponent<FishMoveInTank>();
    SceneObject* wall = fx.GetScene().CreateObject("Wall");
    wall->tag = "TankInner";
    auto* box = wall->AddComponent<BoxCollider>();
    box->isTrigger = true;
    wall->SetPosition(Vec3(100, 0, 0));
    SceneObject* other = fx.GetScene().CreateObject("Other");
    other->tag = "Ground";
    other->AddComponent<BoxCollider>()->isTrigger = true;
    other->SetPosition(Vec3(100, 0, 0));
    fx.Run(0.1);
    EXPECT_FALSE(swim->canFlip);
    fx.Run(0.2);
    // Half a turn from 90 is 270, finished within 0.3 s of the start.
    EXPECT_NEAR(DeltaAngle(fish->EulerAngles().y, 270), 0, 0.5f);
    EXPECT_GT(glm::dot(fish->ForwardAxis(), QuatFromEuler({20, 270, 0}) * Forward()), 0.999f) << "tilt kept";

    // Back into a wall within the lockout: no turn.
    wall->SetPosition(Vec3(200, 0, 0));
    // A short run with the wall away lets the physics see the two apart, so its return is a new
    // meeting, still only about 0.35 s after the start.
    fx.Run(0.05);
    wall->SetPosition(fish->Position());
    fx.Run(0.2);
    EXPECT_NEAR(DeltaAngle(fish->EulerAngles().y, 270), 0, 0.5f);

    // After it, a second turn brings the first heading back.
    wall->SetPosition(Vec3(200, 0, 0));
    // Brings the time since the start to about 1.35 s, past the lockout.
    fx.Run(0.8);
    EXPECT_TRUE(swim->canFlip);
    Vec3 before = fish->Position();
    wall->SetPosition(fish->Position());
    fx.Run(0.3);
    EXPECT_GT(glm::dot(fish->ForwardAxis(), QuatFromEuler({20, 90, 0}) * Forward()), 0.999f);
    // In 0.3 s it covers about 0.1 units, so the bound leaves room for the turn.
    EXPECT_GT(glm::length(fish->Position() - before), 0.05f) << "it swims on at 0.35 units a second";
}

TEST_F(TankFish, AFishThatMeetsASecondWallWithinTheLockoutIsKeptInTheTank) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // A tank at x = 100 whose walls' inner faces stand 1.4 from its middle.
    SceneObject* tank = fx.GetScene().CreateObject("Tank");
    tank->SetPosition(Vec3(100, 0, 0));
    struct Side {
        Vec3 at, size;
    };
    // Each wall is 3.2 long and so reaches 1.6 either way, as far as its neighbours' outer faces,
    // which leaves no gap at the corners.
    for (const Side& side : {Side{{1.5f, 0, 0}, {0.2f, 3, 3.2f}}, Side{{-1.5f, 0, 0}, {0.2f, 3, 3.2f}},
                             Side{{0, 0, 1.5f}, {3.2f, 3, 0.2f}}, Side{{0, 0, -1.5f}, {3.2f, 3, 0.2f}}}) {
        SceneObject* wall = fx.GetScene().CreateObject("Wall");
        wall->tag = "TankInner";
        wall->SetParent(tank, false);
        wall->SetLocalPosition(side.at);
        auto* box = wall->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = side.size;
    }
    // In the north-east corner, heading south-east: it bounces between the east and the north
    // walls about a second apart, and soon meets one within its lockout.
    SceneObject* fish =
        fx.GetScene().Instantiate(*fx.Find("Fish1"), Vec3(101, 0, 1), QuatFromEuler({0, 135, 0}));
    fish->GetComponent<FishMovement>()->enabled = false;
    fish->AddComponent<FishMoveInTank>();
    float farthest = 0;
    // 3600 frames are a minute of swimming, about 21 units, enough for many meetings with the
    // walls.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        fx.Step();
        Vec3 d = fish->Position() - tank->Position();
        // Measured per axis because the walls are square to the axes: a fish in a corner may be
        // almost 1.98 from the middle and still be inside.
        farthest = std::max({farthest, std::abs(d.x), std::abs(d.z)});
        ASSERT_LT(farthest, 1.4f) << "the fish left the tank at " << d.x << ", " << d.z << " after "
                                  << frame / 60.0 << " s";
    }
}

}  // namespace
}  // namespace netful
