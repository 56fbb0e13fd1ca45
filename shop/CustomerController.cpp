#include "shop/CustomerController.h"

#include <algorithm>
#include <string>

#include "platform/Scene.h"
#include "platform/Tween.h"
#include "shop/CustomerManager.h"
#include "shop/FishMoveInTank.h"
#include "shop/Steering.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/LevelManager.h"

namespace netful {

namespace {

constexpr float kTankReach = 2.5f;     // units from the tank target at which it takes the fish
constexpr float kPlaceReach = 0.5f;    // units from its place in the line, or from the exit
constexpr float kLiftHeight = 2.5f;    // units the fish rises over the bowl
constexpr float kLiftTime = 0.35f;     // seconds up (and as long down)
constexpr float kIntoBowlTime = 1.0f;  // seconds across to the bowl
const char* const kWalk = "walk";

}  // namespace

void CustomerController::Reflect(Fields& f) {
    f("speed", speed);
    f("meshR", meshR);
    f("fishBowl", fishBowl);
}

void CustomerController::ReflectState(Fields& f) {
    f("targetPos", targetPos);
    f("targetTankID", targetTankID);
    f("moving", moving);
    f("moveToCounter", moveToCounter);
    f("fishObj", fishObj);
    f("moveToExit", moveToExit);
    f("paid", paid);
    f("leftEmptyHanded", leftEmptyHanded);
}

std::string CustomerController::CheckDesign() const {
    if (!fishBowl) return "field fishBowl: null; name the bowl child the customer carries";
    if (speed <= 0)
        return "field speed: " + std::to_string(speed) + "; a customer must walk (units per second)";
    return {};
}

void CustomerController::FirstFrame() {
    anim = Object().GetComponentInChildren<Animator>(true);
    fishBowl->SetActive(false);
    moving = true;
    cm = Instance<CustomerManager>();
}

bool CustomerController::WalkToward(Vec3 destination, float threshold) {
    SceneObject& me = Object();
    TurnToward(me, destination);
    me.SetPosition(MoveTowards(me.Position(), destination, speed * GameTime().fixedDeltaTime));
    if (anim) anim->SetBool(kWalk, true);
    return glm::length(destination - me.Position()) < threshold;
}

void CustomerController::PhysicsStep() {
    if (moving && WalkToward(targetPos, kTankReach)) ArriveAtTank();
    if (moveToCounter && WalkToward(targetPos, kPlaceReach)) ArriveInLine();
    if (moveToExit && WalkToward(cm->CustomerSpawnPos->Position(), kPlaceReach)) ArriveAtExit();
}

void CustomerController::ArriveAtTank() {
    moving = false;
    if (anim) anim->SetBool(kWalk, false);
    LevelManager* lm = Instance<LevelManager>();
    TankStats* tank = nullptr;
    if (lm && targetTankID >= 0 && targetTankID < static_cast<int>(lm->tankPrefabs.size()))
        tank = lm->tankPrefabs[targetTankID]->GetComponent<TankStats>();
    fishObj = tank ? tank->TakeNewest() : nullptr;
    if (!fishObj) {
        // Nothing to buy: it walks out again, pays nothing and lowers no tank count.
        leftEmptyHanded = true;
        moveToExit = true;
        cm->Renumber();
        return;
    }
    fishBowl->SetActive(true);
    SceneObject& fish = *fishObj;
    Vec3 bowl = fishBowl->Position();
    Tweens& tweens = TweensOf(*this);
    // Up out of the water and down into the bowl: the fall ends at the bowl's height, not back at
    // the tank's, so the fish settles where the customer carries it.
    Handle<SceneObject> lifted(&fish);
    tweens.MoveY(fish, bowl.y + kLiftHeight, kLiftTime).OnComplete([lifted, bowl] {
        if (lifted) TweensOf(*lifted).MoveY(*lifted, bowl.y, kLiftTime);
    });
    tweens.MoveZ(fish, bowl.z, kIntoBowlTime);
    Handle<CustomerController> self(this);
    tweens.MoveX(fish, bowl.x, kIntoBowlTime).OnComplete([self] {
        if (self) self->HandOver();
    });
    if (auto* swim = fish.GetComponent<FishMoveInTank>()) swim->enabled = false;
}

void CustomerController::HandOver() {
    if (fishObj) {
        // In the bowl's middle, whatever the tweens left: the bowl is what carries it from now on.
        fishObj->SetParent(fishBowl.Get(), true);
        fishObj->SetLocalPosition({0, 0, 0});
    }
    moveToCounter = true;
    targetPos = cm->QueuePlace(customerID);
}

void CustomerController::ArriveInLine() {
    moveToCounter = false;
    if (anim) anim->SetBool(kWalk, false);
    cm->JoinQueue(*this);
}

void CustomerController::ArriveAtExit() {
    // A paid customer's fish left the tank's count at the sale.
    if (!leftEmptyHanded && !paid) {
        FishManager* fm = Instance<FishManager>();
        if (fm && targetTankID >= 0 && targetTankID < static_cast<int>(fm->tankFishCounts.size())) {
            const FishStats* stats = fishObj ? fishObj->GetComponent<FishStats>() : nullptr;
            fm->TakeFromTank(targetTankID, stats && stats->isRare);
            fm->SetTankFishCount();
        }
    }
    cm->CustomerLeft(*this);
    GetScene().Destroy(&Object());
}

}  // namespace netful
