/*
 * Drives the HUD through its buttons and looks at which panels are shown, what the carried label
 * says and how a panel's opening punch ends. The scene is stepped once before the published
 * UIManager is taken, so the tests begin from the state the HUD sets up at its start.
 */
#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "platform/UI.h"
#include "presentation/UIManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

class Hud : public ::testing::Test {
protected:
    Hud() : fx(RegisterGameTypes) {}

    void SetUp() override {
        ASSERT_TRUE(fx.Load(FixturePath("game_state.json"))) << fx.Error();
        fx.Step();
        ui = fx.GetScene().Instance<UIManager>();
        ASSERT_EQ(ui, fx.Get<UIManager>("/UI"));
    }

    bool Shown(const char* path) { return fx.Find(path)->ActiveSelf(); }
    void Click(const char* path) { fx.Get<Button>(path)->Click(); }

    SceneFixture fx;
    UIManager* ui = nullptr;
};

TEST_F(Hud, CarriedCountIsHiddenAtStartThoughItsTextIsWritten) {
    EXPECT_FALSE(Shown("/UI/Game/Carried"));
    EXPECT_EQ(fx.Get<Text>("/UI/Game/Carried")->text, "0/20");
    EXPECT_TRUE(Shown("/UI/Game/Level"));
    EXPECT_TRUE(Shown("/UI/Game/Coins"));
}

TEST_F(Hud, EachPanelTakesTheGamePanelsPlaceUntilClosed) {
    struct Case {
        const char* open;
        const char* close;
        const char* panel;
    } cases[] = {
        {"/UI/Game/BtnSettings", "/UI/Settings/BtnCross", "/UI/Settings"},
        {"/UI/Game/BtnCollection", "/UI/Collection/BtnCross", "/UI/Collection"},
    };
    // Both cases run in one scene, so the second can only start once the first has brought the
    // game panel back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Click(c.open);
        EXPECT_FALSE(Shown("/UI/Game"));
        EXPECT_TRUE(Shown(c.panel));
        fx.Run(0.5);
        Click(c.close);
        EXPECT_TRUE(Shown("/UI/Game"));
        EXPECT_FALSE(Shown(c.panel));
    }
}

TEST_F(Hud, OpeningAgainMidPunchRestartsItAndThePanelEndsAtItsSize) {
    SceneObject* panel = fx.Find("/UI/Settings");
    Click("/UI/Game/BtnSettings");
    fx.Step(3);
    // The callback is called directly, as the button for it lies under /UI/Game, which the first
    // click has hidden.
    ui->BtnSettingsCB();
    // The first punch alone would have settled 0.2 s after it began, 9 frames from here.
    bool swingingLater = false;
    for (int frame = 0; frame < 12; ++frame) {
        fx.Step();
        // Frames 9 to 11 are steps 10 to 12 after the restart, past the end of the first punch, so
        // a size other than 1 here has to come from the second.
        if (frame >= 9 && panel->LocalScale() != Vec3(1, 1, 1)) swingingLater = true;
    }
    EXPECT_TRUE(swingingLater);
    fx.Run(0.2);
    EXPECT_EQ(panel->LocalScale(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace netful
