#include "platform/Behaviour.h"

#include <algorithm>

#include "engine/core/RoutineScheduler.h"
#include "platform/Scene.h"

namespace netful {

Behaviour::~Behaviour() = default;

RoutineId Behaviour::StartRoutine(Routine routine, std::initializer_list<SceneObject*> actsOn) {
    RoutineScheduler& rs = GetScene().Routines();
    // Forget finished routines now and then, so the list stays about as short as the live ones
    // without a pass over it at every start.
    if (routines_.size() >= compactAt_) {
        std::erase_if(routines_, [&](RoutineId id) { return !rs.IsRunning(id); });
        compactAt_ = std::max<size_t>(8, routines_.size() * 2);
    }
    RoutineId id = rs.Start(this, std::move(routine), actsOn);
    if (rs.IsRunning(id)) routines_.push_back(id);
    return id;
}

void Behaviour::StopRoutine(RoutineId id) {
    GetScene().Routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    GetScene().Routines().StopAllOf(this);
}

bool Behaviour::IsRunning(RoutineId id) const {
    return GetScene().Routines().IsRunning(id);
}

void Behaviour::Wake() {
    if (!resting_) return;
    resting_ = false;
    // Only a behaviour the scene steps (not a template's) has lists to go back into.
    if (!wakeQueued_ && order_ != 0 && Alive()) {
        wakeQueued_ = true;
        GetScene().woken_.push_back(this);
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && Alive() && Object().ActiveInHierarchy() && !Object().Destroying();
}

const Time& Behaviour::GameTime() const {
    return GetScene().GetTime();
}

}  // namespace netful
