// The example of driving the engine from a test: load a fixture scene, step simulated seconds,
// and read what a spy behaviour saw, what it stored and what it played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/SceneFixture.h"
#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"

using namespace netful;

namespace {

class Spy : public Behaviour {
public:
    std::string greeting;         // design field
    Handle<SceneObject> visitor;  // design field
    std::vector<std::string> log;

    void Reflect(Fields& f) override {
        f("greeting", greeting);
        f("visitor", visitor);
    }
    void StartUp() override { log.push_back("StartUp " + greeting); }
    void FirstFrame() override {
        log.push_back("FirstFrame");
        Preferences& prefs = GetScene().Service<Preferences>();
        prefs.SetInt("visits", prefs.GetInt("visits") + 1);
        Object().GetComponent<AudioSource>()->PlayOneShot("chime");
        StartRoutine(TickRoutine());
    }
    void OnTriggerEnter(Collider& other) override { log.push_back("Enter " + other.Object().name); }

    Routine TickRoutine() {
        while (true) {
            co_await Wait(1.0f);
            log.push_back("Tick");
        }
    }
};

void RegisterSpy(TypeRegistry& registry) {
    registry.Add<Spy>("Spy");
}

}  // namespace

TEST(Hello, SpySeesItsCallsRoutineTicksAndAVisitorWalkingIn) {
    SceneFixture fx(RegisterSpy);
    ASSERT_TRUE(fx.Load(FixturePath("spy.json"))) << fx.Error();
    fx.GetScene().Service<Audio>().Clips().Generate("chime", 0.1f, [](float) { return 0.0f; });
    Spy* spy = fx.Get<Spy>("/Spy");
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->visitor.Get(), fx.Find("/Visitor"));
    EXPECT_EQ(spy->log, (std::vector<std::string>{"StartUp hello"}));  // start-up runs as the scene loads

    fx.Run(2.5);  // 150 frames of 1/60 s
    fx.Find("/Visitor")->SetPosition({0.5f, 0, 0});
    fx.Step(2);  // a physics step (every 0.02 s) falls within two frames
    EXPECT_EQ(spy->log,
              (std::vector<std::string>{"StartUp hello", "FirstFrame", "Tick", "Tick", "Enter Visitor"}));

    EXPECT_EQ(fx.Prefs().GetInt("visits"), 1);
    EXPECT_EQ(fx.Prefs().FramesEnded(), 152);  // every frame's sets were made durable at its end
    ASSERT_EQ(fx.Audio().Log().size(), 1u);
    EXPECT_EQ(fx.Audio().Log()[0].clip, "chime");
    EXPECT_TRUE(fx.Audio().Log()[0].found);
}

TEST(Hello, RestartKeepsTheStoreAndBuildsTheSceneAfresh) {
    SceneFixture fx(RegisterSpy);
    auto addChime = [&] {
        fx.GetScene().Service<Audio>().Clips().Generate("chime", 0.1f, [](float) { return 0.0f; });
    };
    ASSERT_TRUE(fx.Load(FixturePath("spy.json"))) << fx.Error();
    addChime();
    fx.Step();
    ASSERT_TRUE(fx.Restart()) << fx.Error();
    addChime();  // clips belong to the scene
    EXPECT_EQ(fx.GetScene().GetTime().frameCount, 0);
    fx.Step();
    EXPECT_EQ(fx.Get<Spy>("/Spy")->log, (std::vector<std::string>{"StartUp hello", "FirstFrame"}));
    EXPECT_EQ(fx.Prefs().GetInt("visits"), 2);
}
