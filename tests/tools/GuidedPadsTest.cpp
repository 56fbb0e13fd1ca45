// The newcomer who plays only by the guidance never pays for anything unmeant: a pad takes coins
// only while the guidance points at it, and standing on the pads it points at still buys every
// tank and the land.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bot/GuidedPlay.h"
#include "engine/runtime/SceneFixture.h"
#include "guidance/Guidance.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
constexpr double kWithin = 20 * 60;  // game seconds

// What is still due on each tank and on the land. A payment shows as a difference between two of
// these, so the test needs no hook into the paying code.
struct Dues {
    std::vector<int> tanks;
    int land = 0;
    bool operator==(const Dues&) const = default;
};

TEST(GuidedPads, TheNewcomerPaysOnlyIntoThePadTheGuidancePointsAt) {
    for (uint64_t seed : {1, 4}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SceneFixture fx(RegisterGameTypes, seed);
        ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
        Scene& scene = fx.GetScene();
        GameManager* gm = scene.Instance<GameManager>();
        LevelManager* lm = scene.Instance<LevelManager>();
        auto Read = [&] { return Dues{lm->tankPrice, gm->expandPrice}; };
        Guidance* guide = scene.Instance<Guidance>();
        GuidedPlay bot(seed);
        std::vector<SceneObject*> pads;
        // Kept in the order of tankPrice, with the land pad last, so pads[t] belongs to
        // tankPrice[t] and pads.back() to expandPrice.
        for (const auto& tank : lm->tankPrefabs) pads.push_back(tank->GetChild(0));
        pads.push_back(gm->landExpandArea.Get());
        int payments = 0;
        for (int frame = 0; frame < static_cast<int>(kWithin * 60) &&
                            !(gm->playerLevel == 4 && gm->landExpansionStatus == 1);
             ++frame) {
            // Dues and target are both read before the step, because the payment in that step may
            // finish a purchase and send the guidance on to its next target.
            const Dues before = Read();
            const bool pointing = guide->HasTarget() && !guide->TargetIsButton();
            const Vec3 target = guide->TargetPoint();
            bot.BeforeFrame(scene);
            fx.Step();
            const Dues after = Read();
            if (after == before) continue;
            ++payments;
            std::vector<SceneObject*> paid;
            for (size_t t = 0; t < before.tanks.size(); ++t)
                if (after.tanks[t] != before.tanks[t]) paid.push_back(pads[t]);
            if (after.land != before.land) paid.push_back(pads.back());
            for (SceneObject* pad : paid) {
                Vec3 p = pad->Position();
                // Only the distance along the ground counts, so a target raised above its pad
                // still matches: 0.3 off on both x and z is about 0.42 and passes, 0.4 on both is
                // about 0.57 and fails.
                ASSERT_TRUE(pointing && glm::length(Vec2(p.x - target.x, p.z - target.z)) < 0.5f)
                    << pad->Path() << " took coins at " << scene.GetTime().time
                    << " s while the guidance said \"" << guide->StepText() << "\"";
            }
        }
        EXPECT_EQ(gm->playerLevel, 4) << "the newcomer still buys every tank";
        EXPECT_EQ(gm->landExpansionStatus, 1);
        // With no payment seen, the check inside the loop would never have run.
        EXPECT_GT(payments, 0);
    }
}

}  // namespace
}  // namespace netful
