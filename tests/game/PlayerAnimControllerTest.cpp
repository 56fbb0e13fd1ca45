/*
 * Checks which Animator flags and which recorded state PlayerAnimController's requests leave
 * behind. The fixture builds a bare scene by hand, with one player carrying both components, and
 * steps no frames: requests are called directly and the flags are read back at once.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/Animator.h"
#include "platform/Scene.h"
#include "player/PlayerAnimController.h"

namespace netful {
namespace {

// Idle, Run, Swim, SwimIdle, BoatIdle.
using Params = std::array<bool, 5>;

class PlayerAnimControllerRequests : public ::testing::Test {
protected:
    PlayerAnimControllerRequests() {
        SceneObject* player = scene.CreateObject("Player");
        animator = player->AddComponent<Animator>();
        // The names the requests use are declared up front; the table test ends by requiring that
        // the animator has noted no problems.
        animator->parameters = {"Idle", "Run", "Swim", "SwimIdle", "BoatIdle", "Jump"};
        anim = player->AddComponent<PlayerAnimController>();
        anim->_animator = animator;
    }

    // The order must match that of Params, as the expected arrays are compared by position.
    Params Read() const {
        return {animator->GetBool("Idle"), animator->GetBool("Run"), animator->GetBool("Swim"),
                animator->GetBool("SwimIdle"), animator->GetBool("BoatIdle")};
    }

    Scene scene;
    Animator* animator;
    PlayerAnimController* anim;
};

TEST_F(PlayerAnimControllerRequests, SetOneParameterAndRecordTheState) {
    struct Case {
        const char* name;
        void (*request)(PlayerAnimController&);
        Params params;
        AnimState state;
    } cases[] = {
        {"Idle",
         [](PlayerAnimController& a) { a.PlayAnimIdle(); },
         {true, false, false, false, false},
         AnimState::Idle},
        {"Run",
         [](PlayerAnimController& a) { a.PlayAnimRun(); },
         {false, true, false, false, false},
         AnimState::Run},
        {"Swim",
         [](PlayerAnimController& a) { a.PlayAnimSwim(); },
         {false, false, true, false, false},
         AnimState::Swim},
        {"SwimIdle",
         [](PlayerAnimController& a) { a.PlayAnimSwimIdle(); },
         {false, false, false, true, false},
         AnimState::SwimIdle},
        // The boat request looks exactly like swimming.
        {"Boat",
         [](PlayerAnimController& a) { a.PlayAnimBoat(); },
         {false, false, true, false, false},
         AnimState::Swim},
        {"BoatIdle",
         [](PlayerAnimController& a) { a.PlayAnimBoatIdle(); },
         {false, false, false, false, true},
         AnimState::BoatIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from a different, busy state so that every clear is seen.
        for (const char* p : {"Idle", "Run", "Swim", "SwimIdle"}) animator->SetBool(p, true);
        // This flag has to start cleared: the other requests leave it alone, so a leftover true
        // would fail the Run row, for one.
        animator->SetBool("BoatIdle", false);
        // For the SwimIdle row this is already the requested state, yet the row still expects
        // Idle, Run and Swim to be cleared. The controller therefore cannot skip a request just
        // because the recorded state matches.
        anim->CurrentAnimState = AnimState::SwimIdle;
        c.request(*anim);
        EXPECT_EQ(Read(), c.params);
        EXPECT_EQ(anim->CurrentAnimState, c.state);
        // Asking again for the state shown changes nothing.
        c.request(*anim);
        EXPECT_EQ(Read(), c.params);
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(animator->Problems().empty()) << animator->Problems().front();
}

TEST_F(PlayerAnimControllerRequests, KeepBoatIdleThroughLaterRequests) {
    anim->PlayAnimBoatIdle();
    anim->PlayAnimRun();
    // Run has cleared its sibling flags but not BoatIdle, so leaving the boat pose takes a
    // separate clear. The outer parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(Read(), (Params{false, true, false, false, true}));
    EXPECT_EQ(anim->CurrentAnimState, AnimState::Run);
}

}  // namespace
}  // namespace netful
