// The state hash is what tells two builds' games apart: it must see every value that decides what
// happens next, not only the designed ones, and reading it must change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/runtime/SceneFixture.h"
#include "engine/runtime/StateDump.h"
#include "fishing/FishMovement.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "shop/CustomerManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

// Each check builds fresh games from the island scene and compares their dumps as strings. The
// first test makes one small change per case and expects a different dump. The second plays the
// same frames with and without dumping along the way and expects the same end. Both rely on
// separate runs from one scene being repeatable.
const char* const kIsland = NETFUL_ASSETS "/scenes/island.json";

Routine Sleep(float seconds) {
    co_await Wait(seconds);
}

// The island one second in, with `change` applied, dumped.
std::string DumpAfter(const std::function<void(Scene&)>& change) {
    SceneFixture fx(RegisterGameTypes);
    // A failed load is recorded here, since two empty dumps would otherwise compare equal and
    // pass.
    if (!fx.Load(kIsland)) {
        ADD_FAILURE() << fx.Error();
        return {};
    }
    fx.Run(1);
    // No frame is stepped between the change and the dump, so a difference must come from the
    // changed value itself, not from its later effects.
    change(fx.GetScene());
    return DumpState(fx.GetScene());
}

GameManager& Game(Scene& s) {
    return *s.Instance<GameManager>();
}

FishMovement& AFish(Scene& s) {
    return *s.Find("/Sea/Field")->Children().front()->GetComponent<FishMovement>();
}

// Only the duration differs between callers; object, target and end point stay the same, so the
// dumps can differ only through the tween's timing.
void MoveTween(Scene& s, float duration) {
    TweenDesc d;
    d.object = s.Find("/Player");
    d.target = d.object;
    d.to = Vec4(3, 0, 3, 0);
    d.duration = duration;
    s.Service<Tweens>().Add(d);
}

TEST(StateDump, SeesTheValuesThatDecideWhatHappensNext) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> base, changed;
    };
    auto nothing = [](Scene&) {};
    const Case cases[] = {
        {"a count in play", nothing, [](Scene& s) { Game(s).netFishInFlight = 1; }},
        {"the random generator's place", nothing, [](Scene& s) { s.GetRandom().NextU64(); }},
        {"a fish's flight", nothing, [](Scene& s) { AFish(s).fleeing = true; }},
        {"an order waiting for room", nothing,
         [](Scene& s) { s.Instance<CustomerManager>()->waitingOrders.push_back({Vec3(0), 0}); }},
        {"a routine's clock", [](Scene& s) { Game(s).StartRoutine(Sleep(1)); },
         [](Scene& s) { Game(s).StartRoutine(Sleep(2)); }},
        {"a tween's clock", [](Scene& s) { MoveTween(s, 1); }, [](Scene& s) { MoveTween(s, 2); }},
    };
    for (const Case& c : cases) {
        std::string base = DumpAfter(c.base);
        // Without this check, a dump that varied from run to run would satisfy the inequality
        // below for the wrong reason.
        EXPECT_EQ(base, DumpAfter(c.base)) << c.what << ": the same game dumps the same";
        EXPECT_NE(base, DumpAfter(c.changed)) << c.what << " is not in the state dump";
    }
}

TEST(StateDump, ReadingItChangesNothing) {
    auto play = [](bool dumpEveryFrame) {
        SceneFixture fx(RegisterGameTypes);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a lambda that
        // returns a value.
        EXPECT_TRUE(fx.Load(kIsland)) << fx.Error();
        for (int frame = 0; frame < 300; ++frame) {
            fx.Step();
            if (dumpEveryFrame) DumpState(fx.GetScene());
        }
        return DumpState(fx.GetScene());
    };
    EXPECT_EQ(play(true), play(false));
}

}  // namespace
}  // namespace netful
