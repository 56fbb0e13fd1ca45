#include "fishing/FishMovement.h"

namespace netful {

void FishMovement::Reflect(Fields& f) {
    f("speedFlee", speedFlee);
    f("speedNormal", speedNormal);
    f("fleeRotateTime", fleeRotateTime);
    f("canFlip", canFlip);
}

}  // namespace netful
