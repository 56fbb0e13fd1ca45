#pragma once
#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/SceneObject.h"

namespace netful {

class CustomerManager;

// One customer: walks to its tank, lifts the newest fish into its bowl, walks to its place in the
// line, waits to pay, and walks out once its money is laid down.
class CustomerController : public Behaviour {
public:
    CustomerManager* cm = nullptr;
    int customerID = 0;          // its place in the line (and in customersInQueue once it stands there)
    float speed = 0;             // units per second
    Handle<MeshRenderer> meshR;  // nothing reads it
    Vec3 targetPos{0, 0, 0};
    int targetTankID = 0;
    Handle<SceneObject> fishBowl;
    Handle<Animator> anim;
    bool moving = false;         // walking to the tank
    bool moveToCounter = false;  // walking to the line
    Handle<SceneObject> fishObj;
    bool moveToExit = false;  // walking out
    // Paid at the counter: a later visit of the counter does not make it pay again.
    bool paid = false;
    // Found its tank empty and leaves with nothing; the tank's count is not lowered for it.
    bool leftEmptyHanded = false;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void FirstFrame() override;
    void PhysicsStep() override;

private:
    // One walking step toward `destination`; true once within `threshold` of it.
    bool WalkToward(Vec3 destination, float threshold);
    void ArriveAtTank();
    void HandOver();
    void ArriveInLine();
    void ArriveAtExit();
};

}  // namespace netful
