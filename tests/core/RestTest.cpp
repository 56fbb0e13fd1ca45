#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Scene.h"

using namespace netful;

namespace {

constexpr float kFrame = 1.0f / 60;

// Logs its steps by name; rests whenever told to, and can run a routine that wakes it later.
class Sleeper : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    bool restNow = false;
    void FrameStep() override {
        log->push_back(Object().name);
        if (restNow) Rest();
    }
    void LateFrameStep() override { log->push_back(Object().name + " late"); }
    void RestFromOutside() { Rest(); }
    Routine WaitThenLog() {
        co_await Wait(0.05f);
        log->push_back(Object().name + " routine");
    }
};

struct RestScene {
    Scene scene;
    std::vector<std::string> log;
    Sleeper* Add(const char* name) {
        auto* s = scene.CreateObject(name)->AddComponent<Sleeper>();
        s->log = &log;
        return s;
    }
    std::vector<std::string> Frame() {
        log.clear();
        scene.Step(kFrame);
        return log;
    }
};

using Log = std::vector<std::string>;

// Takes frame steps only.
class FrameOnly : public Behaviour {
public:
    int* steps = nullptr;
    void FrameStep() override { ++*steps; }
};

TEST(Rest, HiddenObjectsAndClassesThatTakeNoStepLeaveTheStepLists) {
    Scene scene;
    int steps = 0;
    std::vector<SceneObject*> hidden;
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = scene.CreateObject("hidden");
        o->AddComponent<FrameOnly>()->steps = &steps;
        o->SetActive(false);
        hidden.push_back(o);
    }
    scene.CreateObject("shown")->AddComponent<FrameOnly>()->steps = &steps;
    for (int i = 0; i < 3; ++i) scene.Step(kFrame);
    EXPECT_EQ(steps, 3);
    // The shown one found out for its class: the hidden ones, never called, are gone too.
    EXPECT_EQ(scene.StepListed(Behaviour::kLate), 0u);
    EXPECT_EQ(scene.StepListed(Behaviour::kPhysics), 0u);
    // Hidden, they wait outside the frame list too, until shown.
    EXPECT_EQ(scene.StepListed(Behaviour::kFrame), 1u);
    hidden[7]->SetActive(true);
    scene.Step(kFrame);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(scene.StepListed(Behaviour::kFrame), 2u);
    FrameOnly* late = scene.CreateObject("late")->AddComponent<FrameOnly>();
    late->steps = &steps;
    scene.Step(kFrame);
    scene.Step(kFrame);
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(scene.StepListed(Behaviour::kLate), 0u);
}

TEST(Rest, ARestingBehaviourGetsNoStepsUntilWokenAndComesBackInCreationOrder) {
    RestScene s;
    Sleeper* a = s.Add("A");
    Sleeper* b = s.Add("B");
    Sleeper* c = s.Add("C");
    EXPECT_EQ(s.Frame(), (Log{"A", "B", "C", "A late", "B late", "C late"}));
    b->restNow = true;
    // Resting from its own frame step: no call from the next pass on, its late step included.
    EXPECT_EQ(s.Frame(), (Log{"A", "B", "C", "A late", "C late"}));
    EXPECT_EQ(s.Frame(), (Log{"A", "C", "A late", "C late"}));
    a->RestFromOutside();
    c->RestFromOutside();
    EXPECT_EQ(s.Frame(), Log{});
    b->restNow = false;
    c->Wake();
    b->Wake();
    EXPECT_EQ(s.Frame(), (Log{"B", "C", "B late", "C late"}));
    // Rested and woken before the pass came to it: it never left, and is not listed twice.
    b->RestFromOutside();
    b->Wake();
    a->Wake();
    EXPECT_EQ(s.Frame(), (Log{"A", "B", "C", "A late", "B late", "C late"}));
}

// Shows or hides its targets from its frame step, once.
class Shower : public Sleeper {
public:
    std::vector<std::pair<SceneObject*, bool>> show;
    void FrameStep() override {
        Sleeper::FrameStep();
        for (auto [o, on] : show) o->SetActive(on);
        show.clear();
    }
};

TEST(Rest, OneShownDuringAPassIsCalledWhereItStandsInThatPass) {
    RestScene s;
    Sleeper* a = s.Add("A");
    auto* b = s.scene.CreateObject("B")->AddComponent<Shower>();
    b->log = &s.log;
    Sleeper* c = s.Add("C");
    Sleeper* d = s.Add("D");
    s.Add("E");
    s.Frame();
    a->Object().SetActive(false);
    c->Object().SetActive(false);
    d->Object().SetActive(false);
    EXPECT_EQ(s.Frame(), (Log{"B", "E", "B late", "E late"}));
    EXPECT_EQ(s.Frame(), (Log{"B", "E", "B late", "E late"}));
    // Shown behind B: called in this pass, in creation order; A, before B, waits for the next.
    b->show = {{&d->Object(), true}, {&a->Object(), true}, {&c->Object(), true}};
    EXPECT_EQ(s.Frame(), (Log{"B", "C", "D", "E", "A late", "B late", "C late", "D late", "E late"}));
    EXPECT_EQ(s.Frame(), (Log{"A", "B", "C", "D", "E", "A late", "B late", "C late", "D late", "E late"}));
    // Shown and hidden again within the pass: not called.
    c->Object().SetActive(false);
    s.Frame();
    b->show = {{&c->Object(), true}, {&c->Object(), false}};
    EXPECT_EQ(s.Frame(), (Log{"A", "B", "D", "E", "A late", "B late", "D late", "E late"}));
}

TEST(Rest, ItsOwnRoutineOrItsObjectShownAgainWakesIt) {
    RestScene s;
    Sleeper* a = s.Add("A");
    Sleeper* b = s.Add("B");
    s.Frame();
    a->StartRoutine(a->WaitThenLog());
    a->RestFromOutside();
    b->RestFromOutside();
    EXPECT_EQ(s.Frame(), Log{});
    EXPECT_EQ(s.Frame(), Log{});
    // The routine resumes after the frame steps: the behaviour is back from the late steps on.
    EXPECT_EQ(s.Frame(), (Log{"A routine", "A late"}));
    EXPECT_FALSE(a->Resting());
    b->Object().SetActive(false);
    s.Frame();
    b->Object().SetActive(true);
    EXPECT_FALSE(b->Resting());
    EXPECT_EQ(s.Frame(), (Log{"A", "B", "A late", "B late"}));
}

TEST(Rest, AWokenBehaviourDestroyedBeforeItsNextPassIsForgotten) {
    RestScene s;
    Sleeper* a = s.Add("A");
    s.Add("B");
    s.Frame();
    a->RestFromOutside();
    s.Frame();
    a->Wake();
    s.scene.Destroy(&a->Object());
    EXPECT_EQ(s.Frame(), (Log{"B", "B late"}));
    EXPECT_EQ(s.Frame(), (Log{"B", "B late"}));
}

}  // namespace
