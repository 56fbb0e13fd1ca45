// The rules' Catch against the net's catch today: the frame a fish lands in the net leaves the
// game as Catch leaves the state read before it.
#include <gtest/gtest.h>

#include "rules/Verbs.h"
#include "state/SceneRules.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

// Steps until the load changes and checks that frame against Catch; false when none landed.
bool LandsAsCatch(FishingScene& t, int species, bool rare) {
    const Rules rules = DesignRules(t.fx.GetScene());
    for (int frame = 0; frame < 3 * 60; ++frame) {
        GameState before = ReadGameState(t.fx.GetScene());
        t.fx.Step();
        GameState after = ReadGameState(t.fx.GetScene());
        if (after.load == before.load && after.collection == before.collection) continue;
        Catch(before, rules, species, rare);
        EXPECT_EQ(after, before);
        return true;
    }
    return false;
}

TEST(CatchAgrees, ACommonARareAndTheFishThatFillsTheBoat) {
    FishingScene t;
    t.Launch([](SceneFixture& fx) {
        fx.Prefs().SetInt("playerFishCountsKey1", 18);
        fx.Prefs().SetInt("playerCurrentItemkey", 18);
    });
    t.Aboard(2, 18);
    SceneObject* fish = t.AddFish(1, FishingScene::kOpenWater);
    t.MoveTo(fish, FishingScene::kInNet);
    EXPECT_TRUE(LandsAsCatch(t, 0, false)) << "a sunny's first catch";

    SceneObject* rare =
        t.fx.GetScene().Instantiate(*t.fx.Find("Rare2"), FishingScene::kOpenWater, Quat(1, 0, 0, 0));
    rare->SetParent(t.fx.Find("/Sea"), true);
    t.fx.Step();
    t.MoveTo(rare, FishingScene::kInNet);
    EXPECT_TRUE(LandsAsCatch(t, 1, true)) << "the rare form's, which fills the boat of 20";
    EXPECT_EQ(t.gm->playerCurrentItem, 20);
}

}  // namespace
}  // namespace netful
