/*
 * Checks how GameManager turns stored progress into fields, HUD labels and visible scene objects,
 * and which of its values outlive a relaunch. The tests load game_state.json into a SceneFixture
 * and run a frame with Step. That first frame does the restoring, so stored values and design
 * changes have to be in place between Load and Step. Later checks then read the manager, the
 * labels and the store separately, because changing one does not by itself change the others.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/runtime/SceneFixture.h"
#include "platform/Camera.h"
#include "platform/UI.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

// The lookup result is dereferenced at once, so the path must name an object that carries a Text.
std::string Label(SceneFixture& fx, const char* path) {
    return fx.Get<Text>(path)->text;
}
bool Shown(SceneFixture& fx, const char* path) {
    return fx.Find(path)->ActiveSelf();
}

// What a launch restores from the store and the scene state it implies. The fixture's design:
// the first wall stands, the second is hidden, the unloading zone is hidden; the capacity is 20.
TEST(GameManagerLaunch, RestoresStoredProgressAndTheSceneStateItImplies) {
    struct Case {
        const char* name;
        // Absent and stored 0 are different inputs: with no coins key the label reads 100, while a
        // stored 0 stays "0".
        std::optional<int> level, expansion, coins, carried;  // stored values; empty = absent
        // Set to the opposite of the expected result wherever the restore has to act: true in the
        // land-open rows, which must hide the wall, and false in the closed rows from level 2 up,
        // which must show it.
        bool designWallV2;                                    // the second wall's designed state
        const char* levelText;
        const char* coinText;
        const char* carriedText;
        // Expected visibility. With the land closed, the first wall stands below level 2 and the
        // second from level 2 up; open land shows neither. The store area needs level 1 or more,
        // and the full sign a load of 20.
        bool wallV1, wallV2, fishStoreArea, maxLoad;
    } cases[] = {
        {"first launch", {}, {}, {}, {}, false, "0", "100", "0/20", true, false, false, false},
        {"one tank", 1, 0, 40, 3, false, "1", "40", "3/20", true, false, true, false},
        {"two tanks, land closed", 2, 0, 0, 0, false, "2", "0", "0/20", false, true, true, false},
        {"three tanks, land closed", 3, 0, 7, 0, false, "3", "7", "0/20", false, true, true, false},
        {"four tanks, land closed", 4, 0, 7, 0, false, "4", "7", "0/20", false, true, true, false},
        {"land open, no tank", 0, 1, 100, 0, true, "0", "100", "0/20", false, false, false, false},
        {"land open, two tanks", 2, 1, 100, 0, true, "2", "100", "0/20", false, false, true, false},
        {"carrying the capacity", {}, {}, {}, 20, false, "0", "100", "20/20", true, false, false, true},
        {"one below the capacity", {}, {}, {}, 19, false, "0", "100", "19/20", true, false, false, false},
        // No boat carries more than its limit, and no value the game writes is below 0: a damaged
        // save is brought back within them (and written back, below).
        {"above the capacity", {}, {}, {}, 21, false, "0", "100", "20/20", true, false, false, true},
        {"below 0", -3, 0, -50, -5, false, "0", "0", "0/20", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row keeps one row's stored keys from reaching the next, which the
        // key count at the end relies on.
        SceneFixture fx(RegisterGameTypes);
        ASSERT_TRUE(fx.Load(FixturePath("game_state.json"))) << fx.Error();
        // Only the values a row gives are written. The key names mix "Key" and "key" and must stay
        // exactly as spelled here.
        if (c.level) fx.Prefs().SetInt("playerLevelKey", *c.level);
        if (c.expansion) fx.Prefs().SetInt("landExpandStatuskey", *c.expansion);
        if (c.coins) fx.Prefs().SetInt("coinAmountKey", *c.coins);
        if (c.carried) fx.Prefs().SetInt("playerCurrentItemkey", *c.carried);
        fx.Find("/Land/WallV2")->SetActive(c.designWallV2);
        fx.Step();

        EXPECT_EQ(Label(fx, "/UI/Game/Level"), c.levelText);
        EXPECT_EQ(Label(fx, "/UI/Game/Coins"), c.coinText);
        EXPECT_EQ(Label(fx, "/UI/Game/Carried"), c.carriedText);
        EXPECT_EQ(Shown(fx, "/Land/WallV1"), c.wallV1);
        EXPECT_EQ(Shown(fx, "/Land/WallV2"), c.wallV2);
        EXPECT_EQ(Shown(fx, "/Shop/FishStoreArea"), c.fishStoreArea);
        EXPECT_EQ(Shown(fx, "/Player/Canvas/MaxLoad"), c.maxLoad);
        // Restoring writes nothing back; a repair only rewrites the keys it mends.
        EXPECT_EQ(fx.Prefs().Values().size(),
                  static_cast<size_t>(c.level.has_value() + c.expansion.has_value() + c.coins.has_value() +
                                      c.carried.has_value()));
    }
}

TEST(GameManagerLaunch, PacesFramesItselfAndStartsCloseUp) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(FixturePath("game_state.json"))) << fx.Error();
    // Checked before any Step: loading alone has to set the pacing, while the camera's view is
    // checked after a frame.
    EXPECT_EQ(fx.GetScene().Pacing().vSyncCount, 0);
    EXPECT_EQ(fx.GetScene().Pacing().targetFrameRate, 60);
    fx.Step();
    EXPECT_EQ(MainCamera(fx.GetScene())->fieldOfView, 45);
    EXPECT_EQ(fx.GetScene().Instance<GameManager>(), fx.Get<GameManager>("/GameManager"));
}

TEST(GameManagerProgress, TheHudShowsWhatTheLaunchRestoredAndCoinsStoredOutsideAVerbKeep) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(FixturePath("game_state.json"))) << fx.Error();
    fx.Prefs().SetInt("coinAmountKey", 725);
    fx.Prefs().SetInt("playerLevelKey", 2);
    fx.Step();
    GameManager& gm = *fx.GetScene().Instance<GameManager>();
    EXPECT_EQ(Label(fx, "/UI/Game/Coins"), "725");
    EXPECT_EQ(Label(fx, "/UI/Game/Level"), "2");

    // No frame runs between this change and the checks, so both the stored 726 and the label still
    // at 725 show what StoreCoins does on its own.
    gm.coinAmount = 726;
    gm.StoreCoins();
    // The fallback of -1 tells a missing key from a stored amount.
    EXPECT_EQ(fx.Prefs().GetInt("coinAmountKey", -1), 726);
    EXPECT_EQ(Label(fx, "/UI/Game/Coins"), "725") << "the label is the HUD's to write";
}

TEST(GameManagerProgress, ARelaunchRestoresStoredValuesAndResetsTheRest) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(FixturePath("game_state.json"))) << fx.Error();
    fx.Step();
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    gm->coinAmount = 260;
    gm->StoreCoins();
    // The carried count is set in both the field and the store, since this assignment alone saves
    // nothing and the relaunch reads the key.
    gm->playerCurrentItem = 20;
    fx.Prefs().SetInt("playerCurrentItemkey", 20);
    // These three values differ from the design's 20, 0 and false, and none is stored, so finding
    // the design values again proves the reset.
    gm->playerCapacity = 50;
    gm->expandPrice = 3;
    gm->inBoat = true;

    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    // Fetched again because the earlier pointer belongs to the launch before the restart.
    gm = fx.GetScene().Instance<GameManager>();
    EXPECT_EQ(gm->coinAmount, 260);
    EXPECT_EQ(gm->playerCurrentItem, 20);
    EXPECT_EQ(gm->playerCapacity, 20);
    EXPECT_EQ(gm->expandPrice, 0);
    EXPECT_FALSE(gm->inBoat);
    // The carried count equals the design capacity again, so the load-full sign is back.
    EXPECT_TRUE(Shown(fx, "/Player/Canvas/MaxLoad"));
}

// Both scenes are loaded before either is stepped, so a manager instance shared across the process
// would make the two lookups return the same pointer.
TEST(GameManagerLaunch, TwoScenesInOneProcessEachHaveTheirOwnManagers) {
    SceneFixture first(RegisterGameTypes);
    SceneFixture second(RegisterGameTypes);
    ASSERT_TRUE(first.Load(FixturePath("game_state.json"))) << first.Error();
    ASSERT_TRUE(second.Load(FixturePath("game_state.json"))) << second.Error();
    first.Step();
    second.Step();
    GameManager* a = first.GetScene().Instance<GameManager>();
    GameManager* b = second.GetScene().Instance<GameManager>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    a->coinAmount = 999;
    a->StoreCoins();
    EXPECT_NE(b->coinAmount, 999);
    // A relaunch of one leaves the other's managers in place.
    ASSERT_TRUE(first.Restart()) << first.Error();
    EXPECT_EQ(second.GetScene().Instance<GameManager>(), b);
    // No Step follows the restart, so the new manager must already be registered before its first
    // frame.
    EXPECT_NE(first.GetScene().Instance<GameManager>(), nullptr);
}

}  // namespace
}  // namespace netful
