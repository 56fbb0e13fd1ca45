/*
 * Checks tween time: easing, duration against routine waits, loops, delay and zero length.
 * Durations are turned into whole 60 Hz frames, and several tests stop one frame short of the end
 * to show that nothing completes early, then step once more. The parameterised tests take their
 * expected values from the case tables, while the rest work out theirs in place. Final values are
 * compared exactly, values on the way with a tolerance.
 */
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/Behaviour.h"

using namespace netful;

namespace {

struct EaseCase {
    Ease ease;
    float atHalf;  // eased fraction halfway through
};

class EaseAtHalf : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

// Starts a routine and records when its wait ends, beside the tweens' completions.
class Waiter : public Behaviour {
public:
    // Must be set before the routine's wait ends, because `WaitThenLog` writes through it
    // unchecked.
    std::vector<std::string>* log = nullptr;
    Routine WaitThenLog(float seconds) {
        co_await Wait(seconds);
        log->push_back("wait");
    }
};

}  // namespace

TEST_P(EaseAtHalf, MovesThatFarHalfwayAndEndsOnTheTarget) {
    EaseCase c = GetParam();
    TweenRef t = tweens.MoveY(*obj, 10, 1.0f);
    // Leaving the ease unset in this case makes it check the default as well as the curve.
    if (c.ease != Ease::OutQuad) t.SetEase(c.ease);  // OutQuad is the default
    Run(0.5f);
    // The fraction scales the distance of 10, so OutQuad gives 7.5 and OutBack about 10.88, past
    // the target before it comes back.
    EXPECT_NEAR(obj->Position().y, 10 * c.atHalf, 1e-3f);
    Run(0.5f);
    EXPECT_EQ(obj->Position().y, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Eases, EaseAtHalf,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::OutQuad, 0.75f},
                                           EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::InOutQuad, 0.5f},
                                           EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InOutSine, 0.5f},
                                           EaseCase{Ease::OutBack, 1.0876975f}));

TEST_F(TweenTest, CompletesInTheFrameARoutineWaitOfTheSameLengthEnds) {
    for (float duration : {0.2f, 0.35f, 0.5f, 1.25f}) {
        std::vector<std::string> log;
        auto* waiter = scene.CreateObject("Waiter")->AddComponent<Waiter>();
        waiter->log = &log;
        waiter->StartRoutine(waiter->WaitThenLog(duration));
        // From the second pass on the object already stands at 3, so this also shows that a tween
        // with no distance to cover takes its full duration.
        tweens.MoveX(*obj, 3, duration).OnComplete([&log] { log.push_back("tween"); });
        // Rounded, since the division may fall just under a whole number and a plain cast would
        // then lose a frame: 0.35 s is 21 frames.
        int frames = static_cast<int>(std::lround(duration / kFrame));
        Frames(frames - 1);
        EXPECT_TRUE(log.empty()) << duration;
        Frames(1);
        // Tweens advance after the routines.
        EXPECT_EQ(log, (std::vector<std::string>{"wait", "tween"})) << duration;
        // The waiter points at this pass's `log`, so it is destroyed before the log goes out of
        // scope.
        scene.Destroy(waiter->Object().Self().Get());
        Frames(1);
    }
}

struct LoopCase {
    int loops;
    LoopType type;
    // For Yoyo, 0.5 s is 0.1 s into the way back, so the value is 4 - 1 = 3; Restart is then 0.1 s
    // into a new climb, at 1.
    float at[4];  // linear values at 0.1, 0.3, 0.5 and 0.7 s of 0.4 s loops from 0 to 4
    float end;
};

class Loops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, RunEachLoopForTheDurationAndCompleteOnceAtTheEnd) {
    LoopCase c = GetParam();
    int completions = 0;
    tweens.MoveY(*obj, 4, 0.4f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
        ++completions;
    });
    float now = 0;
    for (int i = 0; i < 4; ++i) {
        // Runs just the time since the last sample: 0.1 s first, then 0.2 s each, which makes 42
        // frames by 0.7 s.
        Run(0.1f + 0.2f * static_cast<float>(i) - now);
        now = 0.1f + 0.2f * static_cast<float>(i);
        EXPECT_NEAR(obj->Position().y, c.at[i], 1e-3f) << "at " << now;
    }
    // Up to one frame before the end: for two loops 0.8 - 0.7 s less a frame is 5 frames, and the
    // next one is the 48th.
    Run(0.4f * static_cast<float>(c.loops) - now - kFrame);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj->Position().y, c.end);
    // A further second would show a second completion, or another loop, if the tween had not
    // ended.
    Run(1.0f);
    EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, Loops,
                         ::testing::Values(LoopCase{2, LoopType::Yoyo, {1, 3, 3, 1}, 0},
                                           LoopCase{2, LoopType::Restart, {1, 3, 1, 3}, 4},
                                           LoopCase{3, LoopType::Yoyo, {1, 3, 3, 1}, 4}));

TEST_F(TweenTest, YoyoComesBackTheWayItWent) {
    // The default ease is uneven, so the direction of play shows: frames 10 and 50 are both at 5 *
    // 5/9, about 2.78. Easing the way back afresh would put frame 50 at about 0.56.
    tweens.MoveY(*obj, 5, 0.5f).SetLoops(2, LoopType::Yoyo);
    std::vector<float> path;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        path.push_back(obj->Position().y);
    }
    // Frame k after the start mirrors frame 60 - k: the way back plays the ease backwards.
    for (int k = 1; k < 30; ++k) EXPECT_NEAR(path[k - 1], path[59 - k], 1e-4f) << k;
    EXPECT_EQ(path.back(), 0.0f);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    bool completed = false;
    TweenRef t =
        tweens.MoveY(*obj, 4, 0.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            completed = true;
        });
    Run(10.1f);  // 25 loops and a quarter: a quarter of the way back down
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(completed);
    // The tolerance is wider than elsewhere because 606 frame times have been added up by now.
    EXPECT_NEAR(obj->Position().y, 3.0f, 1e-2f);
}

TEST_F(TweenTest, DelayHoldsTheStartBack) {
    tweens.MoveX(*obj, 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25f);
    obj->SetPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    Run(0.25f);
    EXPECT_NEAR(obj->Position().x, 2.0f, 1e-4f);
    Run(0.5f);
    // Half of the way from 2 to 10 is 6; a start read before the delay would have given 5.
    EXPECT_NEAR(obj->Position().x, 6.0f, 1e-3f);
    Run(0.5f);
    EXPECT_EQ(obj->Position().x, 10.0f);
}

TEST_F(TweenTest, ZeroDurationLandsAtItsFirstUpdate) {
    bool completed = false;
    tweens.Scale(*obj, 3.0f, 0).OnComplete([&] { completed = true; });
    Frames(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(obj->LocalScale(), Vec3(3));
}
