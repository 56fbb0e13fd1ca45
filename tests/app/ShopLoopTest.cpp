// The shipped island's shop loop, played by touches alone: buy the first tank, sail out and come
// back with a catch, unload part of it from the trolley, store the rest into the tank, let the
// customers buy and pay at the counter, collect at the stash, buy the second tank; then launch
// again on the same save.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "shop/CustomerManager.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr Vec2 kStick{540, 600};  // reference pixels: where the thumb goes down
constexpr float kPush = 200;      // reference pixels from the stick's centre, past its rim

class ShopLoop : public ::testing::Test {
protected:
    ShopLoop() : fx(RegisterGameTypes) {}

    void SetUp() override {
        // The loop's figures come from a save with these prices still due, so that tuning the
        // island's design prices leaves the walk through it as it is.
        const int due[] = {100, 600, 1500, 6000};
        fx.Prefs().SetInt("sessioncountkey", 1);
        for (int i = 0; i < 4; ++i) fx.Prefs().SetInt("tankPriceKey" + std::to_string(i), due[i]);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        fx.Step();
        Cache();
    }
    void Cache() {
        gm = fx.GetScene().Instance<GameManager>();
        lm = fx.GetScene().Instance<LevelManager>();
        fm = fx.GetScene().Instance<FishManager>();
        cm = fx.GetScene().Instance<CustomerManager>();
        player = fx.Find("/Player");
    }

    Input& In() { return fx.GetScene().Service<Input>(); }
    // Steps whole frames until `done` holds, for at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < std::lround(seconds / Runtime::kFrameTime); ++frame) {
            if (done()) return true;
            fx.Step();
        }
        return done();
    }
    // Holds the stick toward a point of the ground (screen right is world +X, screen up +Z)
    // until what moves (the player, or the boat) is within `within` of it, or `arrived` holds,
    // then lets go.
    void Steer(const SceneObject& mover, Vec3 to, float within = 0.4f, std::function<bool()> arrived = {}) {
        In().Push({PointerPhase::Down, 0, kStick});
        fx.Step();
        bool there = RunUntil(
            [&] {
                Vec3 d = to - mover.Position();
                Vec2 flat{d.x, d.z};
                if (glm::length(flat) < within || (arrived && arrived())) return true;
                In().Push({PointerPhase::Move, 0, kStick + glm::normalize(flat) * kPush});
                return false;
            },
            10);
        In().Push({PointerPhase::Up, 0, kStick});
        fx.Step();
        ASSERT_TRUE(there) << "stuck at " << mover.Position().x << ", " << mover.Position().z
                           << " on the way to " << to.x << ", " << to.z;
    }
    void WalkVia(std::initializer_list<Vec3> points) {
        for (Vec3 p : points) ASSERT_NO_FATAL_FAILURE(Steer(*player, p));
    }
    TankStats& Tank(int i) { return *lm->tankPrefabs[i]->GetComponent<TankStats>(); }
    bool Shown(const char* path) { return fx.Find(path)->ActiveSelf(); }

    SceneFixture fx;
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    FishManager* fm = nullptr;
    CustomerManager* cm = nullptr;
    SceneObject* player = nullptr;
};

TEST_F(ShopLoop, FromTheFirstTankToTheSecondAndBackAfterARelaunch) {
    // Nothing can be caught before the first tank: it costs the starting coins.
    EXPECT_EQ(gm->coinAmount, 100);
    EXPECT_EQ(fx.Get<Text>("/Shop/Tanks/Tank0/Pad/Price")->text, "100");
    ASSERT_NO_FATAL_FAILURE(WalkVia({{-14, -3, -4}, {-14, -3, -6}}));
    ASSERT_TRUE(RunUntil([&] { return gm->playerLevel == 1; }, 3));
    EXPECT_EQ(gm->coinAmount, 0);
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank0/Built"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank1/Pad"));
    EXPECT_TRUE(Shown("/Shop/FishStoreArea"));

    // Out in the boat, over the fish field, until the net has taken at least eight.
    ASSERT_NO_FATAL_FAILURE(WalkVia({{-14, -3, -4}, {0, -3, -4}}));
    ASSERT_NO_FATAL_FAILURE(Steer(*player, {0, -3, 7}, 1.0f));
    ASSERT_TRUE(RunUntil([&] { return gm->inBoat; }, 1));
    fx.Run(0.8);
    // Round and round over the field, clear of the upgrade station and its pontoon.
    auto loaded = [&] { return gm->playerCurrentItem >= 8; };
    const Vec3 route[] = {{16, -3, 16},  {26, -3, 50},  {-22, -3, 50},
                          {-22, -3, 18}, {-12, -3, 44}, {14, -3, 40}};
    for (int leg = 0; leg < 24 && !loaded(); ++leg)
        ASSERT_NO_FATAL_FAILURE(Steer(*gm->boatObject, route[leg % 6], 1.5f, loaded));
    fx.Run(1.0);  // the fish still in flight land
    ASSERT_GE(gm->playerCurrentItem, 8);

    // Sail round to the landing beach: the catch comes ashore on the trolley. North of the
    // station and then east of it first, wherever the loading stopped, so the way south misses
    // its pontoon.
    ASSERT_NO_FATAL_FAILURE(Steer(*gm->boatObject, {gm->boatObject->Position().x, -3, 44}, 1.5f));
    ASSERT_NO_FATAL_FAILURE(Steer(*gm->boatObject, {20, -3, 44}, 1.5f));
    ASSERT_NO_FATAL_FAILURE(Steer(*gm->boatObject, {20, -3, 38}, 1.5f));
    ASSERT_NO_FATAL_FAILURE(Steer(*gm->boatObject, {14, -3, 16}, 1.0f));
    ASSERT_NO_FATAL_FAILURE(Steer(*gm->boatObject, {-16, -3, 16}, 1.0f));
    ASSERT_NO_FATAL_FAILURE(Steer(*gm->boatObject, {-16, -3, 10.5}, 0.5f, [&] { return !gm->inBoat; }));
    fx.Run(1.5);
    const int caught = gm->playerCurrentItem;
    ASSERT_GE(caught, 8);
    EXPECT_EQ(fm->playerFishCounts[0], caught);
    EXPECT_EQ(gm->trolleyFishCount, caught);
    EXPECT_TRUE(Shown("/Dock/Trolley"));

    // Two fish go to market from the trolley, at the unloading pad past the counter.
    ASSERT_NO_FATAL_FAILURE(WalkVia({{-14, -3, -4}, {5, -3, -4}, {8.5, -3, -8.3}}));
    ASSERT_TRUE(RunUntil([&] { return gm->trolleyFishCount == caught - 2; }, 3));
    ASSERT_NO_FATAL_FAILURE(WalkVia({{6, -3, -4}, {-14, -3, -4}}));
    fx.Run(1.0);
    EXPECT_EQ(gm->coinAmount, 300);
    EXPECT_EQ(gm->playerCurrentItem, caught - 2);

    // Four go into the tank from its stock pad beside it, each leaving the trolley and ordering a
    // customer.
    const Vec3 stock = fx.Find("/Shop/Tanks/Tank0/Built/Store")->Position() - Vec3(0, 1, 0);
    const Vec3 offStock = stock + Vec3(2.5f, 0, 0);  // stepped off east, the pad's short way
    ASSERT_NO_FATAL_FAILURE(WalkVia({{offStock.x, -3, -3}, offStock}));
    ASSERT_NO_FATAL_FAILURE(Steer(*player, stock, 0.3f));
    ASSERT_TRUE(RunUntil([&] { return fm->tankFishCounts[0] == 4; }, 4));
    ASSERT_NO_FATAL_FAILURE(WalkVia({offStock}));
    EXPECT_EQ(fm->tankFishCounts[0], 4);
    EXPECT_EQ(gm->playerCurrentItem, caught - 6);
    EXPECT_EQ(fm->playerFishCounts[0], caught - 6);
    EXPECT_EQ(gm->trolleyFishCount, caught - 6);
    ASSERT_TRUE(RunUntil([&] { return cm->customersInQueue.size() == 4; }, 25)) << cm->customerCountCurrent;

    // At the counter all four pay; at the stash the coins show.
    const int coinsBefore = gm->coinAmount;
    ASSERT_NO_FATAL_FAILURE(WalkVia({{5, -3, -4}, {5, -3, -7.4}}));
    EXPECT_EQ(gm->coinAmount, 600);
    EXPECT_EQ(fx.Prefs().GetInt("coinAmountKey", -1), 600);
    EXPECT_TRUE(Shown("/Shop/FishSellArea/Marker"));
    bool saleShown = false;
    for (SceneObject* root : fx.GetScene().Roots())
        if (auto* amount = root->GetComponent<Text>();
            amount && amount->text == "+" + std::to_string(600 - coinsBefore))
            saleShown = true;
    EXPECT_TRUE(saleShown) << "the sale shows what it took";
    // Straight on to the stash while the notes are still being laid, and wait there: the notes
    // laid after stepping in come too, once the stack is done.
    ASSERT_NO_FATAL_FAILURE(WalkVia({{5, -3, -4}, {8, -3, -4}}));
    EXPECT_LT(std::stoi(fx.Get<Text>("/UI/Game/CoinBar/Coins")->text), 600) << "counted up as the notes come";
    fx.Run(1.0);
    EXPECT_EQ(fx.Get<Text>("/UI/Game/CoinBar/Coins")->text, "600");
    EXPECT_GT(gm->moneyStashCollectArea->ChildCount(), 0) << "the stack is still being laid";
    fx.Run(4.0);
    EXPECT_EQ(gm->moneyStashCollectArea->ChildCount(), 0);

    // The second tank takes it all and opens the land up to the second wall.
    const Vec3 second = fx.Find("/Shop/Tanks/Tank1/Pad")->Position();
    ASSERT_NO_FATAL_FAILURE(
        WalkVia({{8, -3, -2}, {-9, -3, -2}, {-9, -3, second.z}, {second.x, -3, second.z}}));
    ASSERT_TRUE(RunUntil([&] { return gm->playerLevel == 2; }, 15));
    EXPECT_EQ(gm->coinAmount, 0);
    EXPECT_FALSE(Shown("/Island/WallV1"));
    EXPECT_TRUE(Shown("/Island/WallV2"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank2/Pad"));

    // One more fish into the first tank, one kept.
    ASSERT_NO_FATAL_FAILURE(WalkVia({{-9, -3, second.z}, {offStock.x, -3, -3}, offStock}));
    int before = fm->tankFishCounts[0];
    ASSERT_NO_FATAL_FAILURE(Steer(*player, stock, 0.3f));
    ASSERT_TRUE(RunUntil([&] { return fm->tankFishCounts[0] == before + 1; }, 1));
    ASSERT_NO_FATAL_FAILURE(WalkVia({offStock}));
    EXPECT_EQ(gm->playerCurrentItem, caught - 7);
    int inTank = fx.Prefs().GetInt("tankFishCountsKey0", -1);

    // A relaunch on the same save brings it all back.
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    Cache();
    EXPECT_EQ(gm->playerLevel, 2);
    EXPECT_EQ(gm->coinAmount, 0);
    EXPECT_EQ(gm->playerCurrentItem, caught - 7);
    EXPECT_EQ(fm->playerFishCounts[0], caught - 7);
    EXPECT_EQ(fx.Get<Text>("/UI/Game/Carried")->text,
              std::to_string(caught - 7) + "/" + std::to_string(gm->playerCapacity));
    EXPECT_EQ(lm->tankStatus[0], 1);
    EXPECT_EQ(lm->tankStatus[1], 1);
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank0/Built"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank1/Built"));
    EXPECT_TRUE(Shown("/Shop/Tanks/Tank2/Pad"));
    EXPECT_EQ(fx.Get<Text>("/Shop/Tanks/Tank2/Pad/Price")->text, "1500");
    EXPECT_FALSE(Shown("/Island/WallV1"));
    EXPECT_EQ(fm->tankFishCounts[0], inTank);
    EXPECT_EQ(static_cast<int>(Tank(0).items.size()), inTank);
    EXPECT_GT(inTank, 0);
}

}  // namespace
}  // namespace netful
