/*
 * Checks the punch and shake tweens, which swing an object's scale around its rest value and must
 * leave it exactly there. The parameterised tests run the same cases for both kinds through
 * `Begin`, once alone and once with vibrations overlapping. Others measure how far a punch swings
 * each way and how far a shake may stray. The seed test builds separate scenes through
 * `ShakePath`, since a shake's randomness comes from its scene.
 */
#include <algorithm>
#include <vector>

#include "TweenFixture.h"

using namespace netful;

namespace {

// Three different values, none of them 1, so ending at the unit scale or with mixed-up axes fails
// the comparison.
const Vec3 kRest{1.5f, 2, 0.5f};

struct VibrationCase {
    bool shake;
    float duration;
    Vec3 strength;
    int vibrato;
};

class Vibrations : public TweenTest, public ::testing::WithParamInterface<VibrationCase> {
protected:
    // The two calls take duration and strength in opposite order, which this hides from the tests.
    TweenRef Begin(SceneObject& target, const VibrationCase& c) {
        return c.shake ? tweens.ShakeScale(target, c.duration, c.strength, c.vibrato)
                       : tweens.PunchScale(target, c.strength, c.duration, c.vibrato);
    }
};

// The scale of one shake, frame by frame, in a fresh scene seeded `seed`.
std::vector<Vec3> ShakePath(uint64_t seed) {
    Scene scene;
    // Seeded before the shake exists, so every number it draws follows from `seed`.
    scene.GetRandom().Seed(seed);
    Tweens& tweens = InstallTweens(scene);
    SceneObject* obj = scene.CreateObject("Obj");
    tweens.ShakeScale(*obj, 0.35f, 0.5f);
    std::vector<Vec3> path;
    // 21 frames are the whole 0.35 s, so the path includes the return to rest.
    for (int i = 0; i < 21; ++i) {
        scene.Step(kFrame);
        path.push_back(obj->LocalScale());
    }
    return path;
}

}  // namespace

TEST_P(Vibrations, MoveAwayAndEndExactlyOnTheScaleTheyStartedFrom) {
    VibrationCase c = GetParam();
    obj->SetLocalScale(kRest);
    bool completed = false;
    Begin(*obj, c).OnComplete([&] {
        completed = true;
        // Checked inside the callback too: the final value has to be written before the completion
        // runs.
        EXPECT_EQ(obj->LocalScale(), kRest);
    });
    float farthest = 0;
    while (!completed) {
        Frames(1);
        farthest = std::max(farthest, glm::length(obj->LocalScale() - kRest));
    }
    // Shows that the scale really moved, as a tween doing nothing would also end at rest. For a
    // strength of 0.5 on each axis the length is 0.866, so it must get beyond about 0.26.
    EXPECT_GT(farthest, 0.3f * glm::length(c.strength));
    EXPECT_EQ(obj->LocalScale(), kRest);
}

TEST_P(Vibrations, RestartedWhileRunningStillEndOnTheRestScale) {
    VibrationCase c = GetParam();
    obj->SetLocalScale(kRest);
    int completions = 0;
    Begin(*obj, c).OnComplete([&] { ++completions; });
    // Halfway through, the scale may be away from rest. A second vibration that took that scale as
    // its own rest would end there instead of on `kRest`.
    Run(c.duration / 2);
    Begin(*obj, c).OnComplete([&] { ++completions; });
    tweens.PunchScale(*obj, Vec3(0.3f), c.duration * 0.75f).OnComplete([&] { ++completions; });
    // Longer than what is left of any of the three, as the longest started just now lasts one
    // duration.
    Run(2 * c.duration);
    // A new vibration does not cancel the earlier ones: all three run to their end and complete.
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(obj->LocalScale(), kRest);
}

INSTANTIATE_TEST_SUITE_P(PunchAndShake, Vibrations,
                         ::testing::Values(VibrationCase{false, 0.2f, Vec3(0.25f), 10},
                                           VibrationCase{false, 0.65f, Vec3(0.5f, 0.5f, 1), 10},
                                           VibrationCase{false, 0.45f, Vec3(1), 3},
                                           VibrationCase{true, 0.35f, Vec3(0.5f), 10},
                                           VibrationCase{true, 1.0f, Vec3(0.2f, 1, 0), 25}));

struct ElasticityCase {
    float elasticity;
    float lowest;  // offset below the rest at the bottom of the swing back
};

class PunchElasticity : public TweenTest, public ::testing::WithParamInterface<ElasticityCase> {};

TEST_P(PunchElasticity, SwingsOutByThePunchAndBackByTheElasticity) {
    ElasticityCase c = GetParam();
    // 0.2 s at vibrato 10: two half swings, out by the punch and back by half of it times elasticity.
    tweens.PunchScale(*obj, Vec3(1), 0.2f, 10, c.elasticity);
    // Both begin at the rest scale, so with elasticity 0, where nothing swings below rest,
    // `lowest` stays at 1.
    float highest = 1, lowest = 1;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        highest = std::max(highest, obj->LocalScale().x);
        lowest = std::min(lowest, obj->LocalScale().x);
    }
    EXPECT_NEAR(highest, 2.0f, 1e-3f);
    // The swing back is 1 * 0.5 * elasticity: elasticity 0.5 gives 0.25 and a lowest scale of
    // 0.75.
    EXPECT_NEAR(lowest, 1 - c.lowest, 1e-3f);
    EXPECT_EQ(obj->LocalScale(), Vec3(1));
}

INSTANTIATE_TEST_SUITE_P(Elasticities, PunchElasticity,
                         ::testing::Values(ElasticityCase{1, 0.5f}, ElasticityCase{0.5f, 0.25f},
                                           ElasticityCase{0, 0}));

TEST_F(TweenTest, ShakeStaysWithinItsStrength) {
    obj->SetLocalScale(kRest);
    tweens.ShakeScale(*obj, 1.0f, Vec3(0.1f, 0.4f, 0), 20, 180, false);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        Vec3 offset = obj->LocalScale() - kRest;
        // The small margin covers rounding when the rest scale is subtracted again.
        EXPECT_LE(std::abs(offset.x), 0.1f + 1e-5f);
        EXPECT_LE(std::abs(offset.y), 0.4f + 1e-5f);
        // An axis with zero strength must not move at all, so this one is compared exactly.
        EXPECT_EQ(offset.z, 0.0f);
    }
}

// Needs no fixture, because each path is made in a scene of its own. Equal seeds must match bit
// for bit in every frame, not just nearly.
TEST(ShakeScale, FollowsTheScenesRandomSeed) {
    EXPECT_EQ(ShakePath(7), ShakePath(7));
    EXPECT_NE(ShakePath(7), ShakePath(8));
}
