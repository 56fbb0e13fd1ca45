#include "PresentFixture.h"

namespace netful::testing {

namespace {

class PlayerAnimator : public PresentScene {
protected:
    PlayerAnimator() {
        anim = scene.CreateObject("Player")->AddComponent<Animator>();
        anim->states = {"Jump: Jump", "BoatIdle: BoatIdle", "Run: Run",
                        "Swim: Swim", "SwimIdle: SwimIdle", "Idle:"};
        anim->parameters = {"Idle=true"};
    }
    Animator* anim;
};

}  // namespace

TEST(AnimatorHash, IsStableFnv1a) {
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
        for (const char* p : {"Jump", "BoatIdle", "Run", "Swim", "SwimIdle"}) anim->SetBool(p, false);
        for (const char* p : c.on) anim->SetBool(p, true);
        EXPECT_EQ(anim->CurrentState(), c.state) << c.state;
    }
}

TEST_F(PlayerAnimator, NegatedConditionsAndNoMatchKeepTheState) {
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
    anim->speed = 2;
    Seconds(0.5f);
    EXPECT_NEAR(anim->StateTime(), 2.0f, 1e-3f);
    anim->SetBool("Run", true);
    EXPECT_EQ(anim->StateTime(), 0);
    Seconds(0.5f);
    EXPECT_NEAR(anim->StateTime(), 1.0f, 1e-3f);
}

TEST_F(PlayerAnimator, UnknownParametersAreReportedOnceAndChangeNothing) {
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
    anim->states = {": Run", "Run: Run !", "Idle:"};
    anim->parameters = {"Fast=maybe"};
    EXPECT_EQ(anim->CurrentState(), "Idle");
    anim->SetBool("Run", true);
    EXPECT_EQ(anim->CurrentState(), "Run") << "the line's good conditions still count";
    EXPECT_EQ(anim->Problems().size(), 3u);
}

TEST_F(PlayerAnimator, ChangedStateLinesKeepParameterValues) {
    anim->SetBool("Run", true);
    anim->states = {"Sprint: Run", "Idle:"};
    EXPECT_EQ(anim->CurrentState(), "Sprint");
}

}  // namespace netful::testing
