#pragma once
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

class FishManager;
class GameManager;

// The catch cone that travels with the player: it scares off fish above the player's level and
// clears a fish's catch marks when it leaves. It also holds a lock-and-catch sequence of its
// own, which the game does not start (the boat's net does the catching).
class Collector : public Behaviour {
public:
    Handle<GameManager> gm;
    Handle<FishManager> fm;
    Handle<SceneObject> fishToCatch;  // the locked fish; empty: the cone is free
    Handle<SceneObject> coneDisplay;  // no behaviour reads it
    bool fishing = false;
    float currentTime = 0;                // seconds on the catch timer
    float CatchTime = 0;                  // seconds the timer needs to fill the bar
    Handle<Collector> collector;          // no behaviour reads it
    Handle<SceneObject> caughtFishPopup;  // hidden at the end of the catch effect
    Handle<SceneObject> fishUIPrefab;     // no behaviour reads it
    bool movingFish = false;
    float moveTime = 0;  // no behaviour reads it

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    void FirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerLeave(Collider& other) override;

    Routine FishLockRoutine(Handle<SceneObject> other);
    void CatchFishUpdate();
    void CatchFish(SceneObject& other);
    void MoveFishToPlayer(SceneObject& other);
    // `fishID` is the fish kind counted from 0.
    Routine CaughtFishEffectRoutine(int fishID);

private:
    void TurnAway(SceneObject& fish);
    // The counting at the end of MoveFishToPlayer's flight, from values read at its start.
    Routine FlightEnd(int level, int id, bool rare);
};

}  // namespace netful
