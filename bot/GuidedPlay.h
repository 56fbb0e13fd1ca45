#pragma once
// A newcomer who plays only by the guidance: it reads the step's target (where the arrow points)
// and the step's text, sees where its character stands on screen, and touches the screen as a
// person does: it drags the joystick toward the arrow and taps the button the arrow points at.
// It reads nothing else of the game. When a step stays the same while it stands in the target,
// it steps out and in again, as a person would try once more.
//
// Call BeforeFrame once before every frame. The same seed and game give the same touches.
#include <cstdint>
#include <string>

#include "bot/BotRandom.h"
#include "bot/Thumb.h"
#include "bot/TouchBot.h"
#include "platform/Math.h"

namespace netful {

class Scene;

class GuidedPlay : public TouchBot {
public:
    explicit GuidedPlay(uint64_t seed);

    void BeforeFrame(Scene& scene) override;
    // The step it follows now (the guidance's text), for messages and tests.
    const std::string& Doing() const override { return doing_; }

private:
    BotRandom random_;
    std::string doing_ = "starting";

    Thumb thumb_;
    bool tapping_ = false;
    Vec2 tapAt_{0, 0};
    double nextTapAt_ = 0;

    // The step being followed: its text and where its target stood when it began.
    std::string step_;
    Vec3 stepTarget_{0, 0, 0};
    double stepSince_ = 0;
    bool wasInside_ = false;
    double insideSince_ = 0;
    double stepOutUntil_ = -1;
    // Getting nowhere: a short way sideways.
    float bestDistance_ = 1e9f;
    double bestAt_ = 0;
    double detourUntil_ = -1;
    Vec2 detour_{0, 0};
    Vec3 chase_{0, 0, 1};  // kept while over a fish, so the boat sails on across it
};

}  // namespace netful
