#pragma once
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace netful {

class GameManager;

// A small boat that shuttles between the player's net and the dock whenever the player carries
// fish: it takes the load at the net, shows it as cargo, and hides it again at the dock.
class DeliveryBoat : public Behaviour {
public:
    float speed = 0;             // not read: the runs have their own speeds
    Handle<SceneObject> load;    // cargo shown on the way to the dock
    Handle<SceneObject> target;  // where the boat sails now
    bool goShop = false;         // false: waiting or sailing to the net; true: to the dock

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    void FrameStep() override;

    void GoToPlayer(int i);
    void GoToShop(int i);
};

}  // namespace netful
