#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace netful {

// The data record on every fish; all its values come from the fish's template. A plain component,
// not a behaviour: it has no calls of its own, so a field of thousands adds nothing to the frame.
class FishStats : public Component {
public:
    Handle<SceneObject> lockObj;
    Handle<SceneObject> progressBar;  // its parent holds the bar; destroyed when the fish goes into a tank
    Handle<Image> progressFill;
    int fishLevel = 1;    // level needed to catch it; species index + 1 for counts and tanks
    int fishID = 1;       // kind: species index + 1 for templates, pictures and materials
    int fishPrice = 0;    // coins a customer pays
    float catchTime = 0;  // seconds; no behaviour reads it
    bool isCaught = false;
    bool isForBBQ = false;  // no behaviour reads it
    // The species' rare form: wary, slow to net, worth the FishManager's rarePriceFactor times
    // the species' price; its catchTime is how long it struggles in the net.
    bool isRare = false;

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
};

}  // namespace netful
