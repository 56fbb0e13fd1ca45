#pragma once
// The light of a scene, for a map that wants its own: a sun, a fill from the sky and one from the
// ground, the haze far away and the deep sea's colour behind the water. A scene without one is lit
// as the island is (these defaults).
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace netful {

class SceneLight : public Component {
public:
    Color sun{1.0f, 0.957f, 0.878f, 1};         // the sun's colour
    float sunStrength = 0.62f;                  // [0, 1]
    Color sky{0.62f, 0.79f, 1.0f, 1};           // the fill on faces turned up
    float skyStrength = 0.58f;                  // [0, 1]
    Color ground{0.85f, 0.78f, 0.66f, 1};       // the fill on faces turned down
    float groundStrength = 0.42f;               // [0, 1]
    Color haze{0.84f, 0.93f, 0.98f, 1};         // far away everything fades to this
    Color seaBelow{0.118f, 0.533f, 0.784f, 1};  // the deep sea, where the view shows no horizon

    void Reflect(Fields& f) override {
        f("sun", sun);
        f("sunStrength", sunStrength);
        f("sky", sky);
        f("skyStrength", skyStrength);
        f("ground", ground);
        f("groundStrength", groundStrength);
        f("haze", haze);
        f("seaBelow", seaBelow);
    }
};

}  // namespace netful
