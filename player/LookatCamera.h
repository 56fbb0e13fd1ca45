#pragma once
#include "platform/Behaviour.h"

namespace netful {

// Keeps its object's forward axis on the main camera (labels and sprites in the world).
class LookatCamera : public Behaviour {
public:
    void FrameStep() override;
};

}  // namespace netful
