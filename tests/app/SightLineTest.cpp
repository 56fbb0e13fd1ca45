// On the shipped island nothing tall hides the player or the pad they stand on: the tank in front
// of a stock pad thins while the player stands there, and comes back once they leave; the pad
// itself never thins.
#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "guidance/SightLine.h"
#include "platform/Render.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

class IslandSightLine : public ::testing::Test {
protected:
    IslandSightLine() : fx(RegisterGameTypes) {}

    // Two tanks bought, as a saved game a while in.
    void SetUp() override {
        for (auto [key, value] : {std::pair{"playerLevelKey", 2},
                                  {"tankStatusKey0", 1},
                                  {"tankStatusKey1", 1},
                                  {"tankPriceKey0", 0},
                                  {"tankPriceKey1", 0},
                                  {"tankPriceKey2", 8000},
                                  {"tankPriceKey3", 15000},
                                  {"sessioncountkey", 3}})
            fx.Prefs().SetInt(key, value);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        fx.Step();
        gm = fx.GetScene().Instance<GameManager>();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(fx.Get<SightLine>("/SightLine"), nullptr);
    }
    float Fade(const char* path) { return fx.Get<MeshRenderer>(path)->fade; }
    void StandAt(Vec3 at) {
        gm->player->SetPosition({at.x, -3, at.z});
        fx.Run(1.0);
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
};

TEST_F(IslandSightLine, TheTankInFrontOfAStockPadThinsWhileThePlayerStandsThere) {
    ASSERT_TRUE(fx.Find("/Shop/Tanks/Tank1/Built")->ActiveInHierarchy());
    StandAt(fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position());
    EXPECT_LT(Fade("/Shop/Tanks/Tank1/Built/Glass"), 0.5f) << "the second tank hides the first one's pad";
    EXPECT_LT(Fade("/Shop/Tanks/Tank1/Built/Water"), 0.5f);
    EXPECT_EQ(Fade("/Shop/Tanks/Tank0/Built/Glass"), 1.0f) << "the tank beside the player hides nothing";
    EXPECT_EQ(Fade("/Shop/Tanks/Tank1/Built/Store/Base"), 1.0f) << "a pad is never thinned";

    StandAt({0, -3, -4});  // where the game starts
    EXPECT_EQ(Fade("/Shop/Tanks/Tank1/Built/Glass"), 1.0f) << "once the player leaves it comes back";
}

// A mesh is seen where it stands now and by the model it names now: the tank in the way moved
// off, then back, then given a speck of a model.
TEST_F(IslandSightLine, AMeshIsSeenWhereItStandsAndByTheModelItNames) {
    fx.GetScene().Service<RenderAssets>().DefineMesh("Speck", Bounds{{0, 0, 0}, {0.001f, 0.001f, 0.001f}});
    StandAt(fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position());
    ASSERT_LT(Fade("/Shop/Tanks/Tank1/Built/Glass"), 0.5f);
    SceneObject* tank = fx.Find("/Shop/Tanks/Tank1/Built");
    const Vec3 at = tank->Position();
    tank->SetPosition(at + Vec3(0, 0, 200));
    fx.Run(1.0);
    EXPECT_EQ(Fade("/Shop/Tanks/Tank1/Built/Glass"), 1.0f) << "moved off";
    tank->SetPosition(at);
    fx.Run(1.0);
    EXPECT_LT(Fade("/Shop/Tanks/Tank1/Built/Glass"), 0.5f) << "back";
    std::vector<SceneObject*> below{tank};
    for (size_t i = 0; i < below.size(); ++i) {
        for (MeshRenderer* r : below[i]->GetComponents<MeshRenderer>()) r->mesh = "Speck";
        for (SceneObject* child : below[i]->Children()) below.push_back(child);
    }
    fx.Run(1.0);
    EXPECT_EQ(Fade("/Shop/Tanks/Tank1/Built/Glass"), 1.0f) << "a speck";
}

}  // namespace
}  // namespace netful
