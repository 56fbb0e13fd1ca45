// Routine wait-and-resume cost with many live routines, against plain callbacks doing the same
// work in the same binary (re-armed in a binary timer heap, and in a timing wheel with the
// routines' own tick of 1/512 s); the same few routines among up to a million sleepers
// (the cost of a resume must not grow with them); and routines waiting Wait(0) every frame.
// Also counts heap allocations per wait.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
    Routine Sleep() { co_await Wait(3600); }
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

// The fairer baseline: a hashed timing wheel of callbacks, ticks of 1/512 s as the routines'
// wheel, each bucket a flat list; an entry a whole turn or more ahead stays in its bucket until
// its tick comes round.
struct CallbackWheel {
    static constexpr double kTicksPerSecond = 512;
    static constexpr int64_t kSize = 1024;
    struct Timer {
        int64_t tick;
        float interval;
        void (*fn)(void*);
        void* arg;
    };
    std::vector<Timer> buckets[kSize];
    std::vector<Timer> due;
    int64_t done = -1;
    static int64_t TickOf(double t) { return static_cast<int64_t>(std::floor(t * kTicksPerSecond)); }
    void Add(double wake, float interval, void (*fn)(void*), void* arg) {
        const int64_t tick = std::max(TickOf(wake), done + 1);
        buckets[tick % kSize].push_back({tick, interval, fn, arg});
    }
    void Run(double now) {
        const int64_t target = TickOf(now + 1e-6);
        due.clear();
        for (int64_t tick = done + 1; tick <= target; ++tick) {
            std::vector<Timer>& bucket = buckets[tick % kSize];
            size_t keep = 0;
            for (const Timer& t : bucket) {
                if (t.tick <= tick)
                    due.push_back(t);
                else
                    bucket[keep++] = t;
            }
            bucket.resize(keep);
        }
        done = target;
        for (const Timer& t : due) {
            t.fn(t.arg);
            Add(now + t.interval, t.interval, t.fn, t.arg);
        }
    }
};

float IntervalOf(int i) {
    return 0.05f + 0.01f * static_cast<float>(i % 20);
}

struct Figures {
    double nsPerResume = 0, allocsPerWait = 0;
};
std::vector<std::pair<std::string, Figures>> gFigures;

// Steps frames with `tickers` routines waiting `interval(i)` and `sleepers` that wait an hour.
template <class Interval>
void RunTickers(benchmark::State& state, int tickers, int sleepers, Interval&& interval) {
    Scene scene;
    auto* t = scene.CreateObject("T")->AddComponent<Ticker>();
    for (int i = 0; i < sleepers; ++i) t->StartRoutine(t->Sleep());
    for (int i = 0; i < tickers; ++i) t->StartRoutine(t->Tick(interval(i)));
    // A turn and a half of the wheel (1024 ticks of 1/512 s), so every bucket has reached its size.
    for (int i = 0; i < 180; ++i) scene.Step(kFrame);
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

void BM_Routines(benchmark::State& state) {
    RunTickers(state, static_cast<int>(state.range(0)), 0, IntervalOf);
}

void BM_RoutinesAmongSleepers(benchmark::State& state) {
    RunTickers(state, 1000, static_cast<int>(state.range(0)), IntervalOf);
}

void BM_ZeroWaits(benchmark::State& state) {
    RunTickers(state, static_cast<int>(state.range(0)), 0, [](int) { return 0.0f; });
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

void BM_CallbackWheel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto wheel = std::make_unique<CallbackWheel>();
    long calls = 0;
    double now = 0;
    for (int i = 0; i < n; ++i)
        wheel->Add(
            IntervalOf(i), IntervalOf(i), [](void* c) { ++*static_cast<long*>(c); }, &calls);
    for (int i = 0; i < 180; ++i) wheel->Run(now += kFrame);
    long calls0 = calls;
    for (auto _ : state) wheel->Run(now += kFrame);
    state.counters["resumes"] = static_cast<double>(calls - calls0);
    state.SetItemsProcessed(calls - calls0);
}

BENCHMARK(BM_Routines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutinesAmongSleepers)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZeroWaits)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackTimers)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackWheel)->Arg(100000)->Unit(benchmark::kMillisecond);

// Keeps ns per resume and allocations per wait of every run, from this run's figures.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            auto it = r.counters.find("resumes");
            if (it == r.counters.end() || it->second.value == 0) continue;
            Figures f;
            f.nsPerResume = r.GetAdjustedRealTime() * static_cast<double>(r.iterations) *
                            (r.time_unit == benchmark::kMillisecond ? 1e6 : 1e3) / it->second.value;
            auto a = r.counters.find("allocs_per_wait");
            f.allocsPerWait = a == r.counters.end() ? 0 : a->second.value;
            gFigures.emplace_back(r.benchmark_name(), f);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double heapNs = 0, wheelNs = 0;
    for (auto& [name, f] : gFigures) {
        if (name.rfind("BM_CallbackTimers", 0) == 0) heapNs = f.nsPerResume;
        if (name.rfind("BM_CallbackWheel", 0) == 0) wheelNs = f.nsPerResume;
    }
    std::printf("\n%-36s %12s %12s %14s %14s\n", "run", "ns/resume", "allocs/wait", "vs timer heap",
                "vs timer wheel");
    for (auto& [name, f] : gFigures)
        std::printf("%-36s %12.1f %12.4f %13.2fx %13.2fx\n", name.c_str(), f.nsPerResume, f.allocsPerWait,
                    heapNs > 0 ? f.nsPerResume / heapNs : 0.0, wheelNs > 0 ? f.nsPerResume / wheelNs : 0.0);
    std::printf(
        "(BM_RoutinesAmongSleepers/N: 1,000 routines resuming among N sleepers; the cost per resume "
        "should not grow with N)\n");
    benchmark::Shutdown();
    return 0;
}
