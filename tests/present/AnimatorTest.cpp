/*
 * Checks how an animator picks its state from text lines and bool parameters, how its state clock
 * runs, and what it reports as a problem. The tests change parameters, lines or speed and then
 * read the state or the clock; a read already reflects the change, with no frame needed in
 * between. The last test leaves the animator unread for long stretches and compares its clock with
 * a sum the test keeps itself.
 */
#include "PresentFixture.h"

namespace netful::testing {

namespace {

class PlayerAnimator : public PresentScene {
protected:
    PlayerAnimator() {
        anim = scene.CreateObject("Player")->AddComponent<Animator>();
        // A line is a state name, a colon and the conditions that must hold. The order is the
        // priority: with Jump and Run both on, Jump wins because its line comes first. "Idle:" has
        // no conditions and so holds at all times, which makes it the fallback and means it has to
        // come last.
        anim->states = {"Jump: Jump", "BoatIdle: BoatIdle", "Run: Run",
                        "Swim: Swim", "SwimIdle: SwimIdle", "Idle:"};
        // No state line uses Idle as a condition, so it exists as a parameter only through this
        // list.
        anim->parameters = {"Idle=true"};
    }
    Animator* anim;
};

}  // namespace

TEST(AnimatorHash, IsStableFnv1a) {
    // 2166136261 is the FNV-1a 32-bit starting value, which is also the hash of an empty text. It
    // is above the int range, hence the cast from unsigned.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_NE(Animator::StringToHash("Run"), Animator::StringToHash("Swim"));
}

TEST_F(PlayerAnimator, NamesAndIdsReachTheSameParameter) {
    const int run = Animator::StringToHash("Run");
    anim->SetBool(run, true);
    EXPECT_TRUE(anim->GetBool("Run"));
    anim->SetBool("Run", false);
    EXPECT_FALSE(anim->GetBool(run));
    EXPECT_TRUE(anim->GetBool("Idle")) << "initial value from the parameter list";
    EXPECT_FALSE(anim->GetBool("Jump")) << "parameters used only in state lines start false";
    // Reading Jump, which is not in the parameter list, is no problem, because a state line names
    // it.
    EXPECT_TRUE(anim->Problems().empty());
}

TEST_F(PlayerAnimator, FirstStateWhoseConditionsHoldIsChosen) {
    struct Case {
        std::vector<const char*> on;
        const char* state;
    } cases[] = {
        {{}, "Idle"},
        {{"Run"}, "Run"},
        {{"Run", "Jump"}, "Jump"},
        {{"Swim", "BoatIdle"}, "BoatIdle"},
        {{"SwimIdle"}, "SwimIdle"},
    };
    for (const Case& c : cases) {
        // Parameters keep their values between cases, so all are switched off before the case's
        // own are switched on.
        for (const char* p : {"Jump", "BoatIdle", "Run", "Swim", "SwimIdle"}) anim->SetBool(p, false);
        for (const char* p : c.on) anim->SetBool(p, true);
        EXPECT_EQ(anim->CurrentState(), c.state) << c.state;
    }
}

TEST_F(PlayerAnimator, NegatedConditionsAndNoMatchKeepTheState) {
    // "walk !stop" needs walk on and stop off. With both on, the first line fails on stop and the
    // second on walk, so neither holds.
    anim->states = {"Walk: walk !stop", "Stand: !walk"};
    EXPECT_EQ(anim->CurrentState(), "Stand");
    anim->SetBool("walk", true);
    EXPECT_EQ(anim->CurrentState(), "Walk");
    anim->SetBool("stop", true);
    EXPECT_EQ(anim->CurrentState(), "Walk") << "no line holds, so the state stays";
}

TEST_F(PlayerAnimator, StateClockRunsAtPlaybackSpeedAndRestartsOnChange) {
    Seconds(1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_NEAR(anim->StateTime(), 1.0f, 1e-3f);
    // The speed counts only from here on: 1 second at speed 1 plus half a second at speed 2 gives
    // 2.
    anim->speed = 2;
    Seconds(0.5f);
    EXPECT_NEAR(anim->StateTime(), 2.0f, 1e-3f);
    anim->SetBool("Run", true);
    // The clock reads 0 straight after the change, before any frame. Half a second at speed 2 then
    // brings it to 1.
    EXPECT_EQ(anim->StateTime(), 0);
    Seconds(0.5f);
    EXPECT_NEAR(anim->StateTime(), 1.0f, 1e-3f);
}

TEST_F(PlayerAnimator, UnknownParametersAreReportedOnceAndChangeNothing) {
    // The misspelled name is deliberate. Setting it twice gives one report and the unknown id
    // another, so two are expected.
    anim->SetBool("Jmup", true);
    anim->SetBool("Jmup", true);
    EXPECT_FALSE(anim->GetBool("Jmup"));
    anim->SetBool(12345, true);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    ASSERT_EQ(anim->Problems().size(), 2u);
    EXPECT_NE(anim->Problems()[0].find("/Player"), std::string::npos);
    EXPECT_NE(anim->Problems()[0].find("\"Jmup\""), std::string::npos);
    EXPECT_NE(anim->Problems()[1].find("12345"), std::string::npos);
}

TEST_F(PlayerAnimator, MalformedLinesAreReportedAndSkipped) {
    // Three faults for three reports: a line without a state name, a "!" with no parameter after
    // it, and a parameter value that is not a bool.
    anim->states = {": Run", "Run: Run !", "Idle:"};
    anim->parameters = {"Fast=maybe"};
    EXPECT_EQ(anim->CurrentState(), "Idle");
    anim->SetBool("Run", true);
    EXPECT_EQ(anim->CurrentState(), "Run") << "the line's good conditions still count";
    EXPECT_EQ(anim->Problems().size(), 3u);
}

TEST_F(PlayerAnimator, ChangedStateLinesKeepParameterValues) {
    anim->SetBool("Run", true);
    // Run was switched on under the old lines. Sprint is chosen without setting it again, so the
    // value outlived them.
    anim->states = {"Sprint: Run", "Idle:"};
    EXPECT_EQ(anim->CurrentState(), "Sprint");
}

}  // namespace netful::testing

namespace netful::testing {

// An animator nobody reads is not visited every frame; whenever it is read its clock must show
// exactly what running once a frame would have, through hiding (itself or a parent), switching
// off, speed changes, reparenting, edited lines and changing frame steps. The reference adds the
// steps of the frames it ran, one a frame, as the engine did.
TEST_F(PresentScene, AnAnimatorLeftAloneKeepsTheClockOfOneRunEveryFrame) {
    // The model hangs below a root so that it can also be hidden through its parent.
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* model = scene.CreateObject("Model", root);
    auto* anim = model->AddComponent<Animator>();
    anim->states = {"Swim: Swim", "Idle:"};
    // The sum is compared exactly, so the steps must be added one by one in frame order.
    // Multiplying a step by a number of frames could round differently.
    float expected = 0;
    std::string state = "Idle";
    struct Change {
        int frame;
        const char* what;
    };
    // These must stay sorted by frame, because the loop below walks the list once with a single
    // index.
    const Change changes[] = {{30, "hide root"}, {45, "show root"}, {60, "speed 2.5"},  {75, "off"},
                              {80, "on"},        {90, "read"},      {95, "hide self"},  {96, "show self"},
                              {120, "reparent"}, {130, "lines"},    {150, "speed 0.5"}, {170, "read"}};
    size_t next = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // The step is constant up to frame 99, then changes every frame: frame 100 takes 2 units,
        // 101 takes 3 and 102 takes 1.
        const float dt = frame < 100 ? kFrame : kFrame * (1 + static_cast<float>(frame % 3));
        // Changes are applied before the frame's step, so something hidden at frame 30 already
        // misses the step of frame 30.
        for (; next < std::size(changes) && changes[next].frame == frame; ++next) {
            const std::string what = changes[next].what;
            if (what == "hide root") root->SetActive(false);
            if (what == "show root") root->SetActive(true);
            if (what == "hide self") model->SetActive(false);
            if (what == "show self") model->SetActive(true);
            if (what == "off") anim->enabled = false;
            if (what == "on") anim->enabled = true;
            if (what == "speed 2.5") anim->speed = 2.5f;
            if (what == "speed 0.5") anim->speed = 0.5f;
            if (what == "reparent") model->SetParent(nullptr);
            if (what == "read") {
                // At frame 90 the sum covers 45 shown frames at speed 1 and 25 at speed 2.5, which
                // is 107.5 frame steps. Frames 30 to 44 were hidden and 75 to 79 switched off.
                EXPECT_EQ(anim->StateTime(), expected) << "at frame " << frame;
            }
            if (what == "lines") {
                // The new first line holds: the clock starts again in the new state.
                anim->states = {"Drift:", "Idle:"};
                state = "Drift";
            }
        }
        scene.Step(dt);
        if (anim->enabled && model->ActiveInHierarchy()) {
            // The sum is cleared before the step is added, so the new state's clock includes frame
            // 130 itself.
            if (frame == 130) expected = 0;
            expected += dt * anim->speed;
        }
    }
    EXPECT_EQ(anim->StateTime(), expected);
    EXPECT_EQ(anim->CurrentState(), state);
    // Thousands of frames of changing steps, left alone: the engine drops the steps it keeps
    // once they pile up, and the clock must not lose any.
    for (int frame = 0; frame < 9000; ++frame) {
        // Steps alternate between 1 and 2 units, so no two neighbouring frames have the same
        // length.
        const float dt = kFrame * (1 + static_cast<float>(frame % 2));
        scene.Step(dt);
        expected += dt * anim->speed;
    }
    EXPECT_EQ(anim->StateTime(), expected);
}

}  // namespace netful::testing
