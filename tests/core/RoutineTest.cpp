#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "platform/Behaviour.h"
#include "platform/Scene.h"

using namespace netful;

namespace {

// Gives a counter back when it goes out of scope, like a limiter slot.
struct Guard {
    int* counter;
    explicit Guard(int* c) : counter(c) { ++*counter; }
    ~Guard() { --*counter; }
};

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    int held = 0;

    Routine Steps() {
        log.push_back("a");
        co_await Wait(0.5f);
        log.push_back("b");
        co_await Wait(0.5f);
        log.push_back("c");
    }
    Routine Held() {
        Guard g(&held);
        co_await Wait(10.0f);
        log.push_back("never");
    }
    Routine NextFrame() {
        log.push_back("x");
        co_await Wait(0);
        log.push_back("y");
    }
    Routine StopsItself() {
        log.push_back("s");
        co_await Wait(0.1f);
        StopAllRoutines();
        log.push_back("after-stop");
        co_await Wait(0.1f);
        log.push_back("never");
    }
};

struct RoutineFixture : ::testing::Test {
    Scene scene;
    Runner* r = scene.CreateObject("R")->AddComponent<Runner>();
    void Seconds(float s) {
        int frames = static_cast<int>(s * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Step(1.0f / 60);
    }
};

}  // namespace

TEST_F(RoutineFixture, FirstStepRunsInsideStartAndWaitsCountGameTime) {
    r->StartRoutine(r->Steps());
    EXPECT_EQ(r->log, (std::vector<std::string>{"a"}));
    Seconds(0.5f - 1.0f / 60);
    EXPECT_EQ(r->log.size(), 1u);
    Seconds(1.0f / 60);  // exactly 0.5 s: the 30th frame
    EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b"}));
    Seconds(0.5f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(scene.Routines().LiveCount(), 0u);
}

TEST_F(RoutineFixture, ZeroWaitResumesInTheNextFrame) {
    scene.Step(1.0f / 60);
    r->StartRoutine(r->NextFrame());
    EXPECT_EQ(r->log, (std::vector<std::string>{"x"}));
    scene.Step(1.0f / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"x", "y"}));
}

TEST_F(RoutineFixture, StoppingRunsTheGuardAndNoFurtherSteps) {
    RoutineId id = r->StartRoutine(r->Held());
    EXPECT_TRUE(r->IsRunning(id));
    EXPECT_EQ(r->held, 1);
    r->StopRoutine(id);
    EXPECT_EQ(r->held, 0);
    EXPECT_FALSE(r->IsRunning(id));
    Seconds(11);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(RoutineFixture, DestroyingAnObjectItActsOnEndsIt) {
    auto* target = scene.CreateObject("Target");
    r->StartRoutine(r->Held(), {target});
    EXPECT_EQ(r->held, 1);
    scene.Destroy(target);
    scene.Step(1.0f / 60);
    EXPECT_EQ(r->held, 0);
    EXPECT_EQ(scene.Routines().LiveCount(), 0u);
}

TEST_F(RoutineFixture, ARoutineCanStopItselfMidStep) {
    r->StartRoutine(r->StopsItself());
    Seconds(0.5f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"s", "after-stop"}));
    EXPECT_EQ(scene.Routines().LiveCount(), 0u);
}

TEST(Routine, DestroyingTheOwnerEndsItWithNoFurtherStepsAndGivesTheGuardBack) {
    int held = 0;
    int steps = 0;
    class Holder : public Behaviour {
    public:
        int* counter;
        int* steps;
        Routine Hold() {
            Guard g(counter);
            co_await Wait(0.1f);
            ++*steps;
            co_await Wait(5.0f);
            ++*steps;
        }
    };
    Scene scene;
    auto* h = scene.CreateObject("H")->AddComponent<Holder>();
    h->counter = &held;
    h->steps = &steps;
    h->StartRoutine(h->Hold());
    for (int i = 0; i < 12; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(held, 1);
    scene.Destroy(&h->Object());
    EXPECT_EQ(held, 1);  // the object lives until the end of the frame
    scene.Step(1.0f / 60);
    EXPECT_EQ(held, 0);
    for (int i = 0; i < 400; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(steps, 1);
}

namespace {

class Sleeper : public Behaviour {
public:
    std::vector<std::pair<int, double>>* woke = nullptr;  // (which, game time)
    Routine Nap(int which, float seconds) {
        co_await Wait(seconds);
        woke->emplace_back(which, GameTime().time);
    }
};

}  // namespace

// Waits from a frame to an hour, begun out of order, across long frames and a jump of minutes:
// each ends in the first frame that reaches its time, earliest wake first.
// A routine's local that starts another routine as it is destroyed by a stop of them all: the
// new one is not among those stopped, and runs.
TEST(Routine, ARoutineStartedWhileAllAreStoppedRuns) {
    struct Starter : Behaviour {
        std::vector<std::string> log;
        struct OnEnd {
            Starter* s;
            ~OnEnd() {
                if (s) s->StartRoutine(s->Late());
            }
        };
        Routine Late() {
            co_await Wait(0.1f);
            log.push_back("late");
        }
        Routine Long(bool startsOnEnd) {
            OnEnd end{startsOnEnd ? this : nullptr};
            co_await Wait(100.0f);
            log.push_back("never");
        }
    };
    Scene scene;
    auto* s = scene.CreateObject("S")->AddComponent<Starter>();
    scene.Step(1.0f / 60);
    // 32: the list is full to its room, so a start while it is walked would move it.
    for (int i = 0; i < 32; ++i) s->StartRoutine(s->Long(i == 3));
    s->StopAllRoutines();
    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(s->log, (std::vector<std::string>{"late"}));
}

// A routine that starts another (whose first step runs inside the start) and then stops them
// all, itself too: its own step goes on to its end, and nothing of either steps again.
TEST(Routine, ARoutineThatStartsAnotherThenStopsItselfFinishesItsStep) {
    struct Restarter : Behaviour {
        std::vector<std::string> log;
        Routine Other() {
            log.push_back("other");
            co_await Wait(0.1f);
            log.push_back("never");
        }
        Routine First() {
            co_await Wait(0.1f);
            StartRoutine(Other());
            StopAllRoutines();
            log.push_back("first goes on");
            co_await Wait(0.1f);
            log.push_back("never");
        }
    };
    Scene scene;
    auto* r = scene.CreateObject("R")->AddComponent<Restarter>();
    r->StartRoutine(r->First());
    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"other", "first goes on"}));
    EXPECT_EQ(scene.Routines().LiveCount(), 0u);
}

// The same start, on a behaviour of an object being destroyed whose routines were already
// stopped: the new routine ends with the object, in that frame, and never steps again.
TEST(Routine, ARoutineStartedOnABehaviourBeingDestroyedEndsWithIt) {
    struct Starter : Behaviour {
        std::vector<std::string>* log = nullptr;
        int* held = nullptr;
        Starter* other = nullptr;
        struct OnEnd {
            Starter* s;
            ~OnEnd() {
                if (s) s->StartRoutine(s->Late());
            }
        };
        Routine Late() {
            Guard g(held);
            log->push_back("late begins");
            co_await Wait(0.1f);
            log->push_back("never");
        }
        Routine Long() {
            OnEnd end{other};
            co_await Wait(100.0f);
        }
    };
    std::vector<std::string> log;
    int held = 0;
    Scene scene;
    SceneObject* o = scene.CreateObject("S");
    auto* first = o->AddComponent<Starter>();
    auto* second = o->AddComponent<Starter>();
    for (Starter* s : {first, second}) {
        s->log = &log;
        s->held = &held;
    }
    second->other = first;  // stopped after the first, so it starts one on a stopped behaviour
    second->StartRoutine(second->Long());
    scene.Step(1.0f / 60);
    scene.Destroy(o);
    scene.Step(1.0f / 60);
    EXPECT_EQ(scene.Routines().LiveCount(), 0u);
    EXPECT_EQ(held, 0);
    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"late begins"}));
}

namespace {

struct Keeper : Behaviour {
    int wrong = 0;
    int woke = 0;
    template <size_t N>
    Routine Hold(unsigned char mark, float seconds) {
        unsigned char bytes[N];
        for (unsigned char& b : bytes) b = mark;
        for (int round = 0; round < 3; ++round) {
            co_await Wait(seconds);
            ++woke;
            for (unsigned char b : bytes) wrong += b != mark;
            for (unsigned char& b : bytes) b = mark;
        }
    }
    RoutineId Start(int i) {
        const auto mark = static_cast<unsigned char>(i);
        const float seconds = 0.02f * static_cast<float>(i % 7);
        switch (i % 4) {
            case 0:
                return StartRoutine(Hold<8>(mark, seconds));
            case 1:
                return StartRoutine(Hold<90>(mark, seconds));
            case 2:
                return StartRoutine(Hold<300>(mark, seconds));
            default:
                return StartRoutine(Hold<700>(mark, seconds));
        }
    }
};

}  // namespace

// Frames of many sizes, the largest past the pools, started and ended among each other: each
// keeps its own locals across its waits.
TEST(Routine, FramesOfEverySizeKeepTheirOwnLocals) {
    Scene scene;
    auto* k = scene.CreateObject("K")->AddComponent<Keeper>();
    std::vector<RoutineId> ids;
    for (int i = 0; i < 200; ++i) {
        ids.push_back(k->Start(i));
        if (i % 3 == 2) k->StopRoutine(ids[static_cast<size_t>(i) - 1]);  // a frame freed among them
        if (i % 10 == 9) scene.Step(1.0f / 60);
    }
    for (int i = 0; i < 120; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(k->wrong, 0);
    EXPECT_GT(k->woke, 300);
    EXPECT_EQ(scene.Routines().LiveCount(), 0u);
}

// Wait lengths that come from a broken scene file: none may break the schedule for the others.
TEST(Routine, AWaitOfNoRealLengthEndsNextFrameOrNeverAndTheOthersRunOn) {
    struct Waiter : Behaviour {
        std::vector<std::string> log;
        Routine After(float seconds, std::string name) {
            co_await Wait(seconds);
            log.push_back(name);
        }
    };
    Scene scene;
    auto* w = scene.CreateObject("W")->AddComponent<Waiter>();
    scene.Step(1.0f / 60);
    w->StartRoutine(w->After(std::numeric_limits<float>::infinity(), "infinity"));
    w->StartRoutine(w->After(std::numeric_limits<float>::max(), "largest"));
    w->StartRoutine(w->After(-1e30f, "far below zero"));
    w->StartRoutine(w->After(std::numeric_limits<float>::quiet_NaN(), "nan"));
    w->StartRoutine(w->After(0.5f, "half a second"));
    for (int i = 0; i < 120; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(w->log, (std::vector<std::string>{"far below zero", "nan", "half a second"}));
}

TEST(Routine, WaitsOfEveryLengthEndInTheFirstFrameThatReachesThemInWakeOrder) {
    struct Case {
        const char* what;
        std::vector<float> frames;  // frame lengths, repeated until the last wait is over
    };
    const std::vector<float> waits = {3600, 0.25f, 1.5f, 0.25f, 0.01f, 90, 2.0f, 2100, 0};
    for (const Case& c : {Case{"steady frames", {1.0f / 60}}, Case{"long frames", {0.7f, 1.0f / 60, 3.0f}},
                          Case{"a jump of minutes", {1.0f / 60, 250.0f}}}) {
        Scene scene;
        auto* s = scene.CreateObject("S")->AddComponent<Sleeper>();
        std::vector<std::pair<int, double>> woke;
        s->woke = &woke;
        for (size_t i = 0; i < waits.size(); ++i) s->StartRoutine(s->Nap(static_cast<int>(i), waits[i]));
        std::vector<double> frameTimes;
        for (size_t f = 0; woke.size() < waits.size() && f < 2000000; ++f) {
            scene.Step(c.frames[f % c.frames.size()]);
            frameTimes.push_back(scene.GetTime().time);
        }
        ASSERT_EQ(woke.size(), waits.size()) << c.what;
        for (size_t k = 0; k < woke.size(); ++k) {
            auto [which, at] = woke[k];
            double due = waits[static_cast<size_t>(which)];
            // The first frame at or past the wake time (a Wait(0) takes the next frame).
            double expected = *std::find_if(frameTimes.begin(), frameTimes.end(),
                                            [&](double t) { return t + 1e-6 >= due && t > 0; });
            EXPECT_DOUBLE_EQ(at, expected) << c.what << ": wait " << which;
            if (k > 0) {
                EXPECT_LE(waits[static_cast<size_t>(woke[k - 1].first)], due) << c.what;
            }
        }
    }
}

namespace {

// Logs which of its routines woke, in order; one of them stops another that is due later in the
// same frame, and its frame step starts a routine that waits no time at all.
class Crowd : public Behaviour {
public:
    std::vector<int> woke;
    RoutineId victim;
    int stopper = -1;
    int startInFrame = -1;  // the frame whose frame step starts a Wait(0)
    int64_t zeroWokeIn = -1;
    Routine Nap(int which, float seconds) {
        co_await Wait(seconds);
        woke.push_back(which);
        if (which == stopper) StopRoutine(victim);
    }
    Routine Zero() {
        co_await Wait(0);
        zeroWokeIn = GameTime().frameCount;
    }
    void FrameStep() override {
        if (GameTime().frameCount == startInFrame) StartRoutine(Zero());
    }
};

}  // namespace

// Many waits ending in the same few ticks, begun out of wake order, some at equal wakes: they end
// earliest wake first and, at equal wakes, in the order they began; one stopped by another due
// before it in that frame never runs, and a wait begun in a frame step is left for the next frame.
TEST(Routine, CrowdedTicksEndInWakeThenStartOrder) {
    Scene scene;
    auto* c = scene.CreateObject("C")->AddComponent<Crowd>();
    scene.Step(1.0f / 60);
    const double t0 = scene.GetTime().time;
    std::vector<std::pair<double, int>> expected;  // (wake, which)
    for (int i = 0; i < 300; ++i) {
        // Seven wakes a tenth of a millisecond apart, all within a tick or two, begun round-robin;
        // then a hundred equal ones.
        const float seconds = i < 200 ? 0.5f + static_cast<float>((i * 3) % 7) * 1e-4f : 0.75f;
        RoutineId id = c->StartRoutine(c->Nap(i, seconds));
        if (i == 150) c->victim = id;
        expected.emplace_back(t0 + static_cast<double>(seconds), i);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The victim is due after the stopper.
    c->stopper = expected[10].second;
    std::vector<int> order;
    bool victimSeen = false;
    for (const auto& [wake, which] : expected) {
        if (which == 150 && victimSeen) continue;
        if (which == c->stopper) victimSeen = true;
        order.push_back(which);
    }
    ASSERT_NE(order.size(), expected.size()) << "the victim must come after the stopper";
    c->startInFrame = static_cast<int>(scene.GetTime().frameCount) + 30;
    for (int f = 0; f < 60; ++f) scene.Step(1.0f / 60);
    EXPECT_EQ(c->woke, order);
    EXPECT_EQ(c->zeroWokeIn, c->startInFrame + 1);
}

// A slot given to a new routine after its last one was stopped mid-wait: the old wait, still
// filed, does not wake the new routine.
TEST_F(RoutineFixture, AStoppedWaitDoesNotWakeTheRoutineThatTakesItsSlot) {
    RoutineId first = r->StartRoutine(r->Steps());
    r->StopRoutine(first);
    RoutineId second = r->StartRoutine(r->Held());
    EXPECT_EQ(second.slot, first.slot);
    Seconds(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(r->held, 1);
}
