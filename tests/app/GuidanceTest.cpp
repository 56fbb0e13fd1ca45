// The guidance on the shipped island as a player meets it: a step held while the player does it,
// and the chevron at the screen's edge that stays, points the way by water and covers nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/runtime/SceneFixture.h"
#include "guidance/Guidance.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/UI.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr Vec2 kStick{540, 600};  // reference pixels: where the thumb goes down
constexpr float kPi = 3.14159265f;

class IslandGuidance : public ::testing::Test {
protected:
    IslandGuidance() : fx(RegisterGameTypes) {}

    void SetUp() override {
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        fx.Step();
        gm = fx.GetScene().Instance<GameManager>();
        guide = fx.GetScene().Instance<Guidance>();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(guide, nullptr);
        chevron = fx.Find("/UI/Game/EdgeArrow");
        ASSERT_NE(chevron, nullptr);
    }
    Input& In() { return fx.GetScene().Service<Input>(); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < std::lround(seconds / Runtime::kFrameTime); ++frame) {
            if (done()) return true;
            fx.Step();
        }
        return done();
    }
    // Holds the stick toward a point on the ground for a while.
    void WalkToward(Vec3 to, double seconds) {
        In().Push({PointerPhase::Down, 0, kStick});
        fx.Step();
        RunUntil(
            [&] {
                Vec3 d = to - gm->player->Position();
                if (glm::length(Vec2(d.x, d.z)) > 0.1f)
                    In().Push({PointerPhase::Move, 0, kStick + glm::normalize(Vec2(d.x, d.z)) * 200.0f});
                return false;
            },
            seconds);
        In().Push({PointerPhase::Up, 0, kStick});
        fx.Step();
    }
    // The target's point on the screen, in reference pixels (z: in front of the eye).
    Vec3 OnScreen(Vec3 world) {
        float aspect = ScreenAspect(fx.GetScene());
        Vec3 v = MainCamera(fx.GetScene())->WorldToViewport(world, aspect);
        return {v.x * Screen::kReferenceWidth, v.y * Screen::kReferenceWidth / aspect, v.z};
    }
    float ChevronAlpha() { return chevron->GetComponent<Image>()->color.a; }

    SceneFixture fx;
    GameManager* gm = nullptr;
    Guidance* guide = nullptr;
    SceneObject* chevron = nullptr;
};

// A step holds while the player stands anywhere on its pad (its corners too, where it pays as
// well), even when a step before it in the list comes true meanwhile; once bought, it moves on.
TEST_F(IslandGuidance, AStepHoldsWhileThePlayerStandsPayingOnItsPad) {
    WalkToward(fx.Find("/Shop/Tanks/Tank0/Pad")->Position(), 6.0);
    ASSERT_TRUE(RunUntil([&] { return gm->playerLevel == 1; }, 6.0)) << "the first tank was never bought";
    LevelManager* lm = fx.GetScene().Instance<LevelManager>();
    gm->coinAmount = lm->tankPrice[1];
    SceneObject* pad = fx.Find("/Shop/Tanks/Tank1/Pad");
    ASSERT_TRUE(RunUntil([&] { return guide->StepText() == "Buy the next tank"; }, 1.0)) << guide->StepText();
    const int price = lm->tankPrice[1];
    Vec3 corner = pad->Position() + Vec3(1.1f, 0, 1.1f);
    gm->player->SetPosition({corner.x, gm->player->Position().y, corner.z});
    fx.Run(0.8);  // past the moment a pad waits for a player standing on it
    ASSERT_LT(lm->tankPrice[1], price) << "the corner pays";
    // Money laid at the stash: "Collect your money" comes first in the list.
    fx.GetScene().CreateObject("Note", fx.Find("/Shop/MoneyStash/Notes"));
    bool paid = RunUntil(
        [&] {
            if (gm->playerLevel == 2) return true;
            EXPECT_EQ(guide->StepText(), "Buy the next tank") << "with " << gm->coinAmount << " coins left";
            return HasFailure();
        },
        30.0);
    ASSERT_TRUE(paid) << "the second tank was never bought";
    fx.Run(0.5);
    EXPECT_EQ(guide->StepText(), "Collect your money") << "bought: the guidance moves on";
}

// On the way to a pad out of view the world arrow steps aside, but the chevron stays, quieter,
// and never sits over the pad once the pad comes onto the screen.
TEST_F(IslandGuidance, TheChevronStaysFadedWhileThePlayerIsOnTheWay) {
    Vec3 pad = fx.Find("/Shop/Tanks/Tank0/Pad")->Position();
    ASSERT_TRUE(guide->HasTarget());
    fx.Run(2.5);  // past the new step's first showing
    In().Push({PointerPhase::Down, 0, kStick});
    fx.Step();
    bool faded = false;
    for (int frame = 0; frame < 120; ++frame) {
        Vec3 d = pad - gm->player->Position();
        In().Push({PointerPhase::Move, 0, kStick + glm::normalize(Vec2(d.x, d.z)) * 200.0f});
        fx.Step();
        Vec3 p = OnScreen(guide->TargetPoint() + Vec3(0, 1, 0));
        float w = Screen::kReferenceWidth, h = w / ScreenAspect(fx.GetScene());
        bool offScreen = p.z <= 0 || p.x < 0 || p.x > w || p.y < 0 || p.y > h;
        if (offScreen) {
            EXPECT_TRUE(chevron->ActiveSelf()) << "frame " << frame << ": the way is lost";
        }
        if (chevron->ActiveSelf()) {
            Rect r = chevron->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_FALSE(p.z > 0 && r.Contains({p.x, p.y})) << "frame " << frame << ": the chevron covers the pad";
        }
        if (!guide->ArrowsShown() && chevron->ActiveSelf() && ChevronAlpha() < 0.6f) faded = true;
    }
    EXPECT_TRUE(faded) << "on the way, the chevron fades rather than going";
}

// Far out at sea the landing lies behind the camera's eye; the chevron points the way across the
// water (south-west here), not a mirrored way into the island.
TEST_F(IslandGuidance, AtSeaTheChevronPointsTheWayByWater) {
    In().Push({PointerPhase::Down, 0, kStick});
    fx.Step();
    In().Push({PointerPhase::Move, 0, kStick + Vec2(0, 200)});
    ASSERT_TRUE(RunUntil([&] { return gm->inBoat; }, 3.0));
    In().Push({PointerPhase::Up, 0, kStick});
    fx.Run(1.0);
    SceneObject* boat = gm->boatObject.Get();
    struct Case {
        Vec3 at;
    };
    for (Case c : {Case{{25, -3.06f, 50}}, Case{{-25, -3.06f, 45}}, Case{{30, -3.06f, 14}}}) {
        boat->SetPosition(c.at);
        fx.Run(1.0);  // the camera catches up
        ASSERT_EQ(guide->StepText(), "Land: buy a tank first");
        ASSERT_TRUE(chevron->ActiveSelf()) << "from " << c.at.x << ", " << c.at.z;
        Vec3 way = guide->TargetPoint() - boat->Position();
        float want = std::atan2(way.z, way.x) * 180 / kPi;  // the camera looks along +Z, +X to the right
        float got = chevron->LocalEulerAngles().z;
        float off = std::fmod(std::abs(want - got) + 360.0f, 360.0f);
        off = std::min(off, 360 - off);
        EXPECT_LT(off, 25.0f) << "from " << c.at.x << ", " << c.at.z << ": points " << got << ", the way is "
                              << want;
    }
}

// The bobbing arrow is a flat shape: seen edge-on from the follow camera it reads as a bar, so
// its face tilts to the camera's look down (the camera never turns, so the tilt is all there is).
TEST_F(IslandGuidance, TheWorldArrowShowsItsFaceToTheCamera) {
    SceneObject* model = fx.Find("/Guide/Arrow/Model");
    ASSERT_NE(model, nullptr);
    fx.Run(1.0);
    Vec3 toEye = MainCamera(fx.GetScene())->Object().Position() - model->Position();
    toEye = glm::normalize(Vec3(0, toEye.y, toEye.z));
    Vec3 face = model->Rotation() * Vec3(0, 0, 1);
    EXPECT_GT(std::abs(glm::dot(face, toEye)), std::cos(15 * kPi / 180)) << "seen edge-on";
}

}  // namespace
}  // namespace netful
