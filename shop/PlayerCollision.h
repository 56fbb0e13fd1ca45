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
class Zone;

// The player in the island's zones: hands each zone's behaviour (shop/Zone.h) the player's
// entering, staying and leaving, keeps the pads' wait and the ring over the player's head, the
// storing and unloading timer the tank and unloading zones share, and boards and lands the boat.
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
    void BoardBoat(SceneObject& zone);
    void LeaveBoat(SceneObject& zone);

    // Storing into the tank stood at: one fish per call once the timer is due.
    void StoreFish();
    // Builds the trolley load from the fish carried and not yet on it.
    Routine BoatToBasketFishTransfer();
    // The notes at the stash fly to the player, and the coin label counts them up. Called on
    // stepping in, and by a money stack laid while the player stands there.
    void CollectNotes();
    // Takes one fish of `species` off the trolley (the highest one of that form, else of the
    // species), if it holds any.
    void RemoveTrolleyFish(int species, bool rare);

private:
    // The zone behaviour on the zone's object, or null for a volume that is no zone.
    static Zone* ZoneOf(Collider& other);
    void BoardingComplete();
    void LandingComplete();
    void CountUpCollected();
    // One physics step on a pad's volume: true when the player has stood on the pad long enough
    // for it to take coins. Keeps the ring over the player's head.
    bool StandOnPad(Collider& pad);
    void LeavePad(Collider& pad);
    void ShowPadRing();
    void TrolleyHandOver();
    // A launch starts on foot: the catch still carried stands on the trolley again.
    Routine RestackAfterLaunch();
};

}  // namespace netful
