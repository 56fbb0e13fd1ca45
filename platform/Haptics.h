#pragma once
// Short vibrations of the phone, for the moments a player should feel in the hand: a catch, a
// purchase, a sale. Most devices the game runs on have no motor it can reach (desktops, headless
// runs, many browsers); there the service says so and vibrates nothing.
#include <vector>

namespace netful {

class Haptics {
public:
    virtual ~Haptics() = default;
    // Whether a vibration can be felt here: the settings offer the switch only then.
    virtual bool CanVibrate() const = 0;
    // One buzz of `milliseconds`, cutting short one still running.
    virtual void Vibrate(int milliseconds) = 0;
};

// No motor: remembers what was asked, for tests and autoplay logs. `canVibrate` stands in for a
// phone that has one.
class RecordingHaptics : public Haptics {
public:
    bool canVibrate = false;
    std::vector<int> log;  // milliseconds of each buzz asked for, in order

    bool CanVibrate() const override { return canVibrate; }
    void Vibrate(int milliseconds) override { log.push_back(milliseconds); }
};

}  // namespace netful
