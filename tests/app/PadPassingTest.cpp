// The pads of the shipped island take coins only from a player who stands on them: on the pad as
// drawn, still, for a moment. Long wandering walks that never stop on a pad take nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bot/BotRandom.h"
#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "shop/Cashier.h"
#include "shop/DeliveryBoat.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr Vec2 kStick{540, 600};  // reference pixels: where the thumb goes down
constexpr float kPush = 200;      // reference pixels from the stick's centre, past its rim
constexpr int kRich = 50000;      // coins: enough that any pad stood on would take some

// What every pad still asks, to see whether any took coins.
struct Dues {
    std::vector<int> tanks;
    int land = 0;
    int delivery = 0;
    int cashier = 0;
    bool operator==(const Dues&) const = default;
};

class PadPassing : public ::testing::Test {
protected:
    PadPassing() : fx(RegisterGameTypes) {}

    // The island with `owned` tanks, every tank still to buy on sale at once, and the land paid
    // or not (its pad on sale, or the delivery boat's).
    void Launch(int owned, bool landPaid) {
        fx.Prefs().SetInt("sessioncountkey", 1);
        fx.Prefs().SetInt("playerLevelKey", owned);
        fx.Prefs().SetInt("coinAmountKey", kRich);
        fx.Prefs().SetInt("landExpandStatuskey", landPaid ? 1 : 0);
        for (int t = 0; t < owned; ++t) fx.Prefs().SetInt("tankStatusKey" + std::to_string(t), 1);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        fx.Step();
        Scene& scene = fx.GetScene();
        gm = scene.Instance<GameManager>();
        lm = scene.Instance<LevelManager>();
        for (size_t t = static_cast<size_t>(owned); t < lm->tankPrefabs.size(); ++t) {
            lm->tankPrefabs[t]->SetActive(true);
            lm->tankPrefabs[t]->GetChild(0)->SetActive(true);
        }
        fx.Step();
        player = fx.Find("/Player");
        pc = player->GetComponent<PlayerCollision>();
    }

    Dues Read() {
        Dues d{lm->tankPrice, gm->expandPrice, 0, 0};
        if (auto* delivery = fx.GetScene().Instance<DeliveryBoat>()) d.delivery = delivery->price;
        if (auto* cashier = fx.GetScene().Instance<Cashier>()) d.cashier = cashier->price;
        return d;
    }

    Input& In() { return fx.GetScene().Service<Input>(); }

    std::vector<SceneObject*> PadsOnSale() {
        std::vector<SceneObject*> pads;
        for (const auto& tank : lm->tankPrefabs)
            if (tank->GetChild(0)->ActiveInHierarchy()) pads.push_back(tank->GetChild(0));
        for (SceneObject* pad : {gm->landExpandArea.Get(), fx.Find("/DeliveryPad"), fx.Find("/CashierPad")})
            if (pad && pad->ActiveInHierarchy()) pads.push_back(pad);
        return pads;
    }

    // Walks over the whole island for `seconds`, changing way at random but never stopping;
    // fails at the first coin a pad takes.
    void WanderWithoutStopping(double seconds, uint64_t seed) {
        const Dues before = Read();
        BotRandom random(seed);
        auto uniform = [&](float lo, float hi) {
            return lo + (hi - lo) * static_cast<float>(random.Next() % 10000) / 10000.0f;
        };
        In().Push({PointerPhase::Down, 0, kStick});
        fx.Step();
        Vec3 to = player->Position();
        double nextWay = 0;
        int onPads = 0;  // frames with the feet on a pad as drawn
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            double now = fx.GetScene().GetTime().time;
            Vec3 d = to - player->Position();
            if (glm::length(Vec2(d.x, d.z)) < 1 || now >= nextWay) {
                // Anywhere on land short of the dock (whose boat zone would take the player
                // aboard), or on across a pad, straight or a little to one side.
                std::vector<SceneObject*> pads = PadsOnSale();
                Vec3 here = player->Position();
                if (random.Next() % 2 == 0 && !pads.empty()) {
                    Vec3 pad = pads[random.Next() % pads.size()]->Position();
                    Vec3 on = Vec3(pad.x - here.x, 0, pad.z - here.z);
                    on = glm::length(on) > 0.1f ? glm::normalize(on) : Vec3(1, 0, 0);
                    Vec3 side(-on.z, 0, on.x);
                    to = Vec3(pad.x, -3, pad.z) + on * uniform(1.5f, 5) + side * uniform(-1.5f, 1.5f);
                } else {
                    to = Vec3(uniform(-19, 33), -3, uniform(-19, 3));
                }
                nextWay = now + uniform(0.3f, 6.0f);
                d = to - here;
            }
            In().Push({PointerPhase::Move, 0, kStick + glm::normalize(Vec2(d.x, d.z)) * kPush});
            fx.Step();
            if (pc->padStand.Pad()) ++onPads;
            ASSERT_FALSE(gm->inBoat) << "boarded at " << player->Position().x << ", " << player->Position().z;
            ASSERT_TRUE(Read() == before) << "a pad took coins from a walk at " << player->Position().x
                                          << ", " << player->Position().z << " after " << now << " s";
        }
        EXPECT_EQ(gm->coinAmount, kRich);
        EXPECT_GT(onPads, 60) << "the walks crossed the pads";
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    SceneObject* player = nullptr;
    PlayerCollision* pc = nullptr;
};

void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (SceneObject* c : o.Children()) Collect(*c, out);
}

// What pays is what is drawn: every pad's volume, seen from above, is its drawn base.
TEST_F(PadPassing, EveryPadsVolumeIsThePadAsDrawn) {
    ASSERT_NO_FATAL_FAILURE(Launch(0, false));
    std::vector<SceneObject*> all;
    for (SceneObject* root : fx.GetScene().Roots()) Collect(*root, all);
    int pads = 0;
    for (SceneObject* o : all) {
        if (o->tag != "tankSpawnArea" && o->tag != "landExpandArea" && o->tag != "deliveryBoatPad" &&
            o->tag != "cashierPad")
            continue;
        SCOPED_TRACE(o->Path());
        ++pads;
        auto* box = o->GetComponent<BoxCollider>();
        SceneObject* base = o->Find("Base");
        ASSERT_TRUE(box && base && base->GetComponent<MeshRenderer>());
        Vec3 drawn = base->GetComponent<MeshRenderer>()->WorldBounds().extents * 2.0f;
        Vec3 volume = box->size.get() * glm::abs(o->LossyScale());
        EXPECT_NEAR(volume.x, drawn.x, 0.05f);
        EXPECT_NEAR(volume.z, drawn.z, 0.05f);
        EXPECT_NEAR(o->TransformPoint(box->center).x, base->Position().x, 0.05f);
        EXPECT_NEAR(o->TransformPoint(box->center).z, base->Position().z, 0.05f);
    }
    EXPECT_EQ(pads, 7) << "four tanks, the land, the delivery boat and the cashier";
}

// Feet on the pad as drawn, near each of its edges (the third nearest the camera too), pay once
// the ring has filled; a foot beside the drawn pad, where the body still reaches into its volume,
// never pays.
TEST_F(PadPassing, APadPaysOnlyWhereItIsDrawnAndOnlyAfterTheRingHasFilled) {
    ASSERT_NO_FATAL_FAILURE(Launch(0, false));
    SceneObject* pad = fx.Find("/Shop/Tanks/Tank0/Pad");
    SceneObject* ring = fx.Find("/Player/Canvas/PadRing");
    ASSERT_NE(ring, nullptr);
    Vec3 c = pad->Position();
    struct Case {
        float dx, dz;
        bool pays;
    } cases[] = {{0, 0, true},      {0, -1.05f, true},    {0, 1.05f, true},   {-1.05f, 0, true},
                 {1.05f, 0, true},  {-1.0f, -1.0f, true}, {0, -1.4f, false},  {0, 1.4f, false},
                 {-1.4f, 0, false}, {1.4f, 0, false},     {1.3f, 1.3f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "feet at " << k.dx << ", " << k.dz << " from the pad's middle");
        lm->tankPrice[0] = 100000;
        player->SetPosition(Vec3(c.x + k.dx, -3, c.z + k.dz));
        fx.Run(0.4);
        EXPECT_EQ(lm->tankPrice[0], 100000) << "paid before the ring filled";
        EXPECT_EQ(ring->ActiveSelf(), k.pays) << "the ring shows exactly while on the pad";
        if (k.pays) {
            EXPECT_GT(fx.Get<Image>("/Player/Canvas/PadRing/Fill")->fillAmount, 0.6f);
        }
        fx.Run(2.0);
        EXPECT_EQ(lm->tankPrice[0] < 100000, k.pays);
        if (k.pays) {
            EXPECT_EQ(fx.Get<Text>("/Player/Canvas/PadRing/Due")->text, std::to_string(lm->tankPrice[0]))
                << "what is still due, over the head";
        }
        player->SetPosition(Vec3(0, -3, -4));
        fx.Run(0.1);
        EXPECT_FALSE(ring->ActiveSelf()) << "off the pad the ring goes";
    }
}

// Long walks over the whole island, every pad on sale and coins for all of them, changing way at
// random but never stopping: no pad takes a coin, however the ways cross them.
TEST_F(PadPassing, LongWalksThatNeverStopOnAPadTakeNoCoinsWhileTheLandIsForSale) {
    ASSERT_NO_FATAL_FAILURE(Launch(2, false));
    WanderWithoutStopping(240, 2);
}

TEST_F(PadPassing, LongWalksThatNeverStopOnAPadTakeNoCoinsWhileTheDeliveryBoatIsForSale) {
    ASSERT_NO_FATAL_FAILURE(Launch(3, true));
    WanderWithoutStopping(240, 3);
}

}  // namespace
}  // namespace netful
