#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fishing/FishSpawnManager.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

struct Field : FishingScene {
    void Spawn(int gridX, int gridZ, Vec3 habitat = {-4, 0, 0}) {
        Launch([&](SceneFixture& f) {
            auto* spawner = f.Get<FishSpawnManager>("/Sea");
            spawner->gridX = gridX;
            spawner->gridZ = gridZ;
            f.Find("/Sea/Habitat")->SetPosition(habitat);
        });
        spawner = fx.Get<FishSpawnManager>("/Sea");
    }
    std::vector<SceneObject*> SpawnedFish() {
        std::vector<SceneObject*> out;
        for (SceneObject* c : fx.Find("/Sea")->Children())
            if (c->tag == "collectible") out.push_back(c);
        return out;
    }
    FishSpawnManager* spawner = nullptr;
};

TEST(FishField, SpawnsOneFishPerGridPointAndNoneForAnEmptyGrid) {
    struct Case {
        int gridX, gridZ, fish;
    } cases[] = {{0, 5, 0}, {5, 0, 0}, {-2, 3, 0}, {3, -1, 0}, {1, 1, 1}, {4, 3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gridX) + " x " + std::to_string(c.gridZ));
        Field t;
        t.Spawn(c.gridX, c.gridZ);
        EXPECT_EQ(t.spawner->totalItems, c.fish);
        EXPECT_EQ(t.SpawnedFish().size(), static_cast<size_t>(c.fish));
    }
}

// Fish leave the sea with every landing; without replacements a long game empties it and
// nothing is left to catch. Replacements come one at a time at grid points out of sight, and
// never past the grid's count.
TEST(FishField, FishTakenOutOfTheSeaAreReplacedOutOfSightUpToTheGrid) {
    struct Case {
        const char* name;
        Vec3 habitat;
        int back;  // fish back after a while, of the three taken
    } cases[] = {{"far out at sea", {36, 0, 40}, 3}, {"in full view", {-4, 0, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field t;
        t.Spawn(3, 4, c.habitat);
        std::vector<SceneObject*> fish = t.SpawnedFish();
        ASSERT_EQ(fish.size(), 12u);
        t.fx.GetScene().Destroy(fish[0]);
        t.fx.GetScene().Destroy(fish[5]);
        fish[7]->GetComponent<Collider>()->enabled = false;  // netted: on its way out of the sea
        t.fx.Step();
        EXPECT_EQ(t.spawner->WildFishCount(), 9);
        t.fx.Run(t.spawner->restockEvery + 0.1);
        EXPECT_EQ(t.spawner->WildFishCount(), 9 + (c.back > 0 ? 1 : 0)) << "one at a time";
        t.fx.Run(10 * t.spawner->restockEvery);
        EXPECT_EQ(t.spawner->WildFishCount(), 9 + c.back);
        // Out of sight the fish hold still, so every one, old or new, sits on a grid point.
        if (c.back > 0)
            for (SceneObject* f : t.SpawnedFish()) {
                Vec3 grid = (f->Position() - t.spawner->gridOrigin) / t.spawner->gridSpacingOffset;
                EXPECT_FLOAT_EQ(grid.x, std::round(grid.x));
                EXPECT_FLOAT_EQ(grid.z, std::round(grid.z));
            }
    }
}

TEST(FishField, LaysTheGridColumnByColumnFromFourUnitsPastTheHabitat) {
    Field t;
    t.Spawn(3, 4, {10, 7, 9});
    std::vector<SceneObject*> fish = t.SpawnedFish();
    ASSERT_EQ(fish.size(), 12u);
    // The habitat's own height and depth play no part.
    EXPECT_EQ(fish.front()->Position(), Vec3(14, 0, 0));
    EXPECT_EQ(fish[1]->Position(), Vec3(14, 0, 1));
    EXPECT_EQ(fish[4]->Position(), Vec3(15, 0, 0));
    EXPECT_EQ(fish.back()->Position(), Vec3(16, 0, 3));
    EXPECT_EQ(t.spawner->gridOrigin, Vec3(14, 0, 0));
}

TEST(FishField, SpacingAndOriginPlaceTheGridAndEveryFishStartsLevelOnAWholeDegreeHeading) {
    Field t;
    t.Launch([](SceneFixture& f) {
        auto* spawner = f.Get<FishSpawnManager>("/Sea");
        spawner->gridX = 10;
        spawner->gridZ = 10;
        spawner->gridSpacingOffset = 2.5f;
        spawner->gridOrigin = {-1, -3, 20};
        // A template tilted by design still gives level fish.
        f.Find("Fish1")->SetEulerAngles({20, 45, 10});
        f.Find("Fish2")->SetEulerAngles({-15, 0, 30});
    });
    std::vector<SceneObject*> fish = t.SpawnedFish();
    ASSERT_EQ(fish.size(), 100u);
    EXPECT_EQ(fish.front()->Position(), Vec3(-1, -3, 20));
    EXPECT_EQ(fish.back()->Position(), Vec3(-1 + 22.5f, -3, 42.5f));
    std::set<int> headings;
    std::set<int> species;
    for (SceneObject* f : fish) {
        Vec3 e = f->EulerAngles();
        EXPECT_NEAR(std::sin(e.x * kDegToRad), 0, 1e-4f);
        EXPECT_NEAR(std::sin(e.z * kDegToRad), 0, 1e-4f);
        EXPECT_NEAR(e.y, std::round(e.y), 1e-2f);
        headings.insert(static_cast<int>(std::lround(e.y)) % 360);
        species.insert(f->GetComponent<FishStats>()->fishLevel);
    }
    EXPECT_GT(headings.size(), 50u);
    EXPECT_EQ(species, (std::set<int>{1, 2}));
}

// A fish the net could not count is refused at load, named by the field that picks it and by
// the fish itself.
TEST(FishField, AFieldWhoseTemplatesTheCatchCannotUseIsRefusedAtLoad) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
        const char* where;
    } cases[] = {
        {"\"itemsToPickFrom\": [\"Fish1\", \"Fish2\"]", "\"itemsToPickFrom\": []",
         "field itemsToPickFrom: empty", "/Sea"},
        {"\"fishLevel\": 2, \"fishID\": 2", "\"fishLevel\": 2, \"fishID\": 1",
         "must be the same species number", "/Sea"},
        {"\"fishLevel\": 2, \"fishID\": 2", "\"fishLevel\": 3, \"fishID\": 3", "past the 2 species", "/Sea"},
        {"\"itemsToPickFrom\": [\"Fish1\", \"Fish2\"]", "\"itemsToPickFrom\": [\"Fish1\", \"Splash\"]",
         "needs a FishStats and a FishMovement", "/Sea"},
        {"\"fishLevel\": 2, \"fishID\": 2", "\"fishLevel\": 0, \"fishID\": 0",
         "must be the same species number, from 1", "/Fish2"},
    };
    std::ifstream in(FixturePath("fishing.json"));
    std::stringstream text;
    text << in.rdbuf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string scene = text.str();
        size_t at = scene.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        scene.replace(at, std::strlen(c.from), c.to);
        SceneFixture fx(RegisterGameTypes);
        EXPECT_FALSE(fx.LoadText(scene));
        EXPECT_NE(fx.Error().find(c.message), std::string::npos) << fx.Error();
        EXPECT_NE(fx.Error().find(c.where), std::string::npos) << fx.Error();
    }
}

}  // namespace
}  // namespace netful
