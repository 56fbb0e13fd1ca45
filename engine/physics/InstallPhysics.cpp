/*
 * Gives a scene its physics once: a repeated call returns the service already provided and adds no
 * second world.
 */
#include <memory>

#include "engine/physics/PhysicsWorld.h"

namespace netful {

Physics& InstallPhysics(Scene& scene) {
    if (Physics* existing = scene.TryService<Physics>()) return *existing;
    PhysicsWorld* world = scene.Own(std::make_unique<PhysicsWorld>(scene));
    scene.Provide<Physics>(world);
    scene.AddSystem(world);
    return *world;
}

}  // namespace netful
