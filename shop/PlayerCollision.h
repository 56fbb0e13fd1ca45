#pragma once
#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

class Collider;
class CustomerManager;
class FishManager;
class GameManager;
class LevelManager;

// The player's reactions to the shop's trigger volumes, told apart by tag, and the boarding and
// landing of the boat.
class PlayerCollision : public Behaviour {
public:
    float fishStoreDelayTime = 0;  // seconds since the last fish stored or unloaded
    bool storing = false;
    Handle<SceneObject> currentStorage;  // store volume being filled, or none
    int tankID = 0;                      // tank being filled, also its species index
    float fishTravelTime = 0;
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    FishManager* fm = nullptr;
    CustomerManager* cm = nullptr;

    std::string CheckDesign() const override;
    void FirstFrame() override;
    void PhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerLeave(Collider& other) override;

    // Keeps a boat zone from firing again while the player is still in or next to it.
    Routine BoatZoneOff(Handle<SceneObject> other);

private:
    void BoardBoat(SceneObject& zone);
    void LeaveBoat(SceneObject& zone);
    void BoardingComplete();
    void LandingComplete();

    // Reactions that the storing, trolley, pad and counter work fills in; empty until then.
    void StoreFish() {}
    void EnterTankStoreArea(Collider&) {}
    void LeaveTankStoreArea(Collider&) {}
    void EnterBbqStoreArea(Collider&) {}
    void EnterFishSellArea(Collider&) {}
    void LeaveFishSellArea(Collider&) {}
    void EnterMoneyStash(Collider&) {}
    void StayTankSpawnArea(Collider&) {}
    void StayLandExpandArea(Collider&) {}
    void StayFishStoreArea(Collider&) {}
    void LeaveFishStoreArea(Collider&);
    void TrolleyHandOver() {}
};

}  // namespace netful
