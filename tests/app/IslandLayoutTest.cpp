// The shipped island's layout has no traps: walking, by the stick, the straight line between any
// two of the places a player goes to (the start, the dock, the landing, the tanks' stock pads,
// the unloading pad, the counter and the stash) pays into no pad, at every stage of the shop,
// with every pad still to buy on sale at once and coins enough for any of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr Vec2 kStick{540, 600};  // reference pixels: where the thumb goes down
constexpr float kPush = 200;      // reference pixels from the stick's centre, past its rim
constexpr int kRich = 50000;      // coins: enough that any pad walked over would take some

struct Place {
    std::string name;
    Vec3 at;
};

class IslandLayout : public ::testing::TestWithParam<int> {
protected:
    IslandLayout() : fx(RegisterGameTypes) {}

    Input& In() { return fx.GetScene().Service<Input>(); }

    // Walks from `from` to `to` by holding the stick toward `to`; false if it never gets there.
    bool Walk(SceneObject& player, Vec3 from, Vec3 to) {
        player.SetPosition(from);
        In().Push({PointerPhase::Down, 0, kStick});
        fx.Step();
        bool there = false;
        for (int frame = 0; frame < 60 * 12 && !there; ++frame) {
            Vec3 d = to - player.Position();
            Vec2 flat{d.x, d.z};
            there = glm::length(flat) < 0.4f;
            if (!there) In().Push({PointerPhase::Move, 0, kStick + glm::normalize(flat) * kPush});
            fx.Step();
        }
        In().Push({PointerPhase::Up, 0, kStick});
        fx.Step();
        return there;
    }

    SceneFixture fx;
};

// The parameter is the number of tanks bought: their stock pads are places to walk between, and
// every tank after them is on sale.
TEST_P(IslandLayout, TheStraightLinesBetweenThePlacesAPlayerGoesToTakeNoCoins) {
    const int owned = GetParam();
    fx.Prefs().SetInt("sessioncountkey", 1);
    fx.Prefs().SetInt("playerLevelKey", owned);
    fx.Prefs().SetInt("coinAmountKey", kRich);
    for (int t = 0; t < owned; ++t) fx.Prefs().SetInt("tankStatusKey" + std::to_string(t), 1);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Step();
    Scene& scene = fx.GetScene();
    GameManager* gm = scene.Instance<GameManager>();
    LevelManager* lm = scene.Instance<LevelManager>();
    // Every pad still to buy on sale at once, the land's too, and the unloading pad out.
    for (size_t t = static_cast<size_t>(owned); t < lm->tankPrefabs.size(); ++t) {
        lm->tankPrefabs[t]->SetActive(true);
        lm->tankPrefabs[t]->GetChild(0)->SetActive(true);
    }
    gm->landExpandArea->SetActive(true);
    gm->fishStoreArea->SetActive(true);

    auto at = [&](const char* path) { return fx.Find(path)->Position(); };
    auto ground = [](Vec3 p) { return Vec3(p.x, -3, p.z); };
    std::vector<Place> places = {
        {"start", {0, -3, -4}},
        // Just short of the dock's boat zone, which would board the boat.
        {"dock", ground(at("/Dock/BoatAreaL") - Vec3(0, 0, 2))},
        {"landing", ground(at("/Dock/StopPoint"))},
        {"unloading", ground(at("/Shop/FishStoreArea"))},
        {"counter", ground(at("/Shop/FishSellArea"))},
        {"stash", ground(at("/Shop/MoneyStash"))},
    };
    for (int t = 0; t < owned; ++t)
        places.push_back({"tank " + std::to_string(t),
                          ground(lm->tankPrefabs[t]->Find("Built/Store")->Position())});

    SceneObject* player = fx.Find("/Player");
    const std::vector<int> prices = lm->tankPrice;
    const int landPrice = gm->expandPrice;
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = 0; b < places.size(); ++b) {
            if (a == b) continue;
            ASSERT_TRUE(Walk(*player, places[a].at, places[b].at))
                << "from " << places[a].name << " to " << places[b].name << ": stuck at "
                << player->Position().x << ", " << player->Position().z;
            ASSERT_EQ(gm->coinAmount, kRich) << "paid on the way from " << places[a].name << " to "
                                             << places[b].name;
            ASSERT_FALSE(gm->inBoat) << "boarded on the way from " << places[a].name << " to " << places[b].name;
        }
    EXPECT_EQ(lm->tankPrice, prices);
    EXPECT_EQ(gm->expandPrice, landPrice);
}

INSTANTIATE_TEST_SUITE_P(TanksOwned, IslandLayout, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace netful
