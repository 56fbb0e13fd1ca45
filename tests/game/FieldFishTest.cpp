#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fishing/FieldFish.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

// The field's pass picks out whom to swim; a fish it passes over would hold still while drawn.
// Against each fish's own test, over random views and places, through moves across tiles and far
// out of the grid, removals and the compaction they bring: never one drawn fish missed, and none
// far out of view picked.
TEST(FieldFish, PicksOutEveryFishThatSeesItselfInViewAndNoneFarOut) {
    Random random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A few tiles, or blocks of them wholly in view, wholly out and cut by the planes.
        const float spread = round % 2 ? 60.0f : 8.0f;
        SeaView::Space space;
        space.planeCount = 6;
        for (int i = 0; i < 6; ++i) {
            Vec3 n(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
            space.planes[i] = Vec4(n * random.Range(0.5f, 2.0f), random.Range(0.0f, spread * 0.75f));
            space.worldReach[i] = random.Range(0.5f, 2.0f);
        }
        // Stand-ins for the fish: the pass hands back the pointers it was given, never reading them.
        std::vector<FishMovement*> ids;
        std::vector<Vec3> places;
        std::vector<FieldFish::Slot> slots(700, -1);  // sized once: the field keeps their addresses
        std::vector<float> radius(slots.size());
        FieldFish field;
        auto place = [&](size_t i) {
            places[i] =
                Vec3(random.Range(-spread, spread), random.Range(-8.0f, 8.0f), random.Range(-spread, spread));
            if (i % 97 == 5) places[i].x = 1e7f;  // a stray, far off every tile
            field.Place(slots[i], places[i]);
        };
        for (size_t i = 0; i < slots.size(); ++i) {
            ids.push_back(reinterpret_cast<FishMovement*>(i + 1));
            places.emplace_back();
            radius[i] = random.Range(0.0f, 1.5f);
            field.Add(ids[i], Vec3(0), slots[i], radius[i]);
            place(i);
        }
        std::vector<bool> held(slots.size(), true);
        auto check = [&] {
            std::vector<FishMovement*> picked;
            field.InView(space, picked);
            ASSERT_TRUE(std::is_sorted(picked.begin(), picked.end()));  // in the order laid
            for (size_t i = 0; i < slots.size(); ++i) {
                bool isPicked = std::binary_search(picked.begin(), picked.end(), ids[i]);
                Vec3 at = places[i];
                if (!held[i]) {
                    EXPECT_FALSE(isPicked) << "removed fish " << i;
                    continue;
                }
                EXPECT_EQ(field.PlaceOf(slots[i]), at);
                if (space.Sees(at, radius[i])) {
                    EXPECT_TRUE(isPicked) << "drawn fish " << i << " passed over";
                }
                if (!space.Sees(at, radius[i] + 0.01f)) {
                    EXPECT_FALSE(isPicked) << "fish " << i << " out of view";
                }
            }
            EXPECT_EQ(field.Count(), static_cast<size_t>(std::count(held.begin(), held.end(), true)));
        };
        check();
        for (size_t i = 0; i < slots.size(); i += 3) place(i);
        for (size_t i = 1; i < slots.size(); i += 2) {  // enough to compact the rest
            field.Remove(slots[i]);
            EXPECT_EQ(slots[i], -1);
            held[i] = false;
        }
        check();
        for (size_t i = 0; i < slots.size(); i += 4) place(i);
        check();
    }
}

// The nearest-query through the tiles gives what a walk over every fish in the order laid gives:
// the nearest that the caller's score takes, the first laid of equal ones, over fields spread
// wide and packed onto one point, with the ranking stretched as a scaled field's would be.
TEST(FieldFish, NearestIsTheFirstLaidOfTheNearestTheScoreTakes) {
    Random random(11);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const float spread = round % 3 == 0 ? 0.0f : random.Range(1.0f, 60.0f);
        const float stretch = round % 2 == 0 ? 1.0f : random.Range(0.5f, 3.0f);
        std::vector<FieldFish::Slot> slots(400, -1);
        std::vector<Vec3> places(slots.size());
        std::vector<bool> taken(slots.size());
        FieldFish field;
        for (size_t i = 0; i < slots.size(); ++i) {
            places[i] = Vec3(random.Range(-spread, spread), 0, random.Range(-spread, spread));
            taken[i] = random.Range(0, 4) != 0;
            field.Add(reinterpret_cast<FishMovement*>(i + 1), places[i], slots[i], 0.5f);
        }
        for (int ask = 0; ask < 10; ++ask) {
            const Vec3 here(random.Range(-80.0f, 80.0f), 3, random.Range(-80.0f, 80.0f));
            auto score = [&](size_t i) {
                const float dx = places[i].x - here.x, dz = places[i].z - here.z;
                return taken[i] ? std::sqrt(dx * dx + dz * dz) * stretch
                                : std::numeric_limits<float>::infinity();
            };
            FieldFish::Pick walked;
            for (size_t i = 0; i < slots.size(); ++i)
                if (float d = score(i); d < walked.distance)
                    walked = {reinterpret_cast<FishMovement*>(i + 1), d, static_cast<FieldFish::Slot>(i)};
            FieldFish::Pick queried;
            int offered = 0;
            field.Nearest(here, stretch, queried, [&](FishMovement* fish) {
                ++offered;
                return score(reinterpret_cast<size_t>(fish) - 1);
            });
            EXPECT_EQ(queried.fish, walked.fish);
            EXPECT_EQ(queried.distance, walked.distance);
            if (spread > 30) {
                EXPECT_LT(offered, static_cast<int>(slots.size()) / 2)
                    << "the query read most of a wide field";
            }
        }
    }
}

class FieldSteps : public ::testing::Test, public FishingScene {};

// The field swims its own fish; a fish leaving it (netted, or destroyed) leaves its list, and a
// field's fish is not stepped twice.
TEST_F(FieldSteps, TheFieldKeepsOnlyItsWildFishAndSwimsEachOnce) {
    Launch();
    FieldFish& field = fx.Get<FishSpawnManager>("/Sea")->Fish();
    const size_t before = field.Count();
    SceneObject* gone = AddFish(1, kOffScreen);
    SceneObject* netted = AddFish(2, kOpenWater);
    SceneObject* swimmer = AddFish(1, kOpenWater + Vec3(0, 0, -3), 90);
    fx.Run(0.1);
    EXPECT_EQ(field.Count(), before + 3);
    Vec3 from = swimmer->Position();
    fx.Run(1.0);
    EXPECT_NEAR(swimmer->Position().x - from.x, 2.0f, 0.05f);  // its speed, once a step
    fx.GetScene().Destroy(gone);
    fx.Run(0.1);
    EXPECT_EQ(field.Count(), before + 2);
    Aboard(2, 3);
    MoveTo(netted, kInNet);
    fx.Run(2.0);
    ASSERT_EQ(netted->Parent(), gm->net.Get());
    EXPECT_EQ(field.Count(), before + 1);
}

// A field's swimmer is moved with the physics told and its place filed straight into the field:
// it meets the shore it swims into, turns back there, and the field keeps where it is.
TEST_F(FieldSteps, ASwimmerMeetsWhatItSwimsIntoAndItsFieldKeepsItsPlace) {
    Launch();
    FieldFish& field = fx.Get<FishSpawnManager>("/Sea")->Fish();
    SceneObject* swimmer = AddFish(1, kOpenWater, 90);  // toward the shore, 5 units off
    const FishMovement& move = *swimmer->GetComponent<FishMovement>();
    float farthest = swimmer->Position().x;
    for (int k = 0; k < 40; ++k) {
        fx.Run(0.1);
        farthest = std::max(farthest, swimmer->Position().x);
        ASSERT_EQ(field.PlaceOf(move.FieldSlot()), swimmer->LocalPosition()) << "after " << k + 1 << " steps";
    }
    EXPECT_LT(farthest, 7.6f);  // turned back at the shore's face, less its radius
    EXPECT_NEAR(DeltaAngle(swimmer->EulerAngles().y, 270), 0, 1e-3f);
    EXPECT_LT(swimmer->Position().x, farthest - 1);
}

}  // namespace
}  // namespace netful
