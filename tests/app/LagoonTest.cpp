// The reef lagoon, the second map: a scene of its own that loads clean, a step up from the island
// in what things cost and pay, with fish, pictures and names of its own, and every pad on show.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "art/Sprites.h"
#include "engine/runtime/SceneFixture.h"
#include "platform/Render.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "state/SceneRules.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
const char* const kLagoon = NETFUL_ASSETS "/scenes/lagoon.json";

Rules RulesOf(const char* path) {
    SceneFixture fx(RegisterGameTypes);
    EXPECT_TRUE(fx.Load(path)) << fx.Error();
    return ReadRules(fx.GetScene());
}

TEST(Lagoon, LoadsCleanAsTheSecondMap) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(kLagoon)) << fx.Error();
    fx.Run(2);
    EXPECT_TRUE(fx.GetRuntime().GetNotices().Told().empty()) << fx.GetRuntime().GetNotices().Told().front();
    EXPECT_EQ(fx.GetScene().Instance<LevelManager>()->mapID, 1);
    Economy e;
    ASSERT_TRUE(SceneEconomy(fx.GetScene(), e));
    EXPECT_FALSE(e.tanksInTurn);
}

TEST(Lagoon, CostsAndPaysAStepUpFromTheIsland) {
    Rules island = RulesOf(kIsland), lagoon = RulesOf(kLagoon);
    ASSERT_EQ(lagoon.economy.tankPrices.size(), island.economy.tankPrices.size());
    for (size_t t = 0; t < island.economy.tankPrices.size(); ++t)
        EXPECT_GT(lagoon.economy.tankPrices[t], island.economy.tankPrices[t]) << "tank " << t;
    EXPECT_GT(lagoon.economy.landPrice, island.economy.landPrice);
    EXPECT_GT(lagoon.economy.deliveryBoatPrice, island.economy.deliveryBoatPrice);
    EXPECT_GT(lagoon.economy.cashierPrice, island.economy.cashierPrice);
    EXPECT_GT(lagoon.economy.marketPay, island.economy.marketPay);
    EXPECT_GE(lagoon.economy.tankCapacity, island.economy.tankCapacity);
    ASSERT_EQ(lagoon.species.Count(), island.species.Count());
    for (size_t s = 0; s < island.species.Count(); ++s)
        EXPECT_GT(lagoon.species.list[s].price, island.species.list[s].price) << "species " << s;
    // A new game here starts able to buy its first tank, or nothing could be netted.
    EXPECT_GE(lagoon.economy.startCoins, lagoon.economy.tankPrices[0]);
}

TEST(Lagoon, HasFishPicturesAndNamesOfItsOwn) {
    Rules island = RulesOf(kIsland), lagoon = RulesOf(kLagoon);
    std::set<std::string> islandNames, islandSprites;
    for (size_t e = 0; e < island.species.CollectionEntries(); ++e) {
        int s = island.species.CollectionSpecies(e);
        islandNames.insert(island.species.NameOf(s, island.species.CollectionIsRare(e)));
        islandSprites.insert(island.species.SpriteOf(s, island.species.CollectionIsRare(e)));
    }
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(kLagoon)) << fx.Error();
    const RenderAssets& assets = fx.GetScene().Service<RenderAssets>();
    const SpriteSheet sheet;
    std::set<std::string> seen;
    for (size_t e = 0; e < lagoon.species.CollectionEntries(); ++e) {
        int s = lagoon.species.CollectionSpecies(e);
        bool rare = lagoon.species.CollectionIsRare(e);
        ASSERT_TRUE(lagoon.species.HasRare(s)) << "species " << s << " has no rare form";
        std::string name = lagoon.species.NameOf(s, rare), sprite = lagoon.species.SpriteOf(s, rare);
        EXPECT_FALSE(name.empty()) << "entry " << e;
        EXPECT_EQ(islandNames.count(name), 0u) << name << " is an island fish";
        EXPECT_EQ(islandSprites.count(sprite), 0u) << sprite << " is an island picture";
        EXPECT_TRUE(seen.insert(sprite).second) << sprite << " twice";
        Vec2 lo, hi;
        EXPECT_TRUE(sheet.Find(sprite, lo, hi)) << sprite << " is not drawn";
    }
    // The swimming fish wear the reef's models, not the island's.
    for (const char* form : {"Fish1", "Fish2", "Fish3", "Fish4", "Rare1", "Rare2", "Rare3", "Rare4"}) {
        const SceneObject* t = fx.Find(form);
        ASSERT_NE(t, nullptr) << form;
        const auto* mesh = t->GetChild(0)->GetComponent<MeshRenderer>();
        ASSERT_NE(mesh, nullptr) << form;
        ASSERT_EQ(mesh->mesh.rfind("Fish", 0), 0u) << form << " wears " << mesh->mesh;
        EXPECT_GE(std::stoi(mesh->mesh.substr(4)), 9) << form << " wears " << mesh->mesh;
        EXPECT_TRUE(assets.HasMesh(mesh->mesh)) << mesh->mesh;
    }
}

// This map puts no tank on sale by itself: every pad is on show from the start, and the fences
// keep the later ones out of reach until the second tank and the land open them.
TEST(Lagoon, ShowsEveryPadFromTheStartBehindTheFencesThatOpenInTurn) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(kLagoon)) << fx.Error();
    fx.Step();
    LevelManager* lm = fx.GetScene().Instance<LevelManager>();
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    ASSERT_EQ(lm->tankPrefabs.size(), 4u);
    auto padX = [&](size_t t) { return lm->tankPrefabs[t]->GetChild(0)->Position().x; };
    for (size_t t = 0; t < 4; ++t)
        EXPECT_TRUE(lm->tankPrefabs[t]->GetChild(0)->ActiveInHierarchy()) << "tank " << t;
    const float firstFence = gm->landWallV1->Position().x, secondFence = gm->landWallV2->Position().x;
    EXPECT_LT(padX(0), firstFence);
    EXPECT_LT(padX(1), firstFence);
    EXPECT_GT(padX(3), firstFence);
    EXPECT_LT(padX(3), secondFence);
    EXPECT_GT(padX(2), secondFence);
    EXPECT_EQ(gm->expandPrice, RulesOf(kLagoon).economy.landPrice);
}

// A launch shows what the design shows: the third tank is still for sale after a relaunch with the
// land paid, though only paying the land puts it on show on the first map.
TEST(Lagoon, ARelaunchWithTheLandPaidStillSellsTheTankOnIt) {
    SceneFixture fx(RegisterGameTypes);
    for (auto [key, value] : {std::pair<const char*, int>{"playerLevelKey", 2},
                              {"tankStatusKey0", 1},
                              {"tankStatusKey1", 1},
                              {"landExpandStatuskey", 1},
                              {"sessioncountkey", 3},
                              {"tankPriceKey2", 16000},
                              {"tankPriceKey3", 30000}})
        fx.Prefs().SetInt(key, value);
    ASSERT_TRUE(fx.Load(kLagoon)) << fx.Error();
    fx.Run(1);
    LevelManager* lm = fx.GetScene().Instance<LevelManager>();
    EXPECT_TRUE(lm->tankPrefabs[2]->GetChild(0)->ActiveInHierarchy());
    EXPECT_FALSE(fx.GetScene().Instance<GameManager>()->landWallV2->ActiveInHierarchy());
}

}  // namespace
}  // namespace netful
