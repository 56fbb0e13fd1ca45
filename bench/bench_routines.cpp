// Routine wait-and-resume cost with many live routines, against a plain callback timer heap
// doing the same work in the same binary. Also counts heap allocations per wait.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/Behaviour.h"
#include "platform/Scene.h"

using namespace netful;

namespace {

constexpr float kFrame = 1.0f / 60;

class Ticker : public Behaviour {
public:
    long resumes = 0;
    Routine Tick(float interval) {
        for (;;) {
            co_await Wait(interval);
            ++resumes;
        }
    }
};

// The baseline: a binary heap of (wake time, callback) re-armed after each call.
struct CallbackTimers {
    struct Timer {
        double wake;
        float interval;
        void (*fn)(void*);
        void* arg;
    };
    std::vector<Timer> heap;
    static bool Later(const Timer& a, const Timer& b) { return a.wake > b.wake; }
    void Add(double wake, float interval, void (*fn)(void*), void* arg) {
        heap.push_back({wake, interval, fn, arg});
        std::push_heap(heap.begin(), heap.end(), Later);
    }
    void Run(double now) {
        while (!heap.empty() && heap.front().wake <= now + 1e-6) {
            std::pop_heap(heap.begin(), heap.end(), Later);
            Timer t = heap.back();
            heap.pop_back();
            t.fn(t.arg);
            t.wake = now + t.interval;
            heap.push_back(t);
            std::push_heap(heap.begin(), heap.end(), Later);
        }
    }
};

float IntervalOf(int i) {
    return 0.05f + 0.01f * static_cast<float>(i % 20);
}

double gRoutineNs = 0, gTimerNs = 0, gAllocsPerWait = -1;

void BM_Routines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    auto* t = scene.CreateObject("T")->AddComponent<Ticker>();
    for (int i = 0; i < n; ++i) t->StartRoutine(t->Tick(IntervalOf(i)));
    for (int i = 0; i < 30; ++i) scene.Step(kFrame);  // let the heap reach its working size
    long resumes0 = t->resumes;
    long alloc0 = gAllocations.load();
    for (auto _ : state) scene.Step(kFrame);
    long resumes = t->resumes - resumes0;
    long allocs = gAllocations.load() - alloc0;
    state.counters["resumes"] = static_cast<double>(resumes);
    state.counters["allocs_per_wait"] =
        resumes ? static_cast<double>(allocs) / static_cast<double>(resumes) : 0;
    state.SetItemsProcessed(resumes);
}

void BM_CallbackTimers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CallbackTimers timers;
    long calls = 0;
    double now = 0;
    for (int i = 0; i < n; ++i)
        timers.Add(
            IntervalOf(i), IntervalOf(i), [](void* c) { ++*static_cast<long*>(c); }, &calls);
    for (int i = 0; i < 30; ++i) timers.Run(now += kFrame);
    long calls0 = calls;
    for (auto _ : state) timers.Run(now += kFrame);
    state.counters["resumes"] = static_cast<double>(calls - calls0);
    state.SetItemsProcessed(calls - calls0);
}

BENCHMARK(BM_Routines)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackTimers)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints ns per resume for both and the ratio, from this run's figures.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            auto it = r.counters.find("resumes");
            if (it == r.counters.end() || it->second.value == 0) continue;
            double ns = r.GetAdjustedRealTime() * static_cast<double>(r.iterations) * 1e6 / it->second.value;
            if (r.benchmark_name().rfind("BM_Routines", 0) == 0) {
                gRoutineNs = ns;
                gAllocsPerWait = r.counters.at("allocs_per_wait").value;
            }
            if (r.benchmark_name().rfind("BM_CallbackTimers", 0) == 0) gTimerNs = ns;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (gRoutineNs > 0 && gTimerNs > 0)
        std::printf(
            "100k live routines: %.1f ns per resume, %.4f allocations per wait; callback timer: %.1f ns; "
            "ratio routine/timer: %.2fx\n",
            gRoutineNs, gAllocsPerWait, gTimerNs, gRoutineNs / gTimerNs);
    benchmark::Shutdown();
    return 0;
}
