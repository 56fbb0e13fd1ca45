/*
 * Checks when tweens end and what still runs afterwards: killed through a target or a handle, cut
 * off by a destroyed target, or completed. Callbacks count completions or write a log, which the
 * tests compare after stepping the scene. Handles, targets and callbacks all meet in the one
 * engine of the fixture, so several tests finish by checking that its active count is back to
 * zero. The last test looks at the other direction, how a tween wakes a resting behaviour on its
 * object.
 */
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/Behaviour.h"

using namespace netful;

namespace {

class Dial : public Component {
public:
    float value = 0;
};

}  // namespace

TEST_F(TweenTest, KillingATargetStopsItsTweensWhereTheyAreWithoutCompleting) {
    SceneObject* other = scene.CreateObject("Other");
    auto* dial = obj->AddComponent<Dial>();
    int completions = 0;
    auto count = [&] { ++completions; };
    tweens.Move(*obj, {10, 0, 0}, 1.0f).OnComplete(count);
    tweens.Scale(*obj, 2.0f, 1.0f).OnComplete(count);
    tweens.MoveX(*other, 10, 1.0f).OnComplete(count);
    // The target here is the component, not its object, which is why killing the object's tweens
    // leaves this one running.
    tweens.FloatField(*dial, dial->value, 10, 1.0f).OnComplete(count);
    Run(0.5f);
    Vec3 position = obj->Position();
    Vec3 scale = obj->LocalScale();

    // Only the object's own tweens: the other object's and the component's run on.
    EXPECT_EQ(tweens.Kill(*obj), 2);
    // The surviving tweens have 0.5 s left, so one more second finishes them and would also show a
    // killed tween still writing.
    Run(1.0f);
    EXPECT_EQ(obj->Position(), position);
    EXPECT_EQ(obj->LocalScale(), scale);
    EXPECT_EQ(other->Position().x, 10.0f);
    EXPECT_EQ(dial->value, 10.0f);
    // One completion from the other object's move and one from the dial; the two killed tweens add
    // none.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(engine.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillingOneTweenLeavesTheOthersOnItsTarget) {
    bool moveCompleted = false, scaleCompleted = false;
    TweenRef move = tweens.MoveY(*obj, 10, 0.5f).OnComplete([&] { moveCompleted = true; });
    tweens.Scale(*obj, 2.0f, 0.5f).OnComplete([&] { scaleCompleted = true; });
    Run(0.25f);
    move.Kill();
    EXPECT_FALSE(move.IsActive());
    move.OnComplete([&] { moveCompleted = true; }).SetLoops(3);  // an ended tween takes no settings
    // Long enough for the killed move to have reached 10 and completed, had the kill or the late
    // settings left it alive.
    Run(1.0f);
    EXPECT_FALSE(moveCompleted);
    EXPECT_TRUE(scaleCompleted);
    EXPECT_LT(obj->Position().y, 10.0f);
}

TEST_F(TweenTest, AnOldHandleDoesNotReachTheTweenThatReusedItsSlot) {
    TweenRef old = tweens.MoveX(*obj, 1, 0.1f);
    // Twelve frames for a six-frame tween, so it has ended and its slot is free before the next
    // one is made.
    Run(0.2f);
    EXPECT_FALSE(old.IsActive());
    TweenRef reused = tweens.MoveX(*obj, 5, 0.5f);
    // A handle that matched by slot alone would end the new tween here, and the checks below would
    // fail.
    old.Kill();
    old.SetEase(Ease::Linear);
    EXPECT_TRUE(reused.IsActive());
    Run(0.5f);
    EXPECT_EQ(obj->Position().x, 5.0f);
}

struct GoneCase {
    const char* what;
    float after;  // seconds into the 0.5 s tweens
};

class TargetGone : public TweenTest, public ::testing::WithParamInterface<GoneCase> {};

// Runs three tweens, one on the child object and two on its component, and destroys the object,
// its parent or just the component partway. Whichever tweens lose their target must end without a
// completion and without another update.
TEST_P(TargetGone, EndsItsTweensSilently) {
    GoneCase c = GetParam();
    std::string what = c.what;
    SceneObject* parent = scene.CreateObject("Parent");
    SceneObject* child = scene.CreateObject("Child", parent);
    auto* dial = child->AddComponent<Dial>();
    int completions = 0, updates = 0;
    auto count = [&] { ++completions; };
    tweens.MoveY(*child, 5, 0.5f).OnComplete(count).OnUpdate([&] { ++updates; });
    tweens.FloatField(*dial, dial->value, 5, 0.5f).OnComplete(count);
    // The setter writes through `dial`, so a call after the component is destroyed would use a
    // dead object.
    tweens
        .Float(
            *dial, [] { return 0.0f; }, [&](float v) { dial->value = v; }, 5, 0.5f)
        .OnComplete(count);
    Run(c.after);
    if (what == "object") scene.Destroy(child);
    if (what == "parent") scene.Destroy(parent);
    if (what == "component") scene.Destroy(dial);
    // Taken after the destroy and before the next step, so that any update from a later frame
    // shows as a difference.
    int updatesBefore = updates;
    Run(1.0f);
    // With only the component gone, the child's move still completes, giving 1; destroying the
    // child or its parent ends all three, giving 0.
    EXPECT_EQ(completions, what == "component" ? 1 : 0);
    if (what != "component") {
        EXPECT_EQ(updates, updatesBefore);
    }
    EXPECT_EQ(engine.ActiveCount(), 0u);
}

// 29 frames in, the destroy lands in the frame the tweens would have completed in.
INSTANTIATE_TEST_SUITE_P(Targets, TargetGone,
                         ::testing::Values(GoneCase{"object", 0.25f}, GoneCase{"parent", 0.25f},
                                           GoneCase{"component", 0.25f}, GoneCase{"object", 29 * kFrame}),
                         [](const auto& info) {
                             // Test names must be unique and "object" appears twice, so the time
                             // tells them apart: 29 frames is about 0.48 s and becomes "Late",
                             // 0.25 s becomes "Early".
                             return std::string(info.param.what) +
                                    (info.param.after > 0.3f ? "Late" : "Early");
                         });

// The tweens are made in the order b, a, obj, which differs from the order of their objects, so
// the log shows that the tweens' own order decides.
TEST_F(TweenTest, CompletionsRunInCreationOrderAfterTheirFinalValue) {
    std::vector<std::string> log;
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = scene.CreateObject("B");
    tweens.Move(*b, {1, 2, 3}, 0.5f).OnComplete([&] {
        log.push_back("b");
        EXPECT_EQ(b->Position(), Vec3(1, 2, 3));
    });
    tweens.Scale(*a, Vec3(2, 3, 4), 0.5f).OnComplete([&] {
        log.push_back("a");
        EXPECT_EQ(a->LocalScale(), Vec3(2, 3, 4));
    });
    tweens.MoveX(*obj, 7, 0.5f)
        .OnUpdate([&] { log.push_back(obj->Position().x == 7.0f ? "update at end" : "update"); })
        .OnComplete([&] { log.push_back("obj"); });
    // Stops after 29 of the 30 frames and drops the updates logged so far, leaving just the last
    // frame's entries to compare.
    Run(0.5f - kFrame);
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "update at end", "obj"}));
}

TEST_F(TweenTest, ACompletionMayStartAndKillTweens) {
    SceneObject* victim = scene.CreateObject("Victim");
    std::vector<SceneObject*> many;
    for (int i = 0; i < 200; ++i) many.push_back(scene.CreateObject("Many"));
    bool victimCompleted = false;
    bool chainCompleted = false;
    tweens.MoveX(*obj, 4, 0.5f).OnComplete([&] {
        // Enough new tweens to move the pool, while the frame's pass is still running.
        for (SceneObject* m : many) tweens.MoveY(*m, 1, 0.5f);
        // The victim's tween would complete later in this same pass, so the kill has to take
        // effect at once and not in the next frame.
        tweens.Kill(*victim);
        tweens.MoveX(*obj, 8, 0.5f).SetEase(Ease::Linear).OnComplete([&] { chainCompleted = true; });
    });
    tweens.MoveX(*victim, 4, 0.5f).OnComplete([&] { victimCompleted = true; });  // same frame, later
    Run(0.5f);
    EXPECT_FALSE(victimCompleted);
    EXPECT_EQ(obj->Position().x, 4.0f);
    // The chained tween starts in the next frame from where the first one ended.
    Run(0.25f);
    // The chained move runs linearly from 4 to 8, so 15 of its 30 frames bring it to 6.
    EXPECT_NEAR(obj->Position().x, 6.0f, 1e-3f);
    Run(0.25f);
    EXPECT_TRUE(chainCompleted);
    EXPECT_EQ(obj->Position().x, 8.0f);
    for (SceneObject* m : many) EXPECT_EQ(m->Position().y, 1.0f);
    EXPECT_EQ(engine.ActiveCount(), 0u);
}

namespace {
// Counts its frame steps and rests after each, as a still thing with nothing to do would.
class Napper : public Behaviour {
public:
    int steps = 0;
    void FrameStep() override {
        ++steps;
        Rest();
    }
};
}  // namespace

TEST_F(TweenTest, ATweenStartingOrEndingOnItsObjectWakesARestingBehaviour) {
    auto* napper = obj->AddComponent<Napper>();
    Frames(3);
    // It steps once, rests, and is not stepped in the other two frames.
    EXPECT_EQ(napper->steps, 1);
    tweens.MoveX(*obj, 4, 0.5f);
    Frames(2);  // started in the first of them, after that frame's steps
    EXPECT_EQ(napper->steps, 2);
    // The tween ends in its 30th frame, two of which have already run, so the step that follows
    // its end falls inside these 30 frames. The frames in between add none: a running tween does
    // not keep the behaviour awake.
    Run(0.5f);
    EXPECT_EQ(napper->steps, 3);  // and once more after it ended
    Frames(3);
    EXPECT_EQ(napper->steps, 3);
}
