/*
 * Pins the order and timing of the calls a Scene makes during Step. Spy and SystemSpy write into
 * one shared list of strings, so comparing it with an expected list checks which calls came and
 * how behaviour and system calls interleave. Where a test clears the list between steps, the next
 * comparison covers only what followed. FrameOnly just counts, for the test of hiding and
 * disabling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Scene.h"

using namespace netful;

namespace {

// Records every callback it gets, with its name.
class Spy : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::string id = "spy";
    void StartUp() override { Put("StartUp"); }
    void FirstFrame() override { Put("FirstFrame"); }
    void PhysicsStep() override { Put("Physics"); }
    void FrameStep() override { Put("Frame"); }
    void LateFrameStep() override { Put("Late"); }
    // The list is set only after AddComponent has returned, so a call that arrives before that is
    // dropped instead of going through a null pointer.
    void Put(const std::string& what) {
        if (log) log->push_back(id + ":" + what);
    }
};

// Only a frame step; the rest must never be called.
class FrameOnly : public Behaviour {
public:
    int frames = 0;
    void FrameStep() override { ++frames; }
};

class SystemSpy : public System {
public:
    std::vector<std::string>* log;
    explicit SystemSpy(std::vector<std::string>* l) : log(l) {}
    void BeginFrame(Scene&) override { log->push_back("sys:Begin"); }
    void FixedStep(Scene&, float) override { log->push_back("sys:Fixed"); }
    void AfterRoutines(Scene&, float) override { log->push_back("sys:Tweens"); }
    void EndFrame(Scene&) override { log->push_back("sys:End"); }
};

}  // namespace

TEST(Frame, RunsCallbacksInFrameOrder) {
    std::vector<std::string> log;
    Scene scene;
    SystemSpy sys(&log);
    scene.AddSystem(&sys);
    auto* spy = scene.CreateObject("A")->AddComponent<Spy>();
    spy->log = &log;
    // Runs StartUp without a frame, so the log of the first Step below begins at FirstFrame.
    scene.AwakePending();
    EXPECT_EQ(log, (std::vector<std::string>{"spy:StartUp"}));
    log.clear();

    // 0.025 s: one physics step of 0.02 s is due.
    scene.Step(0.025f);
    EXPECT_EQ(log, (std::vector<std::string>{"spy:FirstFrame", "sys:Begin", "spy:Physics", "sys:Fixed",
                                             "spy:Frame", "sys:Tweens", "spy:Late", "sys:End"}));
    log.clear();
    // 0.025 + 0.01 = 0.035: no new whole physics step yet.
    scene.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"sys:Begin", "spy:Frame", "sys:Tweens", "spy:Late", "sys:End"}));
}

TEST(Frame, PhysicsStepsCatchUpButAreCapped) {
    Scene scene;
    std::vector<std::string> log;
    auto* spy = scene.CreateObject("A")->AddComponent<Spy>();
    spy->log = &log;
    scene.Step(0.1f);  // five steps due
    EXPECT_EQ(std::count(log.begin(), log.end(), "spy:Physics"), 5);
    log.clear();
    // The expected count is read from the scene, so the test follows a changed cap as long as that
    // stays at or below the fifty steps due.
    scene.Step(1.0f);  // fifty due, capped
    EXPECT_EQ(std::count(log.begin(), log.end(), "spy:Physics"), scene.GetTime().maxPhysicsStepsPerFrame);
    log.clear();
    scene.Step(0.02f);  // the dropped backlog does not come back
    EXPECT_EQ(std::count(log.begin(), log.end(), "spy:Physics"), 1);
}

TEST(Frame, FirstFrameRunsBeforeTheFirstFrameStepOfObjectsCreatedMidFrame) {
    std::vector<std::string> log;
    Scene scene;

    class Maker : public Behaviour {
    public:
        std::vector<std::string>* log;
        bool made = false;
        void FrameStep() override {
            if (made) return;
            made = true;
            auto* s = GetScene().CreateObject("B")->AddComponent<Spy>();
            s->log = log;
            s->id = "b";
        }
    };
    scene.CreateObject("A")->AddComponent<Maker>()->log = &log;
    scene.Step(0.01f);
    // Created during the frame step: nothing of it runs in this frame.
    EXPECT_TRUE(log.empty());
    // The two frames of 0.01 s add up to one physics step of 0.02 s, which is why b:Physics is
    // expected here although this frame alone is too short for one.
    scene.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"b:StartUp", "b:FirstFrame", "b:Physics", "b:Frame", "b:Late"}));
}

TEST(Frame, HiddenObjectsAndDisabledBehavioursGetNoCalls) {
    Scene scene;
    auto* parent = scene.CreateObject("P");
    auto* child = scene.CreateObject("C", parent);
    auto* f = child->AddComponent<FrameOnly>();
    scene.Step(0.01f);
    EXPECT_EQ(f->frames, 1);
    // Only the parent is switched off; the child must go quiet through the hierarchy, with its own
    // setting untouched.
    parent->SetActive(false);
    scene.Step(0.01f);
    EXPECT_EQ(f->frames, 1);
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    f->enabled = false;
    scene.Step(0.01f);
    EXPECT_EQ(f->frames, 1);
    f->enabled = true;
    scene.Step(0.01f);
    EXPECT_EQ(f->frames, 2);
}

TEST(Frame, StartUpWaitsUntilTheObjectIsFirstShown) {
    std::vector<std::string> log;
    Scene scene;
    auto* o = scene.CreateObject("Hidden");
    o->SetActive(false);
    o->AddComponent<Spy>()->log = &log;
    scene.Step(0.01f);
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    // No Step lies between showing the object and this check: StartUp has to run inside SetActive
    // itself, while FirstFrame still waits for a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"spy:StartUp"}));
}

TEST(Frame, GameTimeAdvancesByTheFrameTime) {
    Scene scene;
    for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60);
    // 1/60 has no exact float value, so the sum of sixty frames is compared within a tolerance.
    EXPECT_NEAR(scene.GetTime().time, 1.0, 1e-6);
    EXPECT_EQ(scene.GetTime().frameCount, 60);
}
