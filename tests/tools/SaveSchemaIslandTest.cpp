// The save schema against the game as it plays: every key the island stores is one of the
// schema's, the behaviours store under the schema's texts, an old save is read as the schema
// reads it, and the rules read from the island are its designed ones.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boat/ShipUpgrade.h"
#include "bot/Autoplay.h"
#include "engine/runtime/SceneFixture.h"
#include "presentation/SoundManager.h"
#include "rules/EconomyReader.h"
#include "rules/SaveSchema.h"
#include "shop/Cashier.h"
#include "shop/DeliveryBoat.h"
#include "shop/TimeAway.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "state/SceneRules.h"

namespace netful {
namespace {

// Plays, loads and reads the shipped island to hold three things together: the keys its behaviours
// store, the schema that describes them, and the rules taken from the scene. One test looks at the
// store after a long bot game, one compares key texts field by field, one sends an old save
// through a launch, and the last compares the scene's rules with a fixture and a table. Stored
// values are put in before the first frame, since the launch restores from them.
const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

TEST(SaveSchema, EveryKeyTheIslandStoresInAGameIsTheSchemas) {
    SceneFixture fx(RegisterGameTypes, 2);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    Autoplay bot(2);
    // Long enough to buy tanks, catch, stock, sell to customers and at the market.
    for (int frame = 0; frame < 6 * 60 * 60; ++frame) {
        // The bot acts before the step, so its input belongs to the frame about to run; 6 * 60 *
        // 60 makes 21600 frames.
        bot.BeforeFrame(fx.GetScene());
        fx.Step();
    }
    // The list below requires soundOffKey and vibrationOffKey, so both settings are switched off
    // here, with one more frame after them.
    SoundManager* sm = fx.GetScene().Instance<SoundManager>();
    ASSERT_NE(sm, nullptr);
    sm->SetSoundOn(false);
    sm->SetVibrationOn(false);
    fx.Step();
    // A bot that got stuck early would store few keys, and the schema check would then pass while
    // proving little.
    ASSERT_GE(fx.GetScene().Instance<GameManager>()->playerLevel, 2) << "the game should have got somewhere";
    std::vector<std::string> bases;
    for (const auto& [key, value] : fx.Prefs().Values()) {
        // A numbered key such as tankStatusKey0 leads to the entry whose text is tankStatusKey, so
        // bases holds texts without their index and may repeat them.
        const SaveKey* entry = SchemaKeyOf(key);
        EXPECT_NE(entry, nullptr) << key << " is stored but not in the schema";
        if (entry) bases.push_back(entry->key);
    }
    // The opposite direction: these keys must really have turned up, or the loop above never
    // tested them. Keys a game need not reach, such as those of the delivery boat and the cashier,
    // are left out.
    for (const char* key : {"playerLevelKey", "coinAmountKey", "playerCurrentItemkey", "sessioncountkey",
                            "tankStatusKey", "tankPriceKey", "playerFishCountsKey", "tankFishCountsKey",
                            "caughtCountsKey", "soldCountsKey", "soundOffKey", "vibrationOffKey"})
        EXPECT_NE(std::find(bases.begin(), bases.end(), key), bases.end()) << key << " was never stored";
}

TEST(SaveSchema, TheBehavioursStoreUnderTheSchemasKeyTexts) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    Scene& scene = fx.GetScene();
    const GameManager& gm = *scene.Instance<GameManager>();
    const LevelManager& lm = *scene.Instance<LevelManager>();
    const FishManager& fm = *scene.Instance<FishManager>();
    const DeliveryBoat& boat = *scene.Instance<DeliveryBoat>();
    const ShipUpgrade& station = *scene.Instance<ShipUpgrade>();
    const SoundManager& sm = *scene.Instance<SoundManager>();
    const Cashier& cashier = *scene.Instance<Cashier>();
    const TimeAway& away = *scene.Instance<TimeAway>();
    // Each schema entry stands beside the field its behaviour builds keys from. A text changed on
    // one side alone would make the schema look for a value where the game does not store it.
    const std::pair<const SaveKey*, std::string> pairs[] = {
        {&kLevelKey, gm.playerLevelKey},
        {&kCoinsKey, gm.coinAmountKey},
        {&kCarriedKey, gm.playerCurrentItemkey},
        {&kLandBoughtKey, gm.landExpansionStatusKey},
        {&kLandPriceKey, gm.expandPriceKey},
        {&kLaunchesKey, lm.sessionCountkey},
        {&kBoatKey, station.boatIndexKey},
        {&kDeliveryPriceKey, boat.priceKey},
        {&kDeliveryBoughtKey, boat.boughtKey},
        {&kSoundOffKey, sm.soundOffKey},
        {&kVibrationOffKey, sm.vibrationOffKey},
        {&kTankBoughtKey, lm.tankStatusKey},
        {&kTankPriceKey, lm.tankPriceKey},
        {&kSpeciesCarriedKey, fm.playerFishCountsKey},
        {&kRareCarriedKey, fm.playerRareFishCountsKey},
        {&kTankFishKey, fm.tankFishCountsKey},
        {&kTankRareKey, fm.tankRareFishCountsKey},
        {&kCaughtKey, fm.caughtCountsKey},
        {&kRareCaughtKey, fm.rareCaughtCountsKey},
        {&kSoldKey, fm.soldCountsKey},
        {&kRareSoldKey, fm.rareSoldCountsKey},
        {&kCargoKey, boat.cargoKey},
        {&kAshoreKey, boat.ashoreKey},
        {&kCashierHiredKey, cashier.hiredKey},
        {&kCashierPriceKey, cashier.priceKey},
        {&kLastSeenKey, away.lastSeenTimeKey},
        {&kMapKey, lm.mapIDkey},
    };
    // A key added to the schema without a pair here changes the size and fails, so a new entry
    // cannot go uncompared.
    ASSERT_EQ(std::size(pairs), SaveSchema().size());
    for (const auto& [entry, stored] : pairs) EXPECT_EQ(stored, entry->key);
}

// A save from an earlier game, every value one play could leave: the launch restores each value
// as the schema reads it, and rewrites none of them.
TEST(SaveSchema, AnOldSaveLoadsUnchanged) {
    // The values agree with each other, which keeps the launch from repairing them: level 2
    // matches two tanks with status 1, and the 3 carried are 1 + 2 by species. Keys such as
    // boatIndexKey are absent on purpose as far as the lookup below goes: they take the schema's
    // value for a missing key.
    const std::map<std::string, int> old{
        {"playerLevelKey", 2},         {"coinAmountKey", 480},
        {"playerCurrentItemkey", 3},   {"sessioncountkey", 6},
        {"expandPriceKey", 2500},      {"tankStatusKey0", 1},
        {"tankStatusKey1", 1},         {"tankStatusKey2", 0},
        {"tankStatusKey3", 0},         {"tankPriceKey0", 0},
        {"tankPriceKey1", 0},          {"tankPriceKey2", 7000},
        {"tankPriceKey3", 15000},      {"playerFishCountsKey0", 1},
        {"playerFishCountsKey1", 2},   {"playerRareFishCountsKey1", 1},
        {"tankFishCountsKey0", 3},     {"tankFishCountsKey1", 2},
        {"tankRareFishCountsKey0", 1}, {"caughtCountsKey0", 12},
        {"caughtCountsKey1", 5},       {"rareCaughtCountsKey1", 1},
        {"soldCountsKey0", 8},         {"rareSoldCountsKey0", 1},
    };
    SceneFixture fx(RegisterGameTypes);
    for (const auto& [key, value] : old) fx.Prefs().SetInt(key, value);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Run(0.5);
    Scene& scene = fx.GetScene();
    const Rules rules = DesignRules(scene);
    // The expected state is read from the map and not from the preferences, so anything the launch
    // writes cannot slip into both sides of the comparison.
    GameState expected = StateFromSave(
        [&](const std::string& key, int absent) {
            auto it = old.find(key);
            return it == old.end() ? absent : it->second;
        },
        rules);
    // The stored 6 becomes 7, which is also why sessioncountkey is skipped in the loop below.
    expected.launches += 1;  // this launch
    EXPECT_EQ(ReadGameState(scene), expected);
    for (const auto& [key, value] : old)
        if (key != "sessioncountkey") {
            // Several stored values are 0, so the fallback is -999: a key that vanished fails
            // instead of passing for a 0.
            EXPECT_EQ(fx.Prefs().GetInt(key, -999), value) << key;
        }
}

TEST(SceneRules, TheIslandsRulesAreItsDesign) {
    SceneFixture fx(RegisterGameTypes);
    fx.Prefs().SetInt("boatIndexKey", 2);  // a launch that restores a bigger boat and a paid price
    fx.Prefs().SetInt("sessioncountkey", 3);
    // The rules must still give the design price after the launch, not the 40 left to pay; the
    // half second below lets the launch take up the stored values before the rules are read.
    fx.Prefs().SetInt("tankPriceKey0", 40);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Run(0.5);
    Rules rules = DesignRules(fx.GetScene());
    std::ifstream in(NETFUL_FIXTURES "/economy.json");
    Economy economy;
    std::string error;
    ASSERT_TRUE(
        ReadEconomy({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, economy, error))
        << error;
    EXPECT_EQ(rules.economy, economy);
    // Must stop the test on failure, because the loop below indexes the list up to 3.
    ASSERT_EQ(rules.species.Count(), 4u);
    const struct {
        int level, price;
        const char *name, *sprite, *material, *form, *rareName, *rareSprite, *rareForm;
    } kSpecies[] = {
        {1, 75, "Sunny", "Fish1", "Fish1Still", "Fish1", "Sunburst", "Fish5", "Rare1"},
        {2, 150, "Bluefin", "Fish2", "Fish2Still", "Fish2", "Goldfin", "Fish6", "Rare2"},
        {3, 300, "Orchid", "Fish3", "Fish3Still", "Fish3", "Gilded Orchid", "Fish7", "Rare3"},
        {4, 600, "Goldie", "Fish4", "Fish4Still", "Fish4", "Crown Goldie", "Fish8", "Rare4"},
    };
    for (size_t s = 0; s < 4; ++s) {
        const auto& want = kSpecies[s];
        // Compares whole species, so a change in any compared field shows up; the flag that is
        // true for all four is written here and not in the table.
        EXPECT_EQ(rules.species.list[s],
                  (Species{want.level, want.price, want.name, want.sprite, want.material, want.form, true,
                           RareForm{want.rareName, want.rareSprite, want.rareForm}}))
            << s;
    }
}

}  // namespace
}  // namespace netful
