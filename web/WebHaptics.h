#pragma once
// Vibration through the browser's navigator.vibrate. Desktop browsers offer the call too but have
// no motor behind it, so only a touch device counts as one that can vibrate.
#include "platform/Haptics.h"

namespace netful {

class WebHaptics : public Haptics {
public:
    bool CanVibrate() const override;
    void Vibrate(int milliseconds) override;
};

}  // namespace netful
