#include "platform/Behaviour.h"

#include <algorithm>

#include "engine/core/RoutineScheduler.h"
#include "platform/Scene.h"

namespace netful {

Behaviour::~Behaviour() = default;

RoutineId Behaviour::StartRoutine(Routine routine, std::initializer_list<SceneObject*> actsOn) {
    RoutineScheduler& rs = GetScene().Routines();
    // Forget finished routines so the list stays as short as the live ones.
    std::erase_if(routines_, [&](RoutineId id) { return !rs.IsRunning(id); });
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

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && Alive() && Object().ActiveInHierarchy() && !Object().Destroying();
}

const Time& Behaviour::GameTime() const {
    return GetScene().GetTime();
}

}  // namespace netful
