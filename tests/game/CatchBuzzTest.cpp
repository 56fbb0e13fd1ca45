// A fish landing in the net buzzes the phone once, where it can vibrate and the player left the
// vibration switch on.
#include "FishingScene.h"
#include "platform/Haptics.h"

namespace netful {
namespace {

TEST(CatchBuzz, OnlyAPhoneThatCanVibrateWithTheSwitchOnBuzzes) {
    struct Case {
        const char* name;
        bool canVibrate;
        int savedOff;  // the save's "vibrationOffKey"
        bool buzzes;
    } cases[] = {
        {"switch on", true, 0, true},
        {"switched off in an earlier game", true, 1, false},
        {"no motor", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FishingScene t;
        RecordingHaptics* motor = nullptr;
        t.fx.Prefs().SetInt("vibrationOffKey", c.savedOff);
        t.Launch([&](SceneFixture& fx) {
            motor = dynamic_cast<RecordingHaptics*>(&fx.GetScene().Service<Haptics>());
            motor->canVibrate = c.canVibrate;
        });
        t.Aboard(1);
        SceneObject* fish = t.AddFish(1, FishingScene::kInNet + Vec3(3, 0, 0));
        t.MoveTo(fish, FishingScene::kInNet);
        EXPECT_TRUE(motor->log.empty()) << "not at the touch: at the landing";
        t.fx.Run(1.5);
        ASSERT_EQ(t.gm->playerCurrentItem, 1);
        EXPECT_EQ(motor->log, c.buzzes ? std::vector<int>{20} : std::vector<int>{});
    }
}

}  // namespace
}  // namespace netful
