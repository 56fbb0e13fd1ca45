#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace netful {

class Collider;

// Game logic attached to a scene object. The scene calls, per frame and in this order: physics
// steps (PhysicsStep, then motion, then the trigger hooks), FrameStep, routines whose wait is
// over, tweens, LateFrameStep. StartUp runs when the object is created (or first shown);
// FirstFrame runs once, before the behaviour's first frame step. Disabled behaviours and hidden
// objects get no calls. A callback the behaviour does not override is never called again after
// its first, empty run.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void StartUp() {}
    virtual void FirstFrame() {}
    virtual void FrameStep() { Skip(kFrame); }
    virtual void LateFrameStep() { Skip(kLate); }
    virtual void PhysicsStep() { Skip(kPhysics); }
    // The other collider of the overlapping pair.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) { skip_ |= kStay; }
    virtual void OnTriggerLeave(Collider&) {}

    // Runs the routine's first step now. `actsOn` lists objects whose destruction also ends it.
    RoutineId StartRoutine(Routine routine, std::initializer_list<SceneObject*> actsOn = {});
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRunning(RoutineId id) const;

    // Enabled, not destroyed, and the object shown.
    bool IsActiveAndEnabled() const;
    const Time& GameTime() const;

    // Bits of the callbacks found not overridden; the scheduler skips them.
    enum : uint8_t { kFrame = 1, kLate = 2, kPhysics = 4, kStay = 8 };
    uint8_t SkipMask() const { return skip_; }

    // Back to its physics, frame and late steps after a Rest, from the next pass of each on.
    // The engine wakes a resting behaviour itself when something reaches it: a trigger event, a
    // routine of its own resuming, a tween starting or ending on its object, its object shown.
    void Wake();
    bool Resting() const { return resting_; }

protected:
    // Nothing to do until something changes: the scene stops calling PhysicsStep, FrameStep and
    // LateFrameStep (a resting behaviour costs no frame work) until it is woken.
    void Rest() { resting_ = true; }

    // For a behaviour that another steps from now on (a fish field stepping only its fish in
    // view): the scene stops calling its PhysicsStep, for good.
    void HandPhysicsStepsOver() { skip_ |= kPhysics; }

private:
    friend class Scene;
    friend class RoutineScheduler;
    // Only a class that does not override a step comes here, so the whole class skips it.
    void Skip(uint8_t bit) {
        skip_ |= bit;
        Kind().skips |= bit;
    }
    std::vector<RoutineId> routines_;
    size_t compactAt_ = 8;
    uint64_t order_ = 0;  // creation order in the scene (from 1), which its step lists keep
    uint8_t skip_ = 0;
    uint8_t listed_ = 0;  // the step lists it stands in, by bit of RunnableIndex
    uint8_t parked_ = 0;  // the step lists it left while its object was hidden, by the same bits
    bool resting_ = false;
    bool wakeQueued_ = false;
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace netful
