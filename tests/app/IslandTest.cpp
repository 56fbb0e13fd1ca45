// The shipped island, played through its own touch interface: walk onto the dock, sail to the
// boat upgrade station, take another boat, and sail back to land.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boat/ShipUpgrade.h"
#include "engine/runtime/SceneFixture.h"
#include "engine/runtime/StateDump.h"
#include "fishing/FishMovement.h"
#include "fishing/FishSpawnManager.h"
#include "guidance/Guidance.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/CharacterMover.h"
#include "platform/Haptics.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "player/CameraController.h"
#include "player/PlayerMovement.h"
#include "presentation/UIManager.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr Vec2 kStick{540, 600};  // reference pixels: where the thumb goes down, low on the screen
constexpr Vec2 kUp{0, 200};       // past the stick's rim, straight up: out to sea
constexpr Vec2 kEast{200, 0};     // along the shore, toward the upgrade station

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Island : public ::testing::Test {
protected:
    Island() : fx(RegisterGameTypes) {}

    void SetUp() override {
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        fx.Step();
        ASSERT_NO_FATAL_FAILURE(Cache());
    }
    // The scene's objects, found again after a relaunch.
    void Cache() {
        gm = fx.GetScene().Instance<GameManager>();
        ASSERT_NE(gm, nullptr);
        player = fx.Find("/Player");
        boat = fx.Find("/Boat");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(boat, nullptr);
        pm = player->GetComponent<PlayerMovement>();
        animator = fx.Get<Animator>("/Player/Model");
        camera = MainCamera(fx.GetScene());
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(camera, nullptr);
    }

    Input& In() { return fx.GetScene().Service<Input>(); }
    void Drag(Vec2 offset) {
        In().Push({PointerPhase::Down, 0, kStick});
        fx.Step();
        In().Push({PointerPhase::Move, 0, kStick + offset});
        fx.Step();
    }
    void Release() {
        In().Push({PointerPhase::Up, 0, kStick});
        fx.Step();
    }
    // Taps the middle of a button, as a finger would.
    void Tap(const char* path) {
        auto* rect = fx.Get<RectTransform>(path);
        ASSERT_NE(rect, nullptr) << path;
        Vec2 at = rect->ScreenRect().Center();
        In().Push({PointerPhase::Down, 1, at});
        fx.Step();
        In().Push({PointerPhase::Up, 1, at});
        fx.Step();
    }
    // Steps whole frames until `done` holds, for at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < std::lround(seconds / Runtime::kFrameTime); ++frame) {
            if (done()) return true;
            fx.Step();
        }
        return done();
    }
    bool Shown(const char* path) {
        SceneObject* o = fx.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->ActiveSelf();
    }
    // Holds the stick toward a point of the sea; true once the boat is within 2 units of it.
    bool SteerToward(Vec2 to) {
        Vec2 at(boat->Position().x, boat->Position().z);
        if (glm::distance(at, to) < 2) return true;
        In().Push({PointerPhase::Move, 0, kStick + glm::normalize(to - at) * 200.0f});
        return false;
    }
    static bool Near(Vec3 a, Vec3 b, float within = 0.05f) { return glm::length(a - b) < within; }

    void Board() {
        Drag(kUp);
        ASSERT_TRUE(RunUntil([&] { return gm->inBoat; }, 2.0))
            << "the player never reached the dock's boat zone";
        Release();
        fx.Run(0.8);  // the jump aboard
    }
    // East along the shore: the station lies off to the side, reached on purpose.
    void SailIntoTheStation() {
        Drag(kEast);
        Vec3 station = fx.Find("/UpgradeStation")->Position();
        ASSERT_TRUE(RunUntil(
            [&] {
                SteerToward({station.x, station.z});
                return fx.GetScene().Instance<ShipUpgrade>()->upgrading;
            },
            10.0))
            << "the boat never reached the upgrade station: at " << boat->Position().x << ", "
            << boat->Position().z;
        Release();
        fx.Run(0.6);  // the camera's glide to the station's view
    }
    void CloseTheStation() {
        Tap("/UI/ShipUpgrade/BtnCross");
        fx.Run(0.6);  // the camera's glide back
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
    SceneObject* player = nullptr;
    SceneObject* boat = nullptr;
    PlayerMovement* pm = nullptr;
    Animator* animator = nullptr;
    Camera* camera = nullptr;
};

TEST_F(Island, TheHudShowsTheStartingProgressAndItsPanelsOpenByTouch) {
    EXPECT_EQ(fx.Get<Text>("/UI/Game/LevelBadge/Level")->text, "0");
    EXPECT_EQ(fx.Get<Text>("/UI/Game/CoinBar/Coins")->text, "100");
    EXPECT_FALSE(Shown("/UI/Game/Carried"));
    Tap("/UI/Game/BtnSettings");
    EXPECT_TRUE(Shown("/UI/Settings"));
    EXPECT_FALSE(Shown("/UI/Game"));
    fx.Run(0.3);  // the panel's pop
    Tap("/UI/Settings/Window/BtnCross");
    Tap("/UI/Game/BtnCollection");
    EXPECT_TRUE(Shown("/UI/Collection"));
    fx.Run(0.3);
    Tap("/UI/Collection/Window/BtnCross");
    EXPECT_FALSE(Shown("/UI/Collection"));
    EXPECT_TRUE(Shown("/UI/Game"));
}

// A resting thumb trembles by a few pixels: that is no step, or every touch would send the
// player off at full speed in some direction. A deliberate drag past the small dead zone runs.
TEST_F(Island, ATremblingThumbStandsStillAndADeliberateDragRuns) {
    Vec3 start = player->Position();
    Drag({6, -8});
    fx.Run(0.5);
    EXPECT_TRUE(Near(player->Position(), start))
        << "moved to " << player->Position().x << ", " << player->Position().z;
    EXPECT_EQ(animator->CurrentState(), "Idle");
    In().Push({PointerPhase::Move, 0, kStick + Vec2(30, 0)});
    fx.Run(0.5);
    EXPECT_GT(player->Position().x - start.x, 1.0f);
    EXPECT_EQ(animator->CurrentState(), "Run");
}

// The stick appears wherever a finger lands off the buttons, high on the screen too; the buttons
// up there still take their own taps.
TEST_F(Island, AFingerHighOnTheScreenSteersToo) {
    Vec3 start = player->Position();
    const Vec2 high{540, 1500};
    In().Push({PointerPhase::Down, 0, high});
    fx.Step();
    In().Push({PointerPhase::Move, 0, high + Vec2(-100, 0)});
    fx.Run(0.5);
    EXPECT_LT(player->Position().x - start.x, -1.0f);
    In().Push({PointerPhase::Up, 0, high});
    fx.Step();
    Tap("/UI/Game/BtnSettings");
    EXPECT_TRUE(Shown("/UI/Settings"));
    EXPECT_FALSE(fx.Get<VirtualJoystick>("/UI/Joystick")->Held());
}

// The speaker in the settings switches the sound off and on again, and the choice is kept.
TEST_F(Island, TheSpeakerButtonSwitchesTheSoundAndTheChoiceIsKept) {
    Image* speaker = fx.Get<Image>("/UI/Settings/Window/BtnSound");
    EXPECT_EQ(speaker->color.a, 1.0f);
    Tap("/UI/Game/BtnSettings");
    fx.Run(0.3);
    EXPECT_FALSE(Shown("/UI/Settings/Window/BtnVibrate")) << "nothing here can vibrate";
    EXPECT_NEAR(fx.Get<RectTransform>("/UI/Settings/Window/BtnSound")->ScreenRect().Center().x, 540, 0.5f)
        << "the speaker alone sits in the middle";
    EXPECT_EQ(fx.Get<Text>("/UI/Settings/Window/BtnSound/State")->text, "Sound on");
    Tap("/UI/Settings/Window/BtnSound");
    EXPECT_LT(speaker->color.a, 1.0f) << "drawn dimmed while off";
    EXPECT_EQ(fx.Get<Text>("/UI/Settings/Window/BtnSound/State")->text, "Sound off");
    Tap("/UI/Settings/Window/BtnCross");
    fx.Audio().Clear();
    ASSERT_NO_FATAL_FAILURE(Board());
    EXPECT_TRUE(fx.Audio().Log().empty()) << "boarding sounds no more";

    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    ASSERT_NO_FATAL_FAILURE(Cache());
    speaker = fx.Get<Image>("/UI/Settings/Window/BtnSound");
    EXPECT_LT(speaker->color.a, 1.0f) << "still off after a relaunch";
    EXPECT_EQ(fx.Get<Text>("/UI/Settings/Window/BtnSound/State")->text, "Sound off");
    Tap("/UI/Game/BtnSettings");
    fx.Run(0.3);
    Tap("/UI/Settings/Window/BtnSound");
    EXPECT_EQ(speaker->color.a, 1.0f);
    Tap("/UI/Settings/Window/BtnCross");
    fx.Audio().Clear();
    ASSERT_NO_FATAL_FAILURE(Board());
    ASSERT_FALSE(fx.Audio().Log().empty());
    EXPECT_EQ(fx.Audio().Log().front().clip, "mountBoat");
}

// On a phone that can vibrate the phone button stands beside the speaker and switches
// vibration the same way; the choice is kept.
TEST_F(Island, APhoneThatCanVibrateGetsAVibrationSwitchThatIsKept) {
    auto relaunchOnAPhone = [&] {
        ASSERT_TRUE(fx.Restart()) << fx.Error();
        dynamic_cast<RecordingHaptics&>(fx.GetScene().Service<Haptics>()).canVibrate = true;
        fx.Step();
        ASSERT_NO_FATAL_FAILURE(Cache());
        Tap("/UI/Game/BtnSettings");
        fx.Run(0.3);
    };
    ASSERT_NO_FATAL_FAILURE(relaunchOnAPhone());
    const char* phone = "/UI/Settings/Window/BtnVibrate";
    ASSERT_TRUE(Shown(phone));
    Rect speaker = fx.Get<RectTransform>("/UI/Settings/Window/BtnSound")->ScreenRect();
    Rect vibrate = fx.Get<RectTransform>(phone)->ScreenRect();
    EXPECT_NEAR(speaker.Center().x + vibrate.Center().x, 1080, 0.5f) << "the pair is centred";
    EXPECT_LT(speaker.max.x, vibrate.min.x);
    EXPECT_EQ(fx.Get<Image>(phone)->color.a, 1.0f);
    Tap(phone);
    EXPECT_LT(fx.Get<Image>(phone)->color.a, 1.0f) << "drawn dimmed while off";
    EXPECT_EQ(fx.Prefs().GetInt("vibrationOffKey", 0), 1);
    EXPECT_EQ(fx.Get<Image>("/UI/Settings/Window/BtnSound")->color.a, 1.0f) << "the sound stays on";

    ASSERT_NO_FATAL_FAILURE(relaunchOnAPhone());
    EXPECT_LT(fx.Get<Image>(phone)->color.a, 1.0f) << "still off after a relaunch";
    EXPECT_EQ(fx.Get<Text>("/UI/Settings/Window/BtnVibrate/State")->text, "Vibration off");
    Tap(phone);
    EXPECT_EQ(fx.Get<Text>("/UI/Settings/Window/BtnVibrate/State")->text, "Vibration on");
    EXPECT_EQ(fx.Get<Image>(phone)->color.a, 1.0f);
    EXPECT_EQ(fx.Prefs().GetInt("vibrationOffKey", 1), 0);
}

// The collection lights up the species the player's level reaches, and their rare forms; the
// rest are dark shapes. Beside each: its name, level and the counts caught and sold.
TEST_F(Island, TheCollectionShowsWhichFishThePlayerCanCatchAndHowManyCameAndWent) {
    auto lit = [&](const std::string& entry) {
        return fx.Get<Image>("/UI/Collection/Window/" + entry)->color.r == 1.0f;
    };
    auto info = [&](const std::string& entry) {
        return fx.Get<Text>("/UI/Collection/Window/" + entry + "/Info")->text;
    };
    Tap("/UI/Game/BtnCollection");
    for (int s = 1; s <= 4; ++s) {
        EXPECT_FALSE(lit("Fish" + std::to_string(s))) << "a new player catches none yet: " << s;
        EXPECT_FALSE(lit("Rare" + std::to_string(s))) << s;
    }
    EXPECT_EQ(info("Rare1"), "???\nLevel 1\nCaught 0\nSold 0");
    fx.Run(0.3);  // the panel's pop
    Tap("/UI/Collection/Window/BtnCross");
    gm->playerLevel = 2;
    FishManager* fm = fx.GetScene().Instance<FishManager>();
    fm->caughtCounts[1] = 12;
    fm->soldCounts[1] = 9;
    fm->rareCaughtCounts[0] = 2;
    fm->rareSoldCounts[0] = 1;
    Tap("/UI/Game/BtnCollection");
    for (const char* entry : {"Fish1", "Fish2", "Rare1", "Rare2"}) EXPECT_TRUE(lit(entry)) << entry;
    for (const char* entry : {"Fish3", "Fish4", "Rare3", "Rare4"}) EXPECT_FALSE(lit(entry)) << entry;
    EXPECT_EQ(info("Fish2"), "Bluefin\nLevel 2\nCaught 12\nSold 9");
    EXPECT_EQ(info("Rare1"), "Sunburst\nLevel 1\nCaught 2\nSold 1");
    EXPECT_EQ(info("Rare4"), "???\nLevel 4\nCaught 0\nSold 0");
}

// The first look points the way to the first tank, out of view at the start, and names the step;
// once it is bought the guidance moves on to the boat.
TEST_F(Island, TheGuidanceLeadsANewPlayerToTheFirstTankAndThenToTheBoat) {
    Guidance* guide = fx.GetScene().Instance<Guidance>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->StepText(), "Buy your first tank");
    EXPECT_EQ(fx.Get<Text>("/UI/Game/Step")->text, "Buy your first tank");
    Vec3 pad = fx.Find("/Shop/Tanks/Tank0/Pad")->Position();
    ASSERT_TRUE(guide->HasTarget());
    EXPECT_NEAR(guide->TargetPoint().x, pad.x, 0.01f);
    EXPECT_NEAR(guide->TargetPoint().z, pad.z, 0.01f);
    EXPECT_TRUE(Shown("/UI/Game/EdgeArrow")) << "the pad is out of view: the edge points the way";

    In().Push({PointerPhase::Down, 0, kStick});
    fx.Step();
    // Up to the arrow, and the thumb lifts: the pad takes the coins from a player standing on it.
    ASSERT_TRUE(RunUntil(
        [&] {
            Vec3 d = guide->TargetPoint() - player->Position();
            In().Push({PointerPhase::Move, 0, kStick + glm::normalize(Vec2(d.x, d.z)) * 200.0f});
            return glm::length(Vec2(d.x, d.z)) < 0.5f;
        },
        8.0));
    Release();
    ASSERT_TRUE(RunUntil([&] { return gm->playerLevel == 1; }, 4.0));
    fx.Run(0.5);
    EXPECT_EQ(guide->StepText(), "Board the boat");
    Vec3 dock = fx.Find("/Dock/BoatAreaL")->Position();
    EXPECT_NEAR(guide->TargetPoint().z, dock.z, 0.01f);
    EXPECT_TRUE(guide->ArrowsShown()) << "a new step shows its arrow";
}

TEST_F(Island, WalkingOntoTheDockBoardsTheBoat) {
    Drag(kUp);
    fx.Run(0.5);
    EXPECT_EQ(animator->CurrentState(), "Run");
    ASSERT_TRUE(RunUntil([&] { return gm->inBoat; }, 1.5)) << "player at " << player->Position().z;
    EXPECT_EQ(player->Parent(), boat->GetChild(0));
    EXPECT_EQ(fx.GetScene().Instance<CameraController>()->_target.Get(), boat);
    EXPECT_EQ(pm->_characterController.Get(), boat->GetComponent<CharacterMover>());
    EXPECT_FALSE(fx.Get<Collider>("/Dock/BoatAreaL")->enabled);
    EXPECT_TRUE(Shown("/Dock/BoatAreaW"));
    ASSERT_FALSE(fx.Audio().Log().empty());
    EXPECT_EQ(fx.Audio().Log().back().clip, "mountBoat");

    Release();
    fx.Run(0.8);
    EXPECT_TRUE(Near(player->Position(), fx.Find("/Boat/Seat")->Position()));
    EXPECT_EQ(animator->CurrentState(), "BoatIdle");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 70);
    EXPECT_TRUE(Shown("/UI/Game/Carried"));
}

TEST_F(Island, TheStationOpensWhenTheBoatSailsInAndCloseAppliesTheBoatOnDisplay) {
    ASSERT_NO_FATAL_FAILURE(Board());
    ASSERT_NO_FATAL_FAILURE(SailIntoTheStation());
    EXPECT_TRUE(Shown("/UI/ShipUpgrade"));
    EXPECT_TRUE(pm->cantMove);
    EXPECT_TRUE(Near(camera->Object().Position(), fx.Find("/UpgradeStation/View")->Position()));
    EXPECT_TRUE(Shown("/UpgradeStation/Display0"));
    // Each boat says truly what taking it changes, against the boat sailed now.
    auto what = [&](int k) {
        return fx.Get<Text>("/UI/ShipUpgrade/Boat" + std::to_string(k) + "/What")->text;
    };
    EXPECT_EQ(what(0), "Net 2.4 wide, the same as yours\nHolds 50 fish, yours 12");

    Tap("/UI/ShipUpgrade/BtnRight");
    fx.Run(0.4);
    EXPECT_EQ(fx.GetScene().Instance<ShipUpgrade>()->curBoatIndex, 1);
    EXPECT_TRUE(Shown("/UpgradeStation/Display1"));
    EXPECT_EQ(what(1), "Net 3 wide, yours 2.4\nHolds 50 fish, yours 12");
    Tap("/UI/ShipUpgrade/BtnRight");
    fx.Run(0.4);
    EXPECT_EQ(what(2), "Net 3.6 wide, yours 2.4\nHolds 50 fish, yours 12");
    Tap("/UI/ShipUpgrade/BtnLeft");
    fx.Run(0.4);

    CloseTheStation();
    EXPECT_FALSE(Shown("/UI/ShipUpgrade"));
    EXPECT_FALSE(pm->cantMove);
    EXPECT_FALSE(fx.GetScene().Instance<CameraController>()->cantFollow);
    EXPECT_TRUE(Shown("/Boat/Visual1"));
    EXPECT_FALSE(Shown("/Boat/Visual0"));
    EXPECT_EQ(gm->boatWaterCollider.Get(), fx.Find("/Boat/Water1"));
    EXPECT_TRUE(Shown("/Boat/Water1"));
    EXPECT_FALSE(Shown("/Boat/Water0"));
    EXPECT_EQ(fx.Get<Text>("/UI/Game/Carried")->text, "0/50");
}

// At the station the guidance points at a button to press; its chevron must cover no other
// button and no text of the panel or the HUD, and no two buttons there overlap.
TEST_F(Island, AtTheStationTheChevronPointsAtItsButtonAndCoversNothingElse) {
    ASSERT_NO_FATAL_FAILURE(Board());
    ASSERT_NO_FATAL_FAILURE(SailIntoTheStation());
    Guidance* guide = fx.GetScene().Instance<Guidance>();
    auto* chevron = fx.Get<RectTransform>("/UI/Game/EdgeArrow");
    std::vector<SceneObject*> all;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        all.push_back(&o);
        for (SceneObject* c : o.Children()) collect(*c);
    };
    collect(*fx.Find("/UI"));
    auto check = [&](const std::string& button) {
        ASSERT_TRUE(Shown("/UI/Game/EdgeArrow"));
        Rect c = chevron->ScreenRect();
        Rect b = fx.Get<RectTransform>(button.c_str())->ScreenRect();
        EXPECT_LT(std::abs(c.Center().x - b.Center().x), 1.0f) << "in line with its button";
        for (SceneObject* o : all) {
            if (!o->ActiveInHierarchy() || o == &chevron->Object() || o->Path() == button) continue;
            auto* text = o->GetComponent<Text>();
            auto* r = o->GetComponent<RectTransform>();
            if (!r || !(o->GetComponent<Button>() || (text && !text->text.empty()))) continue;
            Rect other = r->ScreenRect();
            bool overlap = c.min.x < other.max.x && other.min.x < c.max.x && c.min.y < other.max.y &&
                           other.min.y < c.max.y;
            EXPECT_FALSE(overlap) << "the chevron over " << button << " covers " << o->Path();
        }
    };
    // The panel's close button and the HUD's own keep apart, so a tap lands on the one meant.
    std::vector<SceneObject*> buttons;
    for (SceneObject* o : all)
        if (o->ActiveInHierarchy() && o->GetComponent<Button>()) buttons.push_back(o);
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            Rect a = buttons[i]->GetComponent<RectTransform>()->ScreenRect();
            Rect b = buttons[j]->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_FALSE(a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y)
                << buttons[i]->Path() << " overlaps " << buttons[j]->Path();
        }
    EXPECT_EQ(guide->StepText(), "Tap for a bigger boat");
    check("/UI/ShipUpgrade/BtnRight");
    // Every tap shows the next boat, up to the biggest.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (guide->StepText() == "Tap for a bigger boat") Tap("/UI/ShipUpgrade/BtnRight");
            return guide->StepText() == "Close to sail this boat";
        },
        3.0))
        << guide->StepText();
    fx.Step();
    check("/UI/ShipUpgrade/BtnCross");
}

TEST_F(Island, SailingToTheWaterSideZoneLandsThePlayerAndSendsTheBoatBack) {
    ASSERT_NO_FATAL_FAILURE(Board());
    ASSERT_NO_FATAL_FAILURE(SailIntoTheStation());
    ASSERT_NO_FATAL_FAILURE(CloseTheStation());
    Drag({-200, 0});
    Vec3 zone = fx.Find("/Dock/BoatAreaW")->Position();
    ASSERT_TRUE(RunUntil(
        [&] {
            SteerToward({zone.x, zone.z});
            return !gm->inBoat;
        },
        12.0))
        << "boat at " << boat->Position().x << ", " << boat->Position().z;
    EXPECT_EQ(player->Parent(), nullptr);
    EXPECT_EQ(fx.GetScene().Instance<CameraController>()->_target.Get(), player);
    EXPECT_TRUE(fx.Get<Collider>("/Dock/BoatAreaL")->enabled);  // its lockout ran out at sea
    EXPECT_TRUE(Shown("/Dock/BoatAreaL"));
    EXPECT_FALSE(Shown("/Dock/BoatAreaW"));
    EXPECT_FALSE(Shown("/UI/Game/Carried"));

    Release();
    fx.Run(3.1);
    EXPECT_TRUE(Near(player->Position(), fx.Find("/Dock/StopPoint")->Position()));
    EXPECT_TRUE(Near(boat->Position(), fx.Find("/Dock/WaitPoint")->Position()));
    EXPECT_NEAR(DeltaAngle(boat->EulerAngles().y, -90), 0, 0.1f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(pm->_characterController.Get(), player->GetComponent<CharacterMover>());
}

// Out to the fish field with one tank's worth of fish already carried, as a saved game may have
// them: sailing over the fish nets them until the load is full while some are still in the air;
// landing destroys the netted fish, and the load and its species survive a relaunch.
// Out over the field, every wild fish on screen swims, however far from the boat; the fish out
// of view rest.
TEST_F(Island, EveryFishOnScreenSwimsAndTheRestHoldStill) {
    ASSERT_NO_FATAL_FAILURE(Board());
    In().Push({PointerPhase::Down, 0, kStick});
    fx.Step();
    for (int frame = 0; frame < 600 && !SteerToward({0, 30}); ++frame) fx.Step();
    Release();
    fx.Run(1.0);
    SceneObject& sea = fx.GetScene().Instance<FishSpawnManager>()->Object();
    auto wild = [](SceneObject* fish) {
        auto* move = fish->GetComponent<FishMovement>();
        auto* body = fish->GetComponent<Collider>();
        return move && move->enabled && move->canMove && body && body->enabled;
    };
    std::vector<std::pair<SceneObject*, Vec3>> seen, unseen;
    for (SceneObject* fish : sea.Children())
        if (wild(fish))
            (fish->GetComponent<FishMovement>()->Drawn() ? seen : unseen)
                .emplace_back(fish, fish->Position());
    fx.Run(0.1);
    int far = 0, still = 0, rested = 0, out = 0;
    for (auto [fish, from] : seen) {
        if (!wild(fish) || !fish->GetComponent<FishMovement>()->Drawn()) continue;
        Vec3 d = fish->Position() - boat->Position();
        far += glm::length(Vec2(d.x, d.z)) > 12;
        still += fish->Position() == from;
    }
    for (auto [fish, from] : unseen)
        if (wild(fish) && !fish->GetComponent<FishMovement>()->Drawn()) {
            ++out;
            rested += fish->Position() == from;
        }
    EXPECT_GT(far, 10) << "a view that shows fish well away from the boat";
    EXPECT_EQ(still, 0) << "of " << seen.size() << " fish on screen";
    EXPECT_GT(out, 0);
    EXPECT_EQ(rested, out) << "fish out of view rest";
}

TEST_F(Island, SailingOverTheFieldNetsFishUntilTheLoadIsFullAndTheLoadSurvivesARelaunch) {
    // Five places short of the island's carried limit.
    const int full = gm->playerCapacity, start = full - 5;
    const std::string fullText = std::to_string(full) + "/" + std::to_string(full);
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Prefs().SetInt("playerLevelKey", 4);
    for (int i = 0; i < 4; ++i) fx.Prefs().SetInt("tankStatusKey" + std::to_string(i), 1);
    fx.Prefs().SetInt("playerCurrentItemkey", start);
    fx.Prefs().SetInt("playerFishCountsKey0", start);
    fx.Step();
    gm = fx.GetScene().Instance<GameManager>();
    FishManager* fm = fx.GetScene().Instance<FishManager>();
    player = fx.Find("/Player");
    boat = fx.Find("/Boat");
    pm = player->GetComponent<PlayerMovement>();
    FishSpawnManager* field = fx.GetScene().Instance<FishSpawnManager>();
    ASSERT_EQ(field->totalItems, field->gridX * field->gridZ);
    auto species = [&] {
        int sum = 0;
        for (int n : fm->playerFishCounts) sum += n;
        return sum;
    };
    auto stored = [&] {
        int sum = 0;
        for (int i = 0; i < 4; ++i) sum += fx.Prefs().GetInt("playerFishCountsKey" + std::to_string(i), 0);
        return sum;
    };

    ASSERT_NO_FATAL_FAILURE(Board());
    // Round and round over the field, clear of the upgrade station and its pontoon.
    const Vec2 route[] = {{16, 16}, {26, 50}, {-22, 50}, {-22, 18}, {-12, 44}, {14, 40}};
    bool fullWithFishInFlight = false;
    In().Push({PointerPhase::Down, 0, kStick});
    fx.Step();
    for (int leg = 0; leg < 24 && gm->playerCurrentItem < gm->playerCapacity; ++leg) {
        for (int frame = 0; frame < 900 && !SteerToward(route[leg % 6]); ++frame) {
            fx.Step();
            ASSERT_FALSE(fx.GetScene().Instance<ShipUpgrade>()->upgrading) << "sailed into the station";
            ASSERT_LE(gm->playerCurrentItem + gm->netFishInFlight, gm->playerCapacity);
            ASSERT_EQ(gm->playerCurrentItem, species());
            if (gm->netFishInFlight > 0 && gm->playerCurrentItem + gm->netFishInFlight == gm->playerCapacity)
                fullWithFishInFlight = true;
        }
    }
    fx.Run(1.5);  // the last fish land
    ASSERT_EQ(gm->playerCurrentItem, full) << "the boat caught too little in a minute at sea";
    EXPECT_TRUE(fullWithFishInFlight);
    EXPECT_EQ(gm->netFishInFlight, 0);
    EXPECT_EQ(gm->netObjects.size(), 5u);
    EXPECT_EQ(gm->boatObjectIDs.size(), 5u);
    EXPECT_EQ(fx.Get<Text>("/UI/Game/Carried")->text, fullText);
    EXPECT_TRUE(fx.GetScene().Instance<UIManager>()->loadFullSign->ActiveSelf());
    EXPECT_EQ(stored(), full);

    // Home round the west of the station to the water-side zone.
    std::vector<Handle<SceneObject>> netted = gm->netObjects;
    Vec3 zone = fx.Find("/Dock/BoatAreaW")->Position();
    for (Vec2 to : {Vec2{-22, 40}, Vec2{-18, 16}})
        ASSERT_TRUE(RunUntil([&] { return SteerToward(to); }, 20.0));
    ASSERT_TRUE(RunUntil(
        [&] {
            SteerToward({zone.x, zone.z});
            return !gm->inBoat;
        },
        10.0))
        << "boat at " << boat->Position().x << ", " << boat->Position().z;
    Release();
    fx.Run(0.6);
    for (auto& fish : netted) EXPECT_FALSE(fish);
    EXPECT_TRUE(gm->netObjects.empty());
    EXPECT_FALSE(Shown("/UI/Game/Carried"));
    EXPECT_EQ(fx.Prefs().GetInt("playerCurrentItemkey", -1), full);

    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    gm = fx.GetScene().Instance<GameManager>();
    fm = fx.GetScene().Instance<FishManager>();
    EXPECT_EQ(gm->playerCurrentItem, full);
    EXPECT_EQ(species(), full);
    EXPECT_GE(fm->playerFishCounts[0], start);
    EXPECT_EQ(fx.Get<Text>("/UI/Game/Carried")->text, fullText);
    EXPECT_TRUE(Shown("/Player/Canvas/MaxLoad"));
}

// The script that headless runs of the game play: the same trip from touches alone, ending in the
// lagoon, and the same state every time.
TEST(IslandWalkScript, TakesTheSecondBoatLandsAndWadesIntoTheLagoonTheSameWayEachRun) {
    InputScriptParse script = ParseInputScript(ReadFile(NETFUL_FIXTURES "/island_walk.input"));
    ASSERT_TRUE(script.ok) << script.error;
    auto play = [&]() -> uint64_t {
        SceneFixture fx(RegisterGameTypes);
        if (!fx.Load(kIsland)) {
            ADD_FAILURE() << fx.Error();
            return 0;
        }
        fx.GetScene().Service<Input>().PlayScript(script.script);
        fx.Run(24);
        EXPECT_TRUE(fx.GetScene().Service<Input>().ScriptFinished());
        EXPECT_FALSE(fx.GetScene().Instance<GameManager>()->inBoat);
        EXPECT_EQ(fx.GetScene().Instance<ShipUpgrade>()->curBoatIndex, 1);
        EXPECT_TRUE(fx.Find("/Boat/Visual1")->ActiveSelf());
        EXPECT_TRUE(fx.GetScene().Instance<PlayerMovement>()->inWater);
        return StateHash(DumpState(fx.GetScene()));
    };
    uint64_t first = play();
    EXPECT_EQ(play(), first);
}

}  // namespace
}  // namespace netful
