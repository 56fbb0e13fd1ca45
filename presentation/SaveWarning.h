#pragma once
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace netful {

// Shows a banner while the save cannot be written (a full disk, a save that opened read-only), so
// a player never plays on unaware that nothing is being kept; it goes once saving works again.
// It sits on an object that is always shown and switches its banner.
class SaveWarning : public Behaviour {
public:
    Handle<SceneObject> banner;

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void FrameStep() override;

private:
    bool shown_ = false;
};

}  // namespace netful
