#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "boat/ShipUpgrade.h"
#include "engine/runtime/SceneFixture.h"
#include "platform/UI.h"
#include "player/CameraController.h"
#include "player/PlayerMovement.h"
#include "presentation/UIManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

constexpr Vec3 kCameraStart{0, 10, 40};  // the fixture's camera
constexpr Vec3 kStationView{6, 8, 44};   // the station's viewing point in the world
constexpr Vec3 kInStation{0, 0, 50};
constexpr Vec3 kOutside{0, 0, 80};

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// One launch of the station scene; tables make one per case.
struct StationScene {
    StationScene() : fx(RegisterGameTypes) {}

    // `designIndex` is the boat kind the scene starts with; `design` changes the scene before it.
    void Launch(int designIndex = 0, const std::function<void(SceneFixture&)>& design = {}) {
        ASSERT_TRUE(fx.Load(FixturePath("ship_upgrade.json"))) << fx.Error();
        for (const char* clip : {"mountBoat", "unlockBoat"})
            fx.GetScene().Service<Audio>().Clips().Generate(clip, 0.1f, [](float) { return 0.0f; });
        su = fx.Get<ShipUpgrade>("/Station");
        su->curBoatIndex = designIndex;
        if (design) design(fx);
        fx.Step();
        ASSERT_EQ(fx.GetScene().Instance<ShipUpgrade>(), su);
        gm = fx.GetScene().Instance<GameManager>();
        pm = fx.Get<PlayerMovement>("/Player");
        follow = fx.Get<CameraController>("/MainCamera");
        gm->inBoat = true;
        fx.Audio().Clear();
    }
    // Two frames hold at least one physics step, where the volume notices the boat.
    void SailIn() {
        fx.Find("/Boat")->SetPosition(kInStation);
        fx.Step(2);
    }
    void SailOut() {
        fx.Find("/Boat")->SetPosition(kOutside);
        fx.Step(2);
    }
    void Press(const char* button) { fx.Get<Button>(std::string("/UI/ShipUpgrade/") + button)->Click(); }
    bool Shown(const std::string& path) { return fx.Find(path)->ActiveSelf(); }
    // Which of the three objects named base0..base2 are shown, as a string like "010".
    std::string ShownOf(const std::string& base) {
        std::string s;
        for (int k = 0; k < 3; ++k) s += Shown(base + std::to_string(k)) ? '1' : '0';
        return s;
    }
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& played : fx.Audio().Log()) n += played.clip == clip;
        return n;
    }
    SceneObject& Cam() { return *fx.Find("/MainCamera"); }

    SceneFixture fx;
    ShipUpgrade* su = nullptr;
    GameManager* gm = nullptr;
    PlayerMovement* pm = nullptr;
    CameraController* follow = nullptr;
};

class Station : public ::testing::Test, public StationScene {};

TEST_F(Station, ABoatSailingInOpensThePanelAndFreezesPlayerAndCamera) {
    Launch(1);
    EXPECT_EQ(ShownOf("/Station/Label"), "010");
    fx.Get<UIManager>("/UI")->txtPlayerCurrentItemCount->Object().SetActive(true);
    SailIn();
    EXPECT_TRUE(su->upgrading);
    EXPECT_TRUE(Shown("/UI/ShipUpgrade"));
    EXPECT_TRUE(pm->cantMove);
    EXPECT_TRUE(follow->cantFollow);
    EXPECT_EQ(ShownOf("/Station/Display"), "010");
    EXPECT_EQ(ShownOf("/Station/Label"), "010");
    EXPECT_FALSE(Shown("/UI/Carried"));
    ExpectNear(su->initCam, kCameraStart);
    fx.Run(0.6);
    ExpectNear(Cam().Position(), kStationView);
    ExpectNear(Cam().EulerAngles(), {50, 30, 0});
}

TEST_F(Station, OnlyABoatOpensIt) {
    Launch();
    fx.Find("/Boat")->tag = "Untagged";
    SailIn();
    EXPECT_FALSE(su->upgrading);
    EXPECT_FALSE(Shown("/UI/ShipUpgrade"));
    EXPECT_FALSE(pm->cantMove);
}

TEST_F(Station, LeftAndRightCycleThroughTheBoatsAndWrapAtTheEnds) {
    struct Case {
        int from;
        const char* button;
        int to;
        const char* shown;
    } cases[] = {
        {0, "Left", 2, "001"},
        {2, "Right", 0, "100"},
        {0, "Right", 1, "010"},
        {1, "Left", 0, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
        StationScene t;
        t.Launch(c.from);
        t.SailIn();
        t.fx.Run(0.6);
        t.Press(c.button);
        EXPECT_FALSE(t.su->canSwitch);
        t.fx.Run(0.5);
        EXPECT_EQ(t.su->curBoatIndex, c.to);
        EXPECT_TRUE(t.su->canSwitch);
        EXPECT_EQ(t.ShownOf("/Station/Display"), c.shown);
        EXPECT_EQ(t.ShownOf("/Station/Label"), c.shown);
        // The hidden old model got its size back and the new one ended its pop at its size.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t.fx.Find("/Station/Display" + std::to_string(k))->LocalScale(), Vec3(1));
        EXPECT_EQ(t.Plays("mountBoat"), 1);
        // Nothing is applied until close.
        EXPECT_EQ(t.ShownOf("/Boat/Visual"), "100");
    }
}

TEST_F(Station, APressDuringASwitchIsIgnored) {
    Launch();
    SailIn();
    Press("Right");
    fx.Run(0.1);
    Press("Right");
    Press("Left");
    fx.Run(0.5);
    EXPECT_EQ(su->curBoatIndex, 1);
    EXPECT_EQ(Plays("mountBoat"), 1);
    Press("Right");
    fx.Run(0.5);
    EXPECT_EQ(su->curBoatIndex, 2);
}

// A press right after a switch ends finds the new model mid-pop; every model still ends at the
// size it was designed with.
TEST_F(Station, PressingAgainRightAfterASwitchLeavesEveryModelAtItsDesignedSize) {
    for (int frames : {0, 1, 3, 10}) {
        SCOPED_TRACE(frames);
        StationScene t;
        t.Launch(0, [](SceneFixture& fx) { fx.Find("/Station/Display1")->SetLocalScale(Vec3(2, 1, 0.5f)); });
        t.SailIn();
        t.Press("Right");
        while (!t.su->canSwitch) t.fx.Step();
        t.fx.Step(frames);
        t.Press("Right");
        t.fx.Run(1.0);
        EXPECT_EQ(t.su->curBoatIndex, 2);
        EXPECT_EQ(t.fx.Find("/Station/Display0")->LocalScale(), Vec3(1));
        EXPECT_EQ(t.fx.Find("/Station/Display1")->LocalScale(), Vec3(2, 1, 0.5f));
        EXPECT_EQ(t.fx.Find("/Station/Display2")->LocalScale(), Vec3(1));
    }
}

TEST_F(Station, CloseAppliesTheBoatOnDisplayAndReleasesAfterTheCameraReturns) {
    Launch();
    SailIn();
    fx.Run(0.6);
    Press("Right");
    fx.Run(0.5);
    gm->playerCurrentItem = 12;
    Press("Cross");
    EXPECT_FALSE(su->upgrading);
    EXPECT_FALSE(Shown("/UI/ShipUpgrade"));
    EXPECT_EQ(Plays("unlockBoat"), 1);
    EXPECT_EQ(ShownOf("/Station/Display"), "000");
    EXPECT_EQ(ShownOf("/Station/Label"), "000");
    EXPECT_EQ(ShownOf("/Boat/Visual"), "010");
    EXPECT_EQ(ShownOf("/Boat/Net"), "010");
    EXPECT_EQ(gm->boatWaterCollider.Get(), fx.Find("/Boat/Water1"));
    EXPECT_EQ(pm->colliderWater.Get(), fx.Find("/Boat/Water1"));
    // Aboard, the boat in use brings its own water collider.
    EXPECT_EQ(ShownOf("/Boat/Water"), "010");
    EXPECT_EQ(gm->playerCapacity, 50);
    EXPECT_EQ(fx.Get<Text>("/UI/Carried")->text, "12/50");

    fx.Run(0.4);
    EXPECT_TRUE(pm->cantMove);
    EXPECT_TRUE(follow->cantFollow);
    EXPECT_FALSE(Shown("/UI/Carried"));
    fx.Run(0.2);
    EXPECT_FALSE(pm->cantMove);
    EXPECT_FALSE(follow->cantFollow);
    EXPECT_TRUE(Shown("/UI/Carried"));
    ExpectNear(Cam().Position(), kCameraStart);
    // Back to the follow rotation, not the one the camera had before.
    ExpectNear(Cam().EulerAngles(), {50, 0, 0});
}

TEST_F(Station, CloseSetsTheCapacityTo50AndHidesTheFullSignOnlyBelowIt) {
    struct Case {
        int carried;
        bool signBefore;
        bool signAfter;
        const char* label;
    } cases[] = {
        {12, true, false, "12/50"},  {49, true, false, "49/50"}, {50, true, true, "50/50"},
        {50, false, false, "50/50"}, {63, true, true, "63/50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carried);
        StationScene t;
        t.Launch();
        t.SailIn();
        t.gm->playerCurrentItem = c.carried;
        t.fx.Find("/Player/Canvas/MaxLoad")->SetActive(c.signBefore);
        // Closing on the boat already in use applies it all the same.
        t.Press("Cross");
        EXPECT_EQ(t.gm->playerCapacity, 50);
        EXPECT_EQ(t.fx.Find("/Player/Canvas/MaxLoad")->ActiveSelf(), c.signAfter);
        EXPECT_EQ(t.fx.Get<Text>("/UI/Carried")->text, c.label);
        EXPECT_EQ(t.ShownOf("/Boat/Visual"), "100");
        EXPECT_EQ(t.gm->boatWaterCollider.Get(), t.fx.Find("/Boat/Water0"));
        EXPECT_EQ(t.ShownOf("/Boat/Water"), "100");
    }
}

TEST_F(Station, ClosingDuringASwitchKeepsTheIndexOnTheBoatApplied) {
    for (float pressedAfter : {0.05f, 0.15f}) {
        SCOPED_TRACE(pressedAfter);
        StationScene t;
        t.Launch();
        t.SailIn();
        t.Press("Right");
        t.fx.Run(pressedAfter);
        t.Press("Cross");
        t.fx.Run(1.0);
        EXPECT_EQ(t.su->curBoatIndex, 0);
        EXPECT_EQ(t.ShownOf("/Boat/Visual"), "100");
        EXPECT_EQ(t.ShownOf("/Boat/Net"), "100");
        EXPECT_EQ(t.gm->boatWaterCollider.Get(), t.fx.Find("/Boat/Water0"));
        // Nothing of the station is left on screen, and the shrunk model has its size back.
        EXPECT_EQ(t.ShownOf("/Station/Display"), "000");
        EXPECT_EQ(t.ShownOf("/Station/Label"), "000");
        EXPECT_EQ(t.fx.Find("/Station/Display0")->LocalScale(), Vec3(1));

        // The next visit switches normally.
        t.SailOut();
        t.SailIn();
        EXPECT_EQ(t.ShownOf("/Station/Display"), "100");
        t.Press("Right");
        t.fx.Run(0.5);
        EXPECT_EQ(t.su->curBoatIndex, 1);
        EXPECT_EQ(t.ShownOf("/Station/Display"), "010");
    }
}

TEST_F(Station, EnteringAgainWhileOpenRecapturesTheReturnPoint) {
    Launch();
    SailIn();
    fx.Run(0.2);
    SailOut();
    SailIn();
    // Caught on the way to the station's view.
    Vec3 midway = su->initCam;
    EXPECT_GT(glm::distance(midway, kCameraStart), 0.5f);
    EXPECT_GT(glm::distance(midway, kStationView), 0.5f);
    fx.Run(0.6);
    Press("Cross");
    fx.Run(0.6);
    ExpectNear(Cam().Position(), midway);
}

// The boat chosen is kept: a relaunch sails it again with its capacity, so a load bigger than
// the first boat's is neither shown as 45/20 nor stops the net until the station is visited.
TEST_F(Station, ARelaunchSailsTheBoatLastChosenWithItsCapacity) {
    {
        StationScene fresh;
        fresh.Launch();
        fresh.fx.Step();
        EXPECT_EQ(fresh.su->curBoatIndex, 0) << "a new game starts on the design boat";
        EXPECT_EQ(fresh.gm->playerCapacity, 20);
    }
    Launch();
    SailIn();
    Press("Right");
    fx.Run(0.5);
    Press("Cross");
    fx.Run(0.6);
    ASSERT_EQ(su->curBoatIndex, 1);
    gm->playerCurrentItem = 50;
    fx.Prefs().SetInt("playerCurrentItemkey", 50);
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step(2);
    GameManager* relaunched = fx.GetScene().Instance<GameManager>();
    EXPECT_EQ(fx.GetScene().Instance<ShipUpgrade>()->curBoatIndex, 1);
    EXPECT_EQ(relaunched->playerCapacity, 50);
    EXPECT_EQ(ShownOf("/Boat/Visual"), "010");
    EXPECT_EQ(ShownOf("/Boat/Net"), "010");
    EXPECT_EQ(relaunched->boatWaterCollider.Get(), fx.Find("/Boat/Water1"));
    EXPECT_EQ(fx.Get<Text>("/UI/Carried")->text, "50/50");
    EXPECT_TRUE(fx.Find("/Player/Canvas/MaxLoad")->ActiveSelf()) << "the load is full";
    EXPECT_NE(fx.Get<PlayerMovement>("/Player")->colliderWater.Get(), fx.Find("/Boat/Water1"))
        << "ashore the player wades with its own collider";
}

}  // namespace
}  // namespace netful

namespace netful {
namespace {

// The station indexes its lists with curBoatIndex, so a scene that breaks that does not load.
TEST(StationDesign, ABoatIndexOrLabelListThatDoesNotFitTheBoatsIsRefusedAtLoad) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"\"boatCam\"", "\"curBoatIndex\": 3, \"boatCam\"",
         "field curBoatIndex: 3 is not one of the 3 boats"},
        {"\"boatCam\"", "\"curBoatIndex\": -1, \"boatCam\"",
         "field curBoatIndex: -1 is not one of the 3 boats"},
        {", \"/Station/Label2\"", "", "field txtBoatUpgrade: 2 labels for 3 boats"},
    };
    std::ifstream in(FixturePath("ship_upgrade.json"));
    std::stringstream text;
    text << in.rdbuf();
    for (const Case& c : cases) {
        std::string scene = text.str();
        size_t at = scene.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        scene.replace(at, std::strlen(c.from), c.to);
        SceneFixture fx(RegisterGameTypes);
        EXPECT_FALSE(fx.LoadText(scene));
        EXPECT_NE(fx.Error().find(c.message), std::string::npos) << fx.Error();
        EXPECT_NE(fx.Error().find("/Station"), std::string::npos) << fx.Error();
    }
}

}  // namespace
}  // namespace netful
