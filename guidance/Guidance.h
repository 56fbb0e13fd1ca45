#pragma once
// Leads a new player to the next step of the loop: an arrow bobbing over the step's target in the
// world, a chevron at the screen's edge pointing the way while the target is out of view, and one
// short line at the top naming the step.
//
// The steps are data (three lists of the same length in the scene): a condition on the game
// state, a target and a text. The first step whose condition holds is the current one, worked out
// again whenever the game state it reads changes. A condition is one or more names joined by
// "+", each optionally negated with "!" ("onLand+!noTank"). A target is a scene path
// ("/Dock/BoatAreaL") or one of the names worked out from the state ("tankPad", "stockTank",
// "nearestFish", "btnRight", ...).
//
// The world arrow steps aside while the player is doing the step (getting nearer to the target,
// or standing in it) and comes back when the player stalls; the chevron stays while the target is
// out of view, faded meanwhile, and the line stays. A player standing on the step's pad keeps the
// step until it is done, whatever else comes true meanwhile.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace netful {

class Camera;
class GameManager;

class Guidance : public Behaviour {
public:
    ~Guidance() override;

    std::vector<std::string> stepWhen;
    std::vector<std::string> stepTarget;
    std::vector<std::string> stepText;
    Handle<SceneObject> arrow;      // the world arrow; its child 0 bobs
    Handle<SceneObject> edgeArrow;  // screen chevron, drawn pointing right
    Handle<Text> txtStep;           // the step line
    float bobHeight = 1.5f;         // units over the target's ground
    float bobAmplitude = 0.25f;     // units
    float bobPeriod = 0.9f;         // seconds
    float stallSeconds = 2.5f;      // seconds without getting on before the arrows come back
    float showAtLeast = 2.0f;       // seconds the arrows show after the step changes
    float edgeInset = 90;           // reference pixels from the screen's sides and bottom
    float edgeTop = 470;            // reference pixels from the top: clear of the HUD
    float fishClearance = 10;       // units: fish this near the station or the landing are not pointed at
    int stockPerTank = 3;           // fish the guidance asks to stock into each tank by hand
    int biggerBoatAfterTanks = 3;   // tanks owned (or the new land) before it sends the player to the station

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;
    void LateFrameStep() override;

    // What the guidance shows now, for the guided bot and the tests. The target point is on the
    // ground (or the water) under the arrow; a button target has a point on the screen instead.
    int StepIndex() const { return step_; }
    const std::string& StepText() const;
    bool HasTarget() const { return hasTarget_; }
    Vec3 TargetPoint() const { return targetPoint_; }
    float TargetRadius() const { return targetRadius_; }  // units from the point that count as there
    bool TargetIsButton() const { return targetButton_; }
    bool TargetMoves() const { return targetMoves_; }  // the arrow follows a swimming fish
    Vec2 ButtonPoint() const { return buttonPoint_; }  // reference pixels
    bool ArrowsShown() const { return shown_; }

private:
    struct Facts;
    Facts Read() const;
    // `paying`: the player stands on the step's pad, paying in.
    bool Holds(const std::string& when, const Facts& facts, bool paying) const;
    bool Resolve(const std::string& target, const Facts& facts);
    void Place(double now);
    bool PanelOpen() const;
    bool EdgePlace(const Camera& cam, const RectTransform& rect, Vec2& at, float& angle) const;
    static bool KnownCondition(const std::string& name);
    static bool KnownTarget(const std::string& name);

    int step_ = -1;
    std::string targetName_;
    Handle<SceneObject> targetObject_;
    bool hasTarget_ = false;
    Vec3 targetPoint_{0, 0, 0};
    float targetRadius_ = 1;
    bool targetButton_ = false;
    bool targetMoves_ = false;
    Vec2 buttonPoint_{0, 0};
    bool shown_ = true;
    double stepSince_ = 0;
    double progressAt_ = 0;
    float bestDistance_ = 1e9f;
    long long lastState_ = -1;
    Vec3 here_{0, 0, 0};  // the player's mover, as read this frame
};

}  // namespace netful
