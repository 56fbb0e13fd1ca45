#pragma once
#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "shop/PadStand.h"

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
    bool atStash = false;  // standing in the money stash
    // A pad pays only once the player has stood on it this long; the ring over the player's head
    // fills meanwhile (its child 0 the filling image, child 1 the pad's price).
    float padDwell = 0.5f;  // seconds
    Handle<SceneObject> padRing;
    // Template: a world label floating up over the counter with what a sale took.
    Handle<SceneObject> salePopupPrefab;
    PadStand padStand;

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void ReflectState(Fields& f) override;
    void FirstFrame() override;
    void PhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerLeave(Collider& other) override;

    // Keeps a boat zone from firing again while the player is still in or next to it.
    Routine BoatZoneOff(Handle<SceneObject> other);

    // Storing into a tank: one fish per call once the timer is due.
    void StoreFish();
    Routine TankStoreEffects(Handle<SceneObject> fish);
    // Builds the trolley load from the fish carried and not yet on it.
    Routine BoatToBasketFishTransfer();
    // The notes at the stash fly to the player, and the coins are shown and stored. Called on
    // stepping in, and by a money stack laid while the player stands there.
    void CollectNotes();
    // Every customer waiting in the line and not yet paid pays for its fish: the coins are stored,
    // the notes laid at the stash, and the sale's amount shows over `counter`. Returns how many paid.
    int ServeWaitingCustomers(SceneObject& counter);
    // Unloading: the top trolley fish flies to the tank of its level once the timer is due.
    void TrolleyToMarketRoutine();

private:
    void BoardBoat(SceneObject& zone);
    void LeaveBoat(SceneObject& zone);
    void BoardingComplete();
    void LandingComplete();

    void EnterTankStoreArea(Collider& other);
    void LeaveTankStoreArea(Collider& other);
    void EnterBbqStoreArea(Collider& other);
    // Starts storing from `volume` into tank `t` when the tank has room and `stock` is at least 1.
    void StartStoring(SceneObject& volume, int t, int stock);
    void EnterFishSellArea(Collider& other);
    void LeaveFishSellArea(Collider& other);
    void ShowSale(SceneObject& counter, int takings);
    void CountUpCollected();
    void EnterMoneyStash(Collider& other);
    void LeaveMoneyStash(Collider& other);
    // One physics step on a pad's volume: true when the player has stood on the pad long enough
    // for it to take coins. Keeps the ring over the player's head.
    bool StandOnPad(Collider& pad);
    void LeavePad(Collider& pad);
    void ShowPadRing();
    void StayTankSpawnArea(Collider& other);
    void StayLandExpandArea(Collider& other);
    void StayFishStoreArea(Collider& other);
    void LeaveFishStoreArea(Collider& other);
    void TrolleyHandOver();
    // A launch starts on foot: the catch still carried stands on the trolley again.
    Routine RestackAfterLaunch();

    // Takes one fish of `species` off the trolley (the highest one of that form, else of the
    // species), if it holds any.
    void RemoveTrolleyFish(int species, bool rare);
    void UnlockTank(SceneObject& pad, int level);
    void StepOutOfTank(SceneObject& built);
    // Notes flying from the player to the pad.
    void MoneyFlourish(SceneObject& pad);
    void ArriveAtTank(Handle<SceneObject> fish, int level);
    void PayForTrolleyFish(Handle<SceneObject> popup);
};

}  // namespace netful
