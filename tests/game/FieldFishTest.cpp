#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fishing/FieldFish.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

// The field's pass picks out whom to swim; a fish it passes over would hold still while drawn.
// Against each fish's own test, over random views, places and swimming areas (none, or two
// circles; some fish swim wherever drawn), through moves by anyone, removals and the compaction
// they bring: never one drawn fish in the area missed, and none far out of view or outside the
// area picked.
TEST(FieldFish, PicksOutEveryFishThatSeesItselfInViewAndNoneFarOut) {
    Random random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        SeaView::Space space;
        space.planeCount = 6;
        for (int i = 0; i < 6; ++i) {
            Vec3 n(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
            space.planes[i] = Vec4(n * random.Range(0.5f, 2.0f), random.Range(0.0f, 6.0f));
            space.worldReach[i] = random.Range(0.5f, 2.0f);
        }
        FieldFish::Near near;
        if (round % 2 == 1) {
            near.count = 2;
            for (Vec3& c : near.centers) c = Vec3(random.Range(-8.0f, 8.0f), 0, random.Range(-8.0f, 8.0f));
            near.reach = random.Range(2.0f, 8.0f);
        }
        Scene scene;
        SceneObject* sea = scene.CreateObject("Sea");
        SceneObject* elsewhere = scene.CreateObject("Elsewhere");
        // Stand-ins for the fish: the pass hands back the pointers it was given, never reading them.
        std::vector<FishMovement*> ids;
        std::vector<SceneObject*> objects;
        std::vector<FieldFish::Slot> slots(700, -1);  // sized once: the field keeps their addresses
        std::vector<float> radius(slots.size());
        FieldFish field;
        auto place = [&](size_t i) {
            objects[i]->SetLocalPosition(
                Vec3(random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f)));
        };
        for (size_t i = 0; i < slots.size(); ++i) {
            ids.push_back(reinterpret_cast<FishMovement*>(i + 1));
            objects.push_back(scene.CreateObject("Fish"));
            objects[i]->SetParent(sea);
            place(i);
            radius[i] = random.Range(0.0f, 1.5f);
            field.Add(ids[i], objects[i], slots[i], radius[i], i % 7 == 0);
        }
        std::vector<bool> held(slots.size(), true);
        auto check = [&] {
            std::vector<FishMovement*> picked;
            field.InView(space, near, sea, picked);
            ASSERT_TRUE(std::is_sorted(picked.begin(), picked.end()));  // in the order laid
            for (size_t i = 0; i < slots.size(); ++i) {
                bool isPicked = std::binary_search(picked.begin(), picked.end(), ids[i]);
                Vec3 at = objects[i]->LocalPosition();
                if (!held[i]) {
                    EXPECT_FALSE(isPicked) << "removed fish " << i;
                } else if (objects[i]->Parent() != sea) {
                    EXPECT_TRUE(isPicked) << "fish " << i << " under another parent";
                } else {
                    const bool anywhere = i % 7 == 0;  // swims wherever it is drawn
                    if (space.Sees(at, radius[i]) && (near.Holds(at) || anywhere)) {
                        EXPECT_TRUE(isPicked) << "drawn fish " << i << " passed over";
                    }
                    if (!space.Sees(at, radius[i] + 0.01f)) {
                        EXPECT_FALSE(isPicked) << "fish " << i << " out of view";
                    }
                    if (!near.Holds(at) && !anywhere) {
                        EXPECT_FALSE(isPicked) << "fish " << i << " out of the swimming area";
                    }
                }
            }
            EXPECT_EQ(field.Count(), static_cast<size_t>(std::count(held.begin(), held.end(), true)));
        };
        check();
        for (size_t i = 0; i < slots.size(); i += 3) place(i);
        objects[4]->SetParent(elsewhere);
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

}  // namespace
}  // namespace netful
