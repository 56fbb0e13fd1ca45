// The game goes from the island to the lagoon and back while it runs: each scene switched to plays
// exactly as that scene launched on the same save at that game time would, and nothing of the
// scene left lives on.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/present/DrawList.h"
#include "engine/runtime/SceneFixture.h"
#include "engine/runtime/StateDump.h"
#include "engine/tween/TweenEngine.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";
const char* const kLagoon = NETFUL_ASSETS "/scenes/lagoon.json";

// Each line that differs between two states, as a pair.
std::vector<std::pair<std::string, std::string>> Differences(const std::string& a, const std::string& b) {
    auto lines = [](const std::string& s) {
        std::vector<std::string> out;
        std::istringstream in(s);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    std::vector<std::string> la = lines(a), lb = lines(b);
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        std::string x = i < la.size() ? la[i] : "", y = i < lb.size() ? lb[i] : "";
        if (x != y) out.emplace_back(x, y);
    }
    return out;
}

// `path` launched on a copy of `save` at the game time `at` the trip reached, then run `seconds`.
std::string LaunchedOn(const char* path, const MemoryPreferences& save, const Time& at, double seconds) {
    SceneFixture fx(RegisterGameTypes);
    for (const auto& [key, value] : save.Values()) fx.Prefs().SetInt(key, value);
    EXPECT_TRUE(fx.Load(path)) << fx.Error();
    fx.GetScene().GetTime().time = at.time;
    fx.GetScene().GetTime().frameCount = at.frameCount;
    fx.Run(seconds);
    return DumpState(fx.GetScene());
}

struct Held {
    size_t objects, routines, tweens, drawn;
    bool operator==(const Held&) const = default;
};

Held HeldBy(Scene& scene) {
    return {scene.ObjectCount(), scene.Routines().LiveCount(),
            dynamic_cast<TweenEngine&>(scene.Service<Tweens>()).ActiveCount(),
            present::DrawItems(scene).size()};
}

TEST(SceneTrip, IslandToLagoonAndBackPlaysEachAsLaunchedOnTheSameSave) {
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Prefs().SetInt("coinAmountKey", 640);
    fx.Run(3);
    Scene* island = &fx.GetScene();
    ASSERT_GT(HeldBy(*island).routines + HeldBy(*island).tweens, 0u);
    Handle<GameManager> islandManager = island->Instance<GameManager>();

    MemoryPreferences leftIsland = fx.Prefs();
    const Time leftAt = fx.GetScene().GetTime();
    ASSERT_TRUE(fx.GetRuntime().SwitchTo(kLagoon).Ok());
    EXPECT_FALSE(islandManager) << "the island's manager lives on";
    fx.Run(4);
    // Everything the lagoon holds and runs is its own, as when it is launched on that save.
    EXPECT_EQ(DumpState(fx.GetScene()), LaunchedOn(kLagoon, leftIsland, leftAt, 4));
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(&gm->GetScene(), &fx.GetScene());
    EXPECT_EQ(gm->coinAmount, 640);  // one wallet

    const MemoryPreferences leftLagoon = fx.Prefs();
    const Time backAt = fx.GetScene().GetTime();
    ASSERT_TRUE(fx.GetRuntime().SwitchTo(kIsland).Ok());
    fx.Run(3);
    EXPECT_EQ(DumpState(fx.GetScene()), LaunchedOn(kIsland, leftLagoon, backAt, 3));
    EXPECT_NEAR(fx.GetScene().GetTime().time, 10, 0.02);

    // What the trip changed: the launches it counted, the map the player is on (the island again)
    // and the lagoon's own records behind its prefix; nothing of the island's.
    MemoryPreferences save = fx.Prefs();
    EXPECT_EQ(save.GetInt("sessioncountkey", 0), leftIsland.GetInt("sessioncountkey", 0) + 2);
    EXPECT_EQ(save.GetInt("mapIDkey", -1), 0);
    auto islandOwn = [](const MemoryPreferences& p) {
        std::map<std::string, int> out;
        for (const auto& kv : p.Values()) {
            std::string key(kv.first);
            if (key.rfind("map1.", 0) != 0 && key != "mapIDkey" && key != "sessioncountkey") out[key] = kv.second;
        }
        return out;
    };
    EXPECT_EQ(islandOwn(save), islandOwn(leftIsland));
    bool lagoonKept = false;
    for (const auto& kv : save.Values()) lagoonKept = lagoonKept || std::string(kv.first).rfind("map1.", 0) == 0;
    EXPECT_TRUE(lagoonKept) << "the lagoon keeps its own records";
    auto diff = Differences(LaunchedOn(kIsland, leftIsland, backAt, 3), DumpState(fx.GetScene()));
    for (const auto& [was, is] : diff) EXPECT_EQ(was.rfind("  LevelManager:", 0), 0u) << was << "\n" << is;
}

// A player long at play sails to the lagoon for the first time: it has no records yet, and none is
// lost, so nothing is repaired or said; its prices are written, and the next visit finds them.
TEST(SceneTrip, TheFirstVisitBySeaRepairsNothing) {
    SceneFixture fx(RegisterGameTypes);
    fx.Prefs().SetInt("sessioncountkey", 9);
    for (int t = 0; t < 4; ++t) fx.Prefs().SetInt("tankPriceKey" + std::to_string(t), 1000 + t);
    ASSERT_TRUE(fx.Load(kIsland)) << fx.Error();
    fx.Run(1);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        const size_t told = fx.GetRuntime().GetNotices().Told().size();
        ASSERT_TRUE(fx.GetRuntime().SwitchTo(kLagoon).Ok());
        fx.Run(1);
        const std::vector<std::string>& now = fx.GetRuntime().GetNotices().Told();
        for (size_t i = told; i < now.size(); ++i) EXPECT_EQ(now[i].find("repaired"), std::string::npos) << now[i];
        EXPECT_EQ(fx.Prefs().GetInt("map1.tankPriceKey1", -1), 5000);
        EXPECT_EQ(fx.Prefs().GetInt("tankPriceKey1", -1), 1001) << "the island's own are the island's";
        ASSERT_TRUE(fx.GetRuntime().SwitchTo(kIsland).Ok());
        fx.Run(1);
    }
}

TEST(SceneTrip, ABrokenLagoonLeavesTheIslandPlayingAsIfNeverAsked) {
    SceneFixture asked(RegisterGameTypes), quiet(RegisterGameTypes);
    ASSERT_TRUE(asked.Load(kIsland)) << asked.Error();
    ASSERT_TRUE(quiet.Load(kIsland)) << quiet.Error();
    asked.Run(2);
    quiet.Run(2);
    Held before = HeldBy(asked.GetScene());
    SceneLoadResult r = asked.GetRuntime().SwitchTo(NETFUL_FIXTURES "/broken.json");
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.Message().find("broken.json"), std::string::npos) << r.Message();
    EXPECT_NE(r.Message().find("/Shop/Tank3"), std::string::npos) << r.Message();
    EXPECT_EQ(HeldBy(asked.GetScene()), before);
    asked.Run(2);
    quiet.Run(2);
    EXPECT_EQ(DumpState(asked.GetScene()), DumpState(quiet.GetScene()));
    EXPECT_EQ(asked.Prefs().Values(), quiet.Prefs().Values());
}

}  // namespace
}  // namespace netful
