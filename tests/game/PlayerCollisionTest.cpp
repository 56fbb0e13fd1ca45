/*
 * Plays boarding and landing through the boat zone of boarding.json and checks what changes hands
 * between player and boat. The same zone works both ways: the player entering on foot boards, and
 * the boat entering with the player aboard lands. The tests place one of them in the zone, run
 * 0.05 s for the physics to notice, then run further to follow the tweens. After each passage the
 * zone's collider is off for three seconds, so a test has to wait that out, or use the far zone,
 * before the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "boat/ShipUpgrade.h"
#include "engine/runtime/SceneFixture.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/CharacterMover.h"
#include "platform/Physics.h"
#include "player/CameraController.h"
#include "player/PlayerAnimController.h"
#include "player/PlayerMovement.h"
#include "presentation/UIManager.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

// Used for the player when boarding and for the boat when landing.
constexpr Vec3 kInZone{0, -3, 10};
constexpr Vec3 kBoatMoored{0, -3.06f, 16};

class BoatZone : public ::testing::Test {
protected:
    BoatZone() : fx(RegisterGameTypes) {}

    void SetUp() override {
        ASSERT_TRUE(fx.Load(FixturePath("boarding.json"))) << fx.Error();
        // Supplies a silent clip under the name that MountSounds counts; it is made before the
        // first frame, ahead of anything that could play it.
        fx.GetScene().Service<Audio>().Clips().Generate("mountBoat", 0.1f, [](float) { return 0.0f; });
        fx.Step();
        gm = fx.GetScene().Instance<GameManager>();
        player = fx.Find("/Player");
        boat = fx.Find("/Boat");
        zone = fx.Find("/BoatZone")->GetComponent<Collider>();
        pm = player->GetComponent<PlayerMovement>();
        animator = pm->_animController->_animator.Get();
        cc = fx.GetScene().Instance<CameraController>();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(cc, nullptr);
    }

    // Counts over the whole log, so the numbers add up: 1 after boarding, 2 once the landing has
    // followed.
    int MountSounds() {
        int n = 0;
        for (auto& played : fx.Audio().Log())
            if (played.clip == "mountBoat") ++n;
        return n;
    }
    // A path that finds nothing fails the test and returns false instead of dereferencing null, so
    // a mistyped path cannot slip through an EXPECT_FALSE.
    bool Shown(const char* path) {
        SceneObject* o = fx.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->ActiveSelf();
    }
    float Fov() { return MainCamera(fx.GetScene())->fieldOfView; }
    bool Near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-3f; }

    // Walks into the zone and lets the boarding play out.
    void Board() {
        player->SetPosition(kInZone);
        fx.Run(0.05);
        ASSERT_TRUE(gm->inBoat);
        // Long enough for both transitions: steering is back by 0.65 s after the player enters the
        // zone, and the seat is reached by 0.75 s.
        fx.Run(0.8);
    }
    // Sails out, waits out the zone's lockout, and sails back in.
    void SailBackToTheZone() {
        // The boat leaves before the wait; were it still inside when the collider came back on,
        // that alone would count as the landing.
        boat->SetPosition(kBoatMoored);
        fx.Run(3.0);
        ASSERT_TRUE(zone->enabled);
        boat->SetPosition(kInZone);
        fx.Run(0.05);
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
    SceneObject* player = nullptr;
    SceneObject* boat = nullptr;
    Collider* zone = nullptr;
    PlayerMovement* pm = nullptr;
    Animator* animator = nullptr;
    CameraController* cc = nullptr;
};

TEST_F(BoatZone, BoardingSwapsMoverCameraAndDisplaysAndSeatsThePlayer) {
    player->SetPosition(kInZone);
    fx.Run(0.05);

    // These checks hold right after the trigger, while the tweens are still under way: Jump is set
    // and steering is locked.
    EXPECT_EQ(MountSounds(), 1);
    EXPECT_TRUE(gm->inBoat);
    EXPECT_TRUE(pm->cantMove);
    EXPECT_TRUE(cc->cantFollow);
    EXPECT_EQ(cc->_target.Get(), boat);
    EXPECT_EQ(player->Parent(), boat->GetChild(0));
    // PlayerMovement drives whichever mover this handle names, so swapping it is what puts the
    // stick in charge of the boat.
    EXPECT_EQ(pm->_characterController.Get(), boat->GetComponent<CharacterMover>());
    EXPECT_FALSE(zone->enabled);
    EXPECT_TRUE(animator->GetBool("Jump"));
    EXPECT_TRUE(fx.GetScene().Instance<UIManager>()->txtPlayerCurrentItemCount->Object().ActiveSelf());
    EXPECT_FALSE(Shown("/Dock/Trolley"));
    EXPECT_EQ(fx.Find("/Dock/Trolley/TrolleyFish")->Parent(), fx.Find("/Dock/Trolley"))
        << "the load stays on it";
    EXPECT_FALSE(pm->dirtFX->ActiveSelf());
    EXPECT_FALSE(Shown("/Dock/AreaL"));
    EXPECT_TRUE(Shown("/Dock/AreaW"));
    EXPECT_EQ(pm->coneDisplay.Get(), fx.Find("/Boat/Radar"));
    EXPECT_TRUE(Shown("/Boat/Radar"));
    // The collider named before the switch to the boat in use is the one shown.
    EXPECT_TRUE(Shown("/Boat/Water0"));
    EXPECT_EQ(gm->boatWaterCollider.Get(), fx.Find("/Boat/Water1"));
    EXPECT_EQ(pm->colliderWater.Get(), fx.Find("/Boat/Water1"));

    // The camera transition hands steering back before the seating tween ends.
    fx.Run(0.6);
    EXPECT_FALSE(pm->cantMove);
    EXPECT_FALSE(cc->cantFollow);
    EXPECT_TRUE(animator->GetBool("Jump"));

    fx.Run(0.1);
    EXPECT_TRUE(Near(player->Position(), fx.Find("/Boat/SitPoint")->Position()));
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_TRUE(animator->GetBool("BoatIdle"));
    EXPECT_FLOAT_EQ(Fov(), 70);
}

TEST_F(BoatZone, IsLockedForThreeSecondsAfterBoarding) {
    player->SetPosition(kInZone);
    fx.Run(0.05);
    fx.Run(1.0);
    // Sail out and straight back in while the zone is off.
    boat->SetPosition(kBoatMoored);
    fx.Run(0.1);
    boat->SetPosition(kInZone);
    fx.Run(1.5);
    // By now 0.05 + 1.0 + 0.1 + 1.5 = 2.65 s have passed since the player was placed in the zone,
    // still short of three, so the boat inside it has no effect.
    EXPECT_TRUE(gm->inBoat);
    EXPECT_EQ(MountSounds(), 1);
    EXPECT_FALSE(zone->enabled);

    // Back on with the boat inside it: that is the landing, which locks the zone again.
    fx.Run(0.5);
    EXPECT_FALSE(gm->inBoat);
    EXPECT_EQ(MountSounds(), 2);
    EXPECT_FALSE(zone->enabled);
}

TEST_F(BoatZone, LandingPutsThePlayerAshoreAndSendsTheBoatAway) {
    Board();
    // Handles rather than raw pointers, because the test must ask after the landing whether the
    // objects still exist; a handle to a destroyed one reads as false.
    Handle<SceneObject> fish1 = fx.GetScene().CreateObject("NetFish1", boat);
    Handle<SceneObject> fish2 = fx.GetScene().CreateObject("NetFish2", boat);
    gm->netObjects = {fish1, fish2};
    SailBackToTheZone();

    EXPECT_EQ(MountSounds(), 2);
    EXPECT_FALSE(gm->inBoat);
    EXPECT_TRUE(pm->cantMove);
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_EQ(pm->_characterController.Get(), player->GetComponent<CharacterMover>());
    EXPECT_EQ(cc->_target.Get(), player);
    EXPECT_FALSE(zone->enabled);
    EXPECT_TRUE(animator->GetBool("Jump"));
    EXPECT_FALSE(fx.GetScene().Instance<UIManager>()->txtPlayerCurrentItemCount->Object().ActiveSelf());
    EXPECT_FALSE(Shown("/Boat/Radar"));
    EXPECT_EQ(pm->coneDisplay.Get(), fx.Find("/Player/Radar"));
    EXPECT_EQ(pm->colliderWater.Get(), fx.Find("/Player/Water"));
    EXPECT_FALSE(Shown("/Boat/Water1"));
    EXPECT_TRUE(Shown("/Dock/AreaL"));
    EXPECT_FALSE(Shown("/Dock/AreaW"));
    EXPECT_FALSE(pm->dirtFX->ActiveSelf());
    EXPECT_FALSE(fish1);
    EXPECT_FALSE(fish2);
    EXPECT_TRUE(gm->netObjects.empty());

    fx.Run(0.5);
    EXPECT_TRUE(Near(player->Position(), fx.Find("/Dock/Stop")->Position()));
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_FALSE(animator->GetBool("BoatIdle"));
    EXPECT_FLOAT_EQ(Fov(), 65);
    // 0.55 s after the boat entered the zone the player already stands ashore, but steering comes
    // back only with the end of the camera transition, which the next 0.15 s cover.
    EXPECT_TRUE(pm->cantMove) << "the camera transition still runs";
    fx.Run(0.15);
    EXPECT_FALSE(pm->cantMove);

    fx.Run(2.5);
    // 3.2 s into the landing the glide home is over and the zone's lockout has run out.
    EXPECT_TRUE(Near(boat->Position(), fx.Find("/Dock/Wait")->Position()));
    EXPECT_NEAR(boat->EulerAngles().y, 270, 0.01f);
    EXPECT_EQ(MountSounds(), 2) << "the player stands outside the zone when it comes back on";
}

// Boarding again while the boat still glides home must seat the player on the boat, not where
// the seat was when the glide had it.
TEST_F(BoatZone, BoardingStopsTheBoatsGlideHome) {
    Board();
    SailBackToTheZone();
    ASSERT_FALSE(gm->inBoat);
    fx.Run(1.0);  // the boat is half way home
    boat->SetPosition(Vec3{40, -3.06f, 16});
    player->SetPosition(Vec3{40, -3, 10});  // into the far zone
    // The first zone is still locked about a second after the landing, which is why this boarding
    // goes through the far one.
    fx.Run(0.05);
    ASSERT_TRUE(gm->inBoat);
    fx.Run(0.8);
    Vec3 seat = fx.Find("/Boat/SitPoint")->Position();
    EXPECT_TRUE(Near(player->Position(), seat));
    // The boat was set here by hand in mid-glide; a tween still running through the 0.8 s would
    // have pulled it back toward the dock.
    EXPECT_TRUE(Near(boat->Position(), Vec3{40, -3.06f, 16})) << "the glide no longer moves it";
}

}  // namespace
}  // namespace netful
