// The running game goes on in another scene file: the old scene goes whole, the services that
// outlive a scene stay, and a file that does not load leaves the game where it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/present/DrawList.h"
#include "engine/runtime/SceneFixture.h"
#include "engine/runtime/StateDump.h"
#include "engine/tween/TweenEngine.h"
#include "platform/Behaviour.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/SceneSwitch.h"
#include "platform/Tween.h"

namespace netful {
namespace {

int gLateAfterAsking = 0;  // late steps run by a wanderer after its request

// Lives as a game's manager does: published, a routine and a looping tween running, and at
// `after` seconds of game time it asks to go on in `next`.
class Wanderer : public Behaviour {
public:
    std::string next;  // scene file, beside this one; empty: stays
    float after = 0;   // seconds of game time
    bool asked = false;
    int paces = 0;

    ~Wanderer() override { GetScene().Unpublish(this); }
    void Reflect(Fields& f) override {
        f("next", next);
        f("after", after);
    }
    void ReflectState(Fields& f) override { f("paces", paces); }
    void StartUp() override { GetScene().Publish(this); }
    void FirstFrame() override {
        StartRoutine(Pace());
        TweensOf(*this).Move(Object(), {0, 0, 5}, 2).SetLoops(-1, LoopType::Yoyo);
    }
    void FrameStep() override {
        if (asked || next.empty() || GameTime().time < after) return;
        asked = true;
        GetScene().Service<SceneSwitch>().Request(next);
    }
    void LateFrameStep() override {
        if (asked) ++gLateAfterAsking;
    }

private:
    Routine Pace() {
        for (;;) {
            ++paces;
            co_await Wait(0.25f);
        }
    }
};

void RegisterWanderer(TypeRegistry& r) {
    r.Add<Wanderer>("Wanderer");
}

std::string Fixture(const char* name) {
    return FixturePath(std::string("switch/") + name);
}

// What a scene holds and runs, to tell one scene's things from another's.
struct Counts {
    size_t objects, routines, tweens, colliders, drawn;
    const Wanderer* published;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(Scene& scene) {
    size_t colliders = 0;
    ComponentList<Collider> list = scene.ComponentsOf<Collider>();
    for (size_t i = 0; i < list.size(); ++i) colliders += list[i] != nullptr;
    return {scene.ObjectCount(),
            scene.Routines().LiveCount(),
            dynamic_cast<TweenEngine&>(scene.Service<Tweens>()).ActiveCount(),
            colliders,
            present::DrawItems(scene).size(),
            scene.Instance<Wanderer>()};
}

// Handles to every object and component of a scene: they must all read empty once it is gone.
std::vector<Handle<Living>> Everything(Scene& scene) {
    std::vector<Handle<Living>> all;
    std::vector<SceneObject*> todo(scene.Roots().begin(), scene.Roots().end());
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        all.emplace_back(o);
        for (auto& c : o->Components()) all.emplace_back(c.get());
        todo.insert(todo.end(), o->Children().begin(), o->Children().end());
    }
    return all;
}

TEST(SceneSwitch, TheOldSceneGoesWholeAndTheNewRunsAsIfLoadedFresh) {
    SceneFixture fx(RegisterWanderer);
    ASSERT_TRUE(fx.Load(Fixture("harbour.json"))) << fx.Error();
    fx.Run(0.5);
    Scene* harbour = &fx.GetScene();
    Input* input = harbour->TryService<Input>();
    std::vector<Handle<Living>> old = Everything(*harbour);
    ASSERT_GT(old.size(), 8u);
    ASSERT_GT(harbour->Routines().LiveCount(), 0u);
    fx.Prefs().SetInt("kept", 7);

    // The wanderer asks at 1 s; the request waits for the frame to end.
    for (int i = 0; i < 200 && fx.GetRuntime().Switch().Switches() == 0; ++i) fx.Step();
    ASSERT_EQ(fx.GetRuntime().Switch().Switches(), 1);
    EXPECT_NE(&fx.GetScene(), harbour);
    for (const Handle<Living>& h : old) EXPECT_FALSE(h) << "something of the old scene is still alive";

    // The reef, after the switch and one more second, holds just what a fresh reef does.
    fx.Run(1);
    SceneFixture fresh(RegisterWanderer);
    ASSERT_TRUE(fresh.Load(Fixture("reef.json"))) << fresh.Error();
    fresh.Run(1);
    Counts reef = CountsOf(fx.GetScene()), freshReef = CountsOf(fresh.GetScene());
    EXPECT_EQ(reef.objects, freshReef.objects);
    EXPECT_EQ(reef.routines, freshReef.routines);
    EXPECT_EQ(reef.tweens, freshReef.tweens);
    EXPECT_EQ(reef.colliders, 0u);
    EXPECT_EQ(reef.drawn, freshReef.drawn);
    ASSERT_NE(reef.published, nullptr);
    EXPECT_EQ(&reef.published->GetScene(), &fx.GetScene());

    // What outlives a scene: the store, the input, and game time, which goes on.
    EXPECT_EQ(fx.GetScene().TryService<Input>(), input);
    EXPECT_EQ(fx.Prefs().GetInt("kept", 0), 7);
    EXPECT_NEAR(fx.GetScene().GetTime().time, 2.0, 0.02);
    EXPECT_EQ(fx.GetRuntime().ScenePath(), Fixture("reef.json"));
}

TEST(SceneSwitch, IsCarriedOutBetweenFramesNeverInOne) {
    SceneFixture fx(RegisterWanderer);
    ASSERT_TRUE(fx.Load(Fixture("harbour.json"))) << fx.Error();
    gLateAfterAsking = 0;
    for (int i = 0; i < 200 && fx.GetRuntime().Switch().Switches() == 0; ++i) fx.Step();
    ASSERT_EQ(fx.GetRuntime().Switch().Switches(), 1);
    // The harbour played the frame of its request to the end, and no frame after it.
    EXPECT_EQ(gLateAfterAsking, 1);
    EXPECT_FALSE(fx.GetRuntime().Switch().Pending());
    EXPECT_TRUE(fx.GetScene().Instance<Wanderer>()->next.empty());
}

TEST(SceneSwitch, AFileThatDoesNotLoadIsRefusedAndTheGameStaysLosingNothing) {
    // One game asks for the wreck and one asks for nothing: they must go on the same.
    SceneFixture asked(RegisterWanderer), quiet(RegisterWanderer);
    ASSERT_TRUE(asked.Load(Fixture("harbour.json"))) << asked.Error();
    ASSERT_TRUE(quiet.Load(Fixture("harbour.json"))) << quiet.Error();
    asked.Get<Wanderer>("/Wanderer")->next = "wreck.json";
    quiet.Get<Wanderer>("/Wanderer")->next.clear();
    asked.Prefs().SetInt("coins", 120);
    quiet.Prefs().SetInt("coins", 120);
    Scene* harbour = &asked.GetScene();
    asked.Run(1.5);
    quiet.Run(1.5);

    EXPECT_EQ(&asked.GetScene(), harbour);
    ASSERT_TRUE(asked.Get<Wanderer>("/Wanderer")->asked);
    const std::string& why = asked.GetRuntime().Switch().LastRefusal();
    EXPECT_NE(why.find("wreck.json"), std::string::npos) << why;
    EXPECT_NE(why.find("/Deck/Wanderer"), std::string::npos) << why;
    EXPECT_NE(why.find("after"), std::string::npos) << why;
    const std::vector<std::string>& told = asked.GetRuntime().GetNotices().Told();
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find("stays on"), std::string::npos) << told.back();
    EXPECT_EQ(asked.GetRuntime().Switch().Switches(), 0);

    // Nothing of the game was lost or moved: the store, the scene's state, what it runs.
    EXPECT_EQ(asked.Prefs().GetInt("coins", 0), 120);
    Counts stayed = CountsOf(asked.GetScene()), never = CountsOf(quiet.GetScene());
    EXPECT_EQ(stayed.published, asked.Get<Wanderer>("/Wanderer"));
    stayed.published = never.published = nullptr;
    EXPECT_EQ(stayed, never);
    asked.Run(1);
    quiet.Run(1);
    std::string a = DumpState(asked.GetScene()), q = DumpState(quiet.GetScene());
    // The wanderer's own field says it asked; everything else reads the same.
    a.replace(a.find("next=\"wreck.json\""), 17, "next=\"\"");
    EXPECT_EQ(a, q);
}

TEST(SceneSwitch, AMissingFileIsRefusedByName) {
    SceneFixture fx(RegisterWanderer);
    ASSERT_TRUE(fx.Load(Fixture("harbour.json"))) << fx.Error();
    fx.Step();
    SceneLoadResult r = fx.GetRuntime().SwitchTo(Fixture("nowhere.json"));
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.Message().find("nowhere.json"), std::string::npos) << r.Message();
    EXPECT_NE(fx.Find("/Buoy"), nullptr);
    fx.Step();
    EXPECT_EQ(fx.GetRuntime().ScenePath(), Fixture("harbour.json"));
}

}  // namespace
}  // namespace netful
