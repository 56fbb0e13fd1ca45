// Rare fish at sea: where the field lays them, when the net takes them, how they dart from the
// boat, and the collection's first-catch flourish.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fishing/FishSpawnManager.h"
#include "platform/UI.h"
#include "tests/game/FishingScene.h"

namespace netful {
namespace {

struct Rare : FishingScene {
    SceneObject* AddRare(Vec3 at, float yaw = 0) {
        SceneObject* fish = fx.GetScene().Instantiate(*fx.Find("Rare2"), at, QuatFromEuler({0, yaw, 0}));
        fish->SetParent(fx.Find("/Sea"), true);
        fx.Step();
        return fish;
    }
    // Flourishes on the game panel now.
    int Flourishes() {
        int n = 0;
        for (SceneObject* c : fx.Find("/UI/Game")->Children()) n += c->name == "Popup" && !c->Destroying();
        return n;
    }
    std::string LastFlourishPicture() {
        std::string sprite;
        for (SceneObject* c : fx.Find("/UI/Game")->Children())
            if (c->name == "Popup" && !c->Destroying())
                sprite = c->GetChild(0)->GetComponent<Image>()->sprite;
        return sprite;
    }
};

TEST(RareFish, IsNettedOnlyFromItsSpeciesLevelAndStrugglesLongerInTheNet) {
    struct Case {
        int level;
        bool netted;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player level " + std::to_string(c.level));
        Rare t;
        t.Launch();
        t.Aboard(c.level);
        SceneObject* fish = t.AddRare(FishingScene::kOpenWater);
        t.MoveTo(fish, FishingScene::kInNet);
        EXPECT_EQ(t.Netted(fish), c.netted);
        if (!c.netted) {
            t.fx.Run(2.0);
            EXPECT_EQ(t.gm->playerCurrentItem, 0);
            continue;
        }
        // An ordinary fish is on its way after 0.35 s; this one fights for its catchTime.
        t.fx.Run(1.0);
        EXPECT_FALSE(t.Move(fish).caught);
        EXPECT_NE(fish->Parent(), t.gm->net.Get());
        t.fx.Run(1.2);
        ASSERT_EQ(fish->Parent(), t.gm->net.Get());
        EXPECT_EQ(t.gm->playerCurrentItem, 1);
        EXPECT_EQ(t.fm->playerFishCounts, (std::vector<int>{0, 1}));
        EXPECT_EQ(t.fm->playerRareFishCounts, (std::vector<int>{0, 1}));
        EXPECT_EQ(t.fx.Prefs().GetInt("playerRareFishCountsKey1", -1), 1);
        EXPECT_EQ(t.fm->rareCaughtCounts, (std::vector<int>{0, 1}));
        EXPECT_EQ(t.fm->caughtCounts, (std::vector<int>{0, 0})) << "the species' own count is apart";
        EXPECT_EQ(t.fx.Prefs().GetInt("rareCaughtCountsKey1", -1), 1);
    }
}

TEST(RareFish, DartsStraightAwayFromTheBoatThenRestsBeforeDartingAgain) {
    Rare t;
    t.Launch();
    t.Aboard(2);
    // Level with the player, so the catch cone would leave it alone; 3.6 units off, toward it.
    Vec3 player = t.gm->player->Position();
    SceneObject* fish = t.AddRare(player + Vec3(2, 0, -3));
    t.fx.Step(2);
    ASSERT_TRUE(t.Move(fish).fleeing);
    EXPECT_FLOAT_EQ(t.Move(fish).speed, 9);
    t.fx.Run(0.5);  // turned by now, and not yet at the shore
    Vec3 away = fish->Position() - player;
    EXPECT_GT(glm::length(away), 6.0f) << "darting at its flee speed";
    Vec3 facing = fish->Rotation() * Vec3(0, 0, 1);
    EXPECT_GT(glm::dot(glm::normalize(Vec3(2, 0, -3)), facing), 0.999f) << "straight away from the boat";

    // Its flee over, it rests: brought back close, it stays to be netted.
    t.fx.Run(2.1);
    ASSERT_FALSE(t.Move(fish).fleeing);
    t.MoveTo(fish, player + Vec3(2, 0, -3));
    EXPECT_FALSE(t.Move(fish).fleeing);
    t.fx.Run(2.0);
    t.MoveTo(fish, player + Vec3(2, 0, -3));
    EXPECT_TRUE(t.Move(fish).fleeing) << "rested, it darts again";

    // On foot nobody is chasing it.
    Rare ashore;
    ashore.Launch();
    SceneObject* calm = ashore.AddRare(player + Vec3(2, 0, -3));
    ashore.fx.Step(2);
    EXPECT_FALSE(ashore.Move(calm).fleeing);
}

// The first catch of a species, and the first of its rare form, each say "New!" once.
TEST(RareFish, TheFirstCatchOfEachFormSaysNewOnce) {
    Rare t;
    t.Launch();
    t.Aboard(2);
    auto land = [&](SceneObject* fish) {
        t.MoveTo(fish, FishingScene::kInNet);
        t.fx.Run(1.6);
        ASSERT_EQ(fish->Parent(), t.gm->net.Get());
    };
    ASSERT_NO_FATAL_FAILURE(land(t.AddFish(2, FishingScene::kOpenWater)));
    EXPECT_EQ(t.Flourishes(), 1);
    t.fx.Run(2.0);
    EXPECT_EQ(t.Flourishes(), 0) << "a short flourish";
    ASSERT_NO_FATAL_FAILURE(land(t.AddFish(2, FishingScene::kOpenWater)));
    EXPECT_EQ(t.Flourishes(), 0) << "the species is known now";
    ASSERT_NO_FATAL_FAILURE(land(t.AddRare(FishingScene::kOpenWater)));
    EXPECT_EQ(t.Flourishes(), 1) << "its rare form is new";
    EXPECT_EQ(t.LastFlourishPicture(), "Fish6");
    EXPECT_EQ(t.fm->caughtCounts, (std::vector<int>{0, 2}));
    EXPECT_EQ(t.fm->rareCaughtCounts, (std::vector<int>{0, 1}));
}

struct RareField : Rare {
    void Spawn(Vec3 habitat, int most, float respawn) {
        Launch([&](SceneFixture& f) {
            auto* field = f.Get<FishSpawnManager>("/Sea");
            field->gridX = 3;
            field->gridZ = 4;
            field->itemsToPickFromLegend = {f.Find("Rare2")->Self()};
            field->legendsToSpawn = most;
            field->legendRespawnTime = respawn;
            f.Find("/Sea/Habitat")->SetPosition(habitat);
        });
        field = fx.Get<FishSpawnManager>("/Sea");
    }
    std::vector<SceneObject*> RareFish() {
        std::vector<SceneObject*> out;
        for (SceneObject* c : fx.Find("/Sea")->Children())
            if (c->GetComponent<FishStats>() && Stats(c).isRare) out.push_back(c);
        return out;
    }
    FishSpawnManager* field = nullptr;
};

// Rare fish appear only where nobody sees them pop up, never more at once than the design
// allows, and one taken is replaced only after its time.
TEST(RareFish, TheFieldLaysThemOutOfSightUpToItsLimitAndReplacesATakenOneLater) {
    struct Case {
        const char* name;
        Vec3 habitat;
        int most, laid;
    } cases[] = {{"far out at sea", {36, 0, 40}, 2, 2},
                 {"more than the grid's points", {36, 0, 40}, 20, 20},
                 {"none designed", {36, 0, 40}, 0, 0},
                 {"in full view", {-4, 0, 0}, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RareField t;
        t.Spawn(c.habitat, c.most, 5);
        t.fx.Run(1.0);
        std::vector<SceneObject*> rare = t.RareFish();
        ASSERT_EQ(static_cast<int>(rare.size()), c.laid);
        EXPECT_EQ(t.field->WildLegendCount(), c.laid);
        EXPECT_EQ(t.field->totalItemsLegend, c.laid);
        EXPECT_EQ(t.field->WildFishCount(), 12) << "rare fish come on top of the grid's own";
        for (SceneObject* f : rare) {
            EXPECT_FALSE(t.Move(f).Drawn());
            Vec3 grid = (f->Position() - t.field->gridOrigin) / t.field->gridSpacingOffset;
            EXPECT_FLOAT_EQ(grid.x, std::round(grid.x));
            EXPECT_FLOAT_EQ(grid.z, std::round(grid.z));
        }
        if (c.laid != 2) continue;

        // One netted: the sea owes one, for 5 s.
        rare[0]->GetComponent<Collider>()->enabled = false;
        t.fx.Run(4.8);
        EXPECT_EQ(t.field->WildLegendCount(), 1);
        t.fx.Run(0.4);
        EXPECT_EQ(t.field->WildLegendCount(), 2);
        EXPECT_EQ(t.field->totalItemsLegend, 3);
        for (int s = 0; s < 20; ++s) {
            t.fx.Run(1.0);
            ASSERT_LE(t.field->WildLegendCount(), 2);
        }
    }
}

// The rare fish have chances of their own: laying them leaves the game's sequence as it would be
// without them, so they change nothing else of a game.
TEST(RareFish, LayingThemDrawsNothingFromTheGamesChances) {
    auto next = [](int most) {
        RareField t;
        t.Spawn({36, 0, 40}, most, 5);
        t.fx.Run(1.0);
        EXPECT_EQ(t.field->WildLegendCount(), most);
        Random copy = t.fx.GetScene().GetRandom();
        return copy.NextU64();
    };
    EXPECT_EQ(next(0), next(3));
}

// A rare fish design the game could not use is refused at load, naming the field.
TEST(RareFish, DesignsTheGameCannotUseAreRefusedAtLoad) {
    using nlohmann::json;
    std::ifstream in(FixturePath("fishing.json"));
    std::stringstream text;
    text << in.rdbuf();
    const json base = json::parse(text.str(), nullptr, true, true);
    auto fields = [](json& scene, const std::string& object, const std::string& type) -> json& {
        for (json& o : scene["objects"])
            if (o["name"] == object)
                for (json& c : o["components"])
                    if (c["type"] == type) return c["fields"];
        static json none;
        return none;
    };
    const std::string field = "scene 'test.json': /Sea: component FishSpawnManager: field ";
    const std::string tables = "scene 'test.json': /FishManager: component FishManager: field ";
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::string message;
    } cases[] = {
        {"an ordinary fish among the rare ones",
         [&](json& s) { fields(s, "Sea", "FishSpawnManager")["itemsToPickFromLegend"] = {"Fish1"}; },
         field + "itemsToPickFromLegend: entry 0: 'Fish1' has isRare unset; a rare fish template sets it"},
        {"a replacement time below 0",
         [&](json& s) { fields(s, "Sea", "FishSpawnManager")["legendRespawnTime"] = -1; },
         field + "legendRespawnTime: -1.000000; a taken rare fish is replaced after 0 seconds or more"},
        {"a species' rare form of another species",
         [&](json& s) { fields(s, "FishManager", "FishManager")["allRareFishPrefabs"] = {"Rare2"}; },
         tables + "allRareFishPrefabs: entry 0 must name a fish template with isRare set and fishLevel 1"},
        {"a rare fish that sells for less",
         [&](json& s) { fields(s, "FishManager", "FishManager")["rarePriceFactor"] = 0; },
         tables + "rarePriceFactor: 0; a rare fish sells for at least its species' price (1 or more)"},
    };
    for (const Case& c : cases) {
        json scene = base;
        c.edit(scene);
        SceneFixture fx(RegisterGameTypes);
        EXPECT_FALSE(fx.LoadText(scene.dump())) << c.what;
        EXPECT_EQ(fx.Error(), c.message) << c.what;
    }
}

}  // namespace
}  // namespace netful
