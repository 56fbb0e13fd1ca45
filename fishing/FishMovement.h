#pragma once
#include <string>

#include "fishing/FieldFish.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace netful {

class FishSpawnManager;
class GameManager;

// Swims a wild fish straight ahead while it is drawn, turns it back at the sea's borders, makes
// it flee when the catch cone scares it, and runs the net catch: a fish the player may catch
// jumps, flies into the boat's net and is counted into the load.
class FishMovement : public Behaviour {
    // What a swimmer's step reads comes first, by the behaviour's own fields: the thousands of
    // swimmers' steps read two or three lines of each fish rather than four or five.
    Handle<Collider> body_;       // its collider, which meets the net and the borders
    FieldFish::Slot filed_ = -1;  // where its field keeps it
    bool modelShown_ = false;     // what the last look at the model found
    uint64_t modelLookedAt_ = 0;  // the scene's changes counted at that look
    float drawnRadius_ = 0;       // world units: a sphere about the fish that holds its model

public:
    ~FishMovement() override;

    float speed = 0;  // units per second, current
    bool canMove = false;
    // A wary fish (a rare one) darts away from the boat coming this close, in units, whatever
    // the player's level; 0 leaves the scaring to the catch cone.
    float fleeRange = 0;
    float speedFlee = 0;    // units per second while fleeing
    float speedNormal = 0;  // units per second
    bool fleeing = false;
    float fleeRotateTime = 0;  // no behaviour reads it
    Handle<MeshRenderer> meshR;
    bool canFlip = false;  // no behaviour reads it
    bool caught = false;
    float randX = 0;  // landing point offset in the net, [-0.8, 0.8]
    float randZ = 0;
    float restAfterFlee = 0;  // seconds after a flee before a wary fish darts again
    float calmFor = 0;        // seconds of that rest still to go
    int lockShowings = 0;     // meetings with the net whose lock still shows over a fish too big for it

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void FirstFrame() override;
    // A fish of a field hands its steps to the field, which swims only the fish in view; any
    // other fish swims itself.
    void PhysicsStep() override;
    // One step straight ahead, if the fish may move and is drawn.
    void Swim();
    // What a field hands each fish it swims: the view from the fish's parent this step, the
    // physics to re-place the fish's collider with, the field's places, and what stays the same
    // over the step.
    struct FieldStep {
        const SeaView::Space& space;
        Physics* physics;
        FieldFish& places;
        float deltaTime;
        uint64_t sceneChanges;  // SceneChanges now
    };
    // The same as Swim(), for a fish of the field that hands it `step`.
    void Swim(const FieldStep& step);
    // Grows whenever something anywhere is shown, hidden, switched, reparented, or a renderer
    // comes or goes: whatever may change whether a fish's model is shown.
    static uint64_t SceneChanges(Scene& scene);
    // The fish was moved (by its swim, or by anyone else placing it): its field keeps the place.
    void Moved();
    void OnTriggerEnter(Collider& other) override;

    // One step of the flight into the net, taken every frame while `caught` holds.
    void MoveFish();
    Routine FleeRoutine();
    Routine CaughtDelay();
    // A fish above the player's level that meets the net shows its lock and level a moment, so
    // that a player sailing over it sees why it stays in the sea.
    Routine TooBigRoutine();

    // Drawn by the main camera now (the test the swimming uses).
    bool Drawn();
    // Where its field keeps it (in the order the field laid its fish), or -1.
    FieldFish::Slot FieldSlot() const { return filed_; }

private:
    // Drawn, and if so how world lengths shrink in the fish's parent's space.
    bool DrawnIn(Vec3& inverseScale);
    // Its model and the line up to the fish are shown and the model's renderer is on; looked at
    // again only once something anywhere was shown, hidden, switched, reparented or a renderer
    // came or went, so a swimmer's step reads neither its model nor its renderer.
    bool ModelShown() { return ModelShown(SceneChanges(GetScene())); }
    bool ModelShown(uint64_t sceneChanges);
    bool LookAtModel() const;
    // One step ahead; `field`, when one swims the fish, re-places it with its physics and keeps its
    // place.
    void SwimAhead(Vec3 inverseScale, float deltaTime, const FieldStep* field);
    void TurnBack();
    // A wary fish darts straight away from the boat when it comes within fleeRange.
    void WatchBoat();
    void NetContact();
    void Arrive(GameManager& gm);
    // Drops back into the sea uncounted: the player left the boat before the fish reached it.
    void FallBack(GameManager& gm);
    void HoldPlace(GameManager& gm);
    void GivePlaceBack();
    void LeaveField();

    Handle<GameManager> placeHeldIn_;  // set while this fish holds a place in the load
    TweenRef jump_;                    // the leap out of the water, ended on landing in the net
    Handle<FishSpawnManager> field_;   // the field that steps this fish, while it is one of its fish
};

// What keeps `fish` from being a wild fish the net can catch and count, or empty: its record and
// movement, a collider, the model, marker and bar as children 0 to 2, and a species number from
// 1 that the FishManager's tables cover, the same as fishLevel and as fishID.
std::string WildFishDesignProblem(const SceneObject& fish);

}  // namespace netful
