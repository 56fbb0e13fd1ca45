// The bot plays the whole island headless, by touch alone, with every invariant checked after
// every frame: all four tanks, the new land and a bigger boat, on several seeds and across a
// relaunch in the middle of the game.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "boat/ShipUpgrade.h"
#include "bot/Autoplay.h"
#include "bot/GuidedPlay.h"
#include "engine/runtime/SceneFixture.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "tools/InvariantCheck.h"
#include "tools/RunReport.h"
#include "tools/ShopView.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
// The bot owns the whole island after 14 to 17 game minutes on the seeds we tried; a much slower
// game than this is a fault of the game or of the bot.
constexpr double kWholeIslandWithin = 24 * 60;  // game seconds

struct Progress {
    int tanks = 0;
    bool land = false;
    int boat = 0;
    bool Whole() const { return tanks == 4 && land && boat > 0; }
};

Progress Read(Scene& scene) {
    Progress p;
    ShopView shop = ReadShop(scene);
    p.tanks = shop.TanksBought();
    p.land = scene.Instance<GameManager>()->landExpansionStatus == 1;
    p.boat = scene.Instance<ShipUpgrade>()->curBoatIndex;
    return p;
}

// Runs the bot until `done` holds or `seconds` of game time have passed; every fault is recorded.
bool Play(SceneFixture& fx, TouchBot& bot, InvariantCheck& check, double seconds,
          const std::function<bool()>& done) {
    for (long long frame = 0; frame < static_cast<long long>(seconds * 60); ++frame) {
        if (done()) return true;
        bot.BeforeFrame(fx.GetScene());
        fx.Step();
        check.AfterFrame(fx.GetScene());
    }
    return done();
}

// As Play, across the scenes the game sails between: the app's bot and check start afresh on
// each, as the app's do.
bool PlayOn(SceneFixture& fx, const std::function<std::unique_ptr<TouchBot>()>& makeBot, InvariantCheck& check,
            RunCounter& counter, double seconds, const std::function<bool()>& done) {
    std::unique_ptr<TouchBot> bot = makeBot();
    int switches = fx.GetRuntime().Switch().Switches();
    for (long long frame = 0; frame < static_cast<long long>(seconds * 60); ++frame) {
        if (done()) return true;
        bot->BeforeFrame(fx.GetScene());
        fx.Step();
        if (fx.GetRuntime().Switch().Switches() != switches) {
            switches = fx.GetRuntime().Switch().Switches();
            bot = makeBot();
            check.SceneSwitched(fx.GetScene().GetTime().time);
            counter.SceneSwitched();
        }
        check.AfterFrame(fx.GetScene());
        counter.AfterFrame(fx.GetScene());
    }
    return done();
}

int MapOf(Scene& scene) {
    const LevelManager* lm = scene.Instance<LevelManager>();
    return lm ? lm->mapID : -1;
}

std::string Faults(const InvariantCheck& check) {
    std::string out;
    for (const Violation& v : check.First())
        out += "\n  frame " + std::to_string(v.frame) + " at " + std::to_string(v.time) + " s: " + v.message;
    return out;
}

class WholeIsland : public ::testing::TestWithParam<uint64_t> {};

TEST_P(WholeIsland, TheBotBuysEveryTankTheLandAndABiggerBoatWithNoFault) {
    SceneFixture fx(RegisterGameTypes, GetParam());
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    Autoplay bot(GetParam());
    InvariantCheck check([](const Violation&) {});
    bool whole = Play(fx, bot, check, kWholeIslandWithin, [&] { return Read(fx.GetScene()).Whole(); });
    Progress p = Read(fx.GetScene());
    EXPECT_TRUE(whole) << "after " << fx.GetScene().GetTime().time << " s: " << p.tanks << " tanks, land "
                       << p.land << ", boat " << p.boat << ", doing: " << bot.Doing();
    EXPECT_EQ(check.Count(), 0) << Faults(check);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeIsland, ::testing::Values(1, 2, 3));

// A newcomer who reads only the guidance (where the arrow points, what the line says) is led
// through the whole island in the time a player would give it.
constexpr double kGuidedWithin = 25 * 60;  // game seconds

class GuidedIsland : public ::testing::TestWithParam<uint64_t> {};

TEST_P(GuidedIsland, FollowingOnlyTheGuidanceBuysEveryTankTheLandAndTheBiggerBoat) {
    SceneFixture fx(RegisterGameTypes, GetParam());
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    GuidedPlay bot(GetParam());
    InvariantCheck check([](const Violation&) {});
    bool whole = Play(fx, bot, check, kGuidedWithin, [&] { return Read(fx.GetScene()).Whole(); });
    Progress p = Read(fx.GetScene());
    EXPECT_TRUE(whole) << "after " << fx.GetScene().GetTime().time << " s: " << p.tanks << " tanks, land "
                       << p.land << ", boat " << p.boat << ", step: " << bot.Doing();
    EXPECT_EQ(p.boat, static_cast<int>(fx.GetScene().Instance<ShipUpgrade>()->boatObjects.size()) - 1);
    EXPECT_EQ(check.Count(), 0) << Faults(check);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GuidedIsland, ::testing::Values(1, 2, 3));

// The lagoon, the second map, played alone on a new save: every tank is on show there from the
// start. It takes the guided bot longer than the island, as a step up should, but not forever.
const char* const kLagoon = NETFUL_ASSETS "/scenes/lagoon.json";
constexpr double kLagoonAtLeast = 15 * 60;  // game seconds
constexpr double kLagoonWithin = 28 * 60;   // game seconds

class GuidedLagoon : public ::testing::TestWithParam<uint64_t> {};

TEST_P(GuidedLagoon, FollowingOnlyTheGuidanceOwnsTheLagoonInNoLessThanAQuarterHour) {
    SceneFixture fx(RegisterGameTypes, GetParam());
    ASSERT_TRUE(fx.Load(kLagoon)) << fx.Error();
    GuidedPlay bot(GetParam());
    InvariantCheck check([](const Violation&) {});
    // With every pad on show, a pad pays into the tank on sale whichever pad it is: the layout
    // keeps the player from ever paying on another tank's pad.
    double wrongPad = -1;
    bool whole = Play(fx, bot, check, kLagoonWithin, [&] {
        Scene& scene = fx.GetScene();
        const PlayerCollision* pc = fx.Get<PlayerCollision>("/Player");
        const SceneObject* pad = pc ? pc->padStand.Pad() : nullptr;
        const GameManager* gm = scene.Instance<GameManager>();
        const LevelManager* lm = scene.Instance<LevelManager>();
        // A pad just paid off is hidden with its tank built, while the player still stands there.
        if (pad && pad->tag == "tankSpawnArea" && pad->ActiveInHierarchy() &&
            pc->padStand.stood >= pc->padDwell && wrongPad < 0 &&
            static_cast<size_t>(gm->playerLevel) < lm->tankPrefabs.size() &&
            pad->Parent() != lm->tankPrefabs[static_cast<size_t>(gm->playerLevel)].Get())
            wrongPad = scene.GetTime().time;
        return Read(scene).Whole();
    });
    Progress p = Read(fx.GetScene());
    EXPECT_TRUE(whole) << "after " << fx.GetScene().GetTime().time << " s: " << p.tanks << " tanks, land "
                       << p.land << ", boat " << p.boat << ", step: " << bot.Doing();
    EXPECT_GE(fx.GetScene().GetTime().time, kLagoonAtLeast);
    EXPECT_LT(wrongPad, 0) << "stood paying on another tank's pad at " << wrongPad << " s";
    EXPECT_EQ(check.Count(), 0) << Faults(check);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GuidedLagoon, ::testing::Values(1, 2));

// Long after the island is owned the bot goes on earning, on the island or past it at sea: coins
// are earned in every ten game minutes. On these seeds it once sailed into the station by accident
// and then pushed into the shore beside it on its way home, for hours.
class LongGame : public ::testing::TestWithParam<uint64_t> {};

TEST_P(LongGame, TheBotsCoinsKeepGrowing) {
    constexpr double kWindow = 10 * 60;  // game seconds
    SceneFixture fx(RegisterGameTypes, GetParam());
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    const uint64_t seed = GetParam();
    InvariantCheck check([](const Violation&) {});
    RunCounter counter;
    long long earned = -1;
    for (int window = 1; window <= 4; ++window) {
        PlayOn(fx, [seed] { return std::make_unique<Autoplay>(seed); }, check, counter, kWindow,
               [] { return false; });
        long long now = counter.Tally().coinsEarned;
        EXPECT_GT(now, earned) << "no coins earned between " << (window - 1) * kWindow << " and "
                               << window * kWindow << " s, on map " << MapOf(fx.GetScene());
        earned = now;
    }
    EXPECT_EQ(check.Count(), 0) << Faults(check);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongGame, ::testing::Values(9, 15));

TEST(WholeIslandRelaunch, ARelaunchInTheMiddleContinuesWhereTheGameStopped) {
    SceneFixture fx(RegisterGameTypes, 4);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    InvariantCheck check([](const Violation&) {});
    {
        Autoplay bot(4);
        ASSERT_TRUE(Play(fx, bot, check, kWholeIslandWithin, [&] { return Read(fx.GetScene()).tanks >= 2; }));
    }
    // Somewhere on the way to the third tank: the game is closed and opened again on its save.
    {
        Autoplay bot(4);
        Play(fx, bot, check, 50, [] { return false; });
    }
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    const int level = gm->playerLevel, coins = gm->coinAmount, carried = gm->playerCurrentItem;
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    fx.Step();
    gm = fx.GetScene().Instance<GameManager>();
    EXPECT_EQ(gm->playerLevel, level);
    EXPECT_EQ(gm->coinAmount, coins);
    EXPECT_EQ(gm->playerCurrentItem, carried);
    EXPECT_EQ(Read(fx.GetScene()).tanks, level);

    Autoplay bot(4);
    bool whole = Play(fx, bot, check, kWholeIslandWithin, [&] { return Read(fx.GetScene()).Whole(); });
    Progress p = Read(fx.GetScene());
    EXPECT_TRUE(whole) << p.tanks << " tanks, land " << p.land << ", boat " << p.boat
                       << ", doing: " << bot.Doing();
    EXPECT_EQ(check.Count(), 0) << Faults(check);
}

}  // namespace
}  // namespace netful

namespace netful {
namespace {

// Both islands by the guidance alone, on seeds no other test plays: the island won, the trip over,
// the lagoon won from the island's winnings and the trip home, with every invariant checked all
// the way and the lagoon no quicker than a quarter hour.
class GuidedTrip : public ::testing::TestWithParam<uint64_t> {};

TEST_P(GuidedTrip, WinsTheIslandSailsOverWinsTheLagoonAndSailsHome) {
    constexpr double kWithin = kGuidedWithin + kLagoonWithin;
    SceneFixture fx(RegisterGameTypes, GetParam());
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    const uint64_t seed = GetParam();
    InvariantCheck check([](const Violation&) {});
    RunCounter counter;
    double arrived = -1;
    bool home = PlayOn(fx, [seed] { return std::make_unique<GuidedPlay>(seed); }, check, counter, kWithin, [&] {
        Scene& scene = fx.GetScene();
        if (MapOf(scene) == 1 && arrived < 0) arrived = scene.GetTime().time;
        return arrived >= 0 && MapOf(scene) == 0 && scene.GetTime().frameCount > 0;
    });
    const std::vector<double>& wonAt = counter.Tally().mapWonAt;
    ASSERT_EQ(wonAt.size(), 2u);
    EXPECT_TRUE(home) << "after " << fx.GetScene().GetTime().time << " s on map " << MapOf(fx.GetScene())
                      << ", island won at " << wonAt[0] << ", lagoon at " << wonAt[1];
    EXPECT_GE(wonAt[0], 0) << "the island was won";
    EXPECT_GT(arrived, wonAt[0]) << "sailed over once it was won";
    EXPECT_GE(wonAt[1] - arrived, kLagoonAtLeast) << "the lagoon is a step up, not a quick copy";
    EXPECT_EQ(fx.Prefs().GetInt("mapIDkey", -1), 0);
    EXPECT_EQ(fx.Prefs().GetInt("map1.playerLevelKey", -1), 4) << "the lagoon's own records stay won";
    EXPECT_EQ(check.Count(), 0) << Faults(check);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GuidedTrip, ::testing::Values(31, 37));

}  // namespace
}  // namespace netful
