#pragma once
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Render.h"
#include "platform/SceneObject.h"

namespace netful {

// The record on a display tank's root: which species it shows and the fish in it now.
class TankStats : public Behaviour {
public:
    int tankID = 0;                                  // index in the tank list, and the species shown
    Handle<SpriteRenderer> imgItem;                  // the species picture on the tank
    std::vector<Handle<SceneObject>> items;          // fish in the tank, oldest first
    std::vector<Handle<SceneObject>> itemPositions;  // placement points; trolley fish fly to entry 2

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void FirstFrame() override;

    // Takes the newest fish that still exists out of `items` (gone ones are dropped on the way);
    // empty when the tank holds none.
    Handle<SceneObject> TakeNewest();
};

}  // namespace netful
