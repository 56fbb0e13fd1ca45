// Routine wait-and-resume cost with many live routines, against plain callbacks doing the same
// work in the same binary (re-armed in a binary timer heap, and in a timing wheel with the
// routines' own tick of 1/512 s, and that wheel without the library's floor and with its callbacks'
// states pooled); the same few routines among up to a million sleepers
// (the cost of a resume must not grow with them); and routines waiting Wait(0) every frame.
// Also counts heap allocations per wait.
//
// The callbacks give what routines guarantee: each runs in the first frame whose time reaches
// its wake (not merely its tick), those due in one frame run earliest wake first and, at equal
// wakes, in the order they were armed, and each keeps its own state in an allocation of its own
// (as a routine keeps its frame), bumping a counter through it and re-arming with the interval
// kept there. Before timing, the wheel and the routines are run side by side and must wake the
// same timers in the same frames in the same order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/Behaviour.h"
#include "platform/Scene.h"

using namespace netful;

namespace {

constexpr float kFrame = 1.0f / 60;
// As the scheduler's: summed frame times that land a hair under a wake still reach it.
constexpr double kTolerance = 1e-6;

class Ticker : public Behaviour {
public:
    long resumes = 0;
    Routine Tick(float interval) {
        for (;;) {
            co_await Wait(interval);
            ++resumes;
        }
    }
    // A day: far past the game time of any run, so that no sleeper's end is timed along with the
    // tickers' resumes.
    Routine Sleep() { co_await Wait(86400); }
};

// A callback's own state, allocated apart as a routine's frame is.
template <class Timers>
struct TimerState {
    Timers* timers;
    long* counter;
    float interval;
    int which;
    std::vector<std::pair<int64_t, int>>* log = nullptr;  // (frame, which), for the check only
    int64_t* frame = nullptr;
    static void Call(void* arg, double now) {
        auto* s = static_cast<TimerState*>(arg);
        ++*s->counter;
        if (s->log) s->log->emplace_back(*s->frame, s->which);
        s->timers->Add(now + s->interval, &Call, s);
    }
};

struct Armed {
    double wake;
    uint64_t seq;  // the order it was armed in, which breaks ties of equal wakes
    void (*fn)(void*, double);
    void* arg;
};
inline bool Before(const Armed& a, const Armed& b) {
    return a.wake < b.wake || (a.wake == b.wake && a.seq < b.seq);
}

// A binary heap of armed callbacks.
struct CallbackTimers {
    std::vector<Armed> heap;
    uint64_t seq = 0;
    static bool Later(const Armed& a, const Armed& b) { return Before(b, a); }
    void Add(double wake, void (*fn)(void*, double), void* arg) {
        heap.push_back({wake, seq++, fn, arg});
        std::push_heap(heap.begin(), heap.end(), Later);
    }
    // Gathers what is due before calling, so that those armed now wait for the next run.
    void Run(double now) {
        std::vector<Armed>& h = heap;
        due.clear();
        while (!h.empty() && h.front().wake <= now + kTolerance) {
            std::pop_heap(h.begin(), h.end(), Later);
            due.push_back(h.back());
            h.pop_back();
        }
        for (const Armed& a : due) a.fn(a.arg, now);
    }
    std::vector<Armed> due;
};

// A hashed timing wheel of armed callbacks, ticks of 1/512 s as the routines' wheel, each bucket
// a flat list that knows whether it was armed in wake order (a due list from a bucket that was not
// is sorted); an entry a whole turn or more ahead stays in its bucket until its tick comes round.
// With `kFloor` false its tick is the wake's whole part by a cast (wakes are never negative)
// rather than the library's floor; that wheel, its callbacks' states pooled in one array, is the
// strongest baseline here.
template <bool kFloor>
struct Wheel {
    static constexpr double kTicksPerSecond = 512;
    static constexpr int64_t kSize = 1024;
    struct Bucket {
        std::vector<Armed> timers;
        bool sorted = true;
    };
    Bucket buckets[kSize];
    std::vector<Armed> due;
    int64_t done = -1;
    uint64_t seq = 0;
    static int64_t TickOf(double t) {
        if constexpr (kFloor) return static_cast<int64_t>(std::floor(t * kTicksPerSecond));
        return static_cast<int64_t>(t * kTicksPerSecond);
    }
    void Add(double wake, void (*fn)(void*, double), void* arg) {
        const int64_t tick = std::max(TickOf(wake), done + 1);
        Bucket& b = buckets[tick % kSize];
        const Armed a{wake, seq++, fn, arg};
        if (b.sorted && !b.timers.empty() && Before(a, b.timers.back())) b.sorted = false;
        b.timers.push_back(a);
    }
    void Run(double now) {
        const double reach = now + kTolerance;
        const int64_t target = TickOf(reach);
        due.clear();
        for (int64_t tick = done + 1; tick <= target; ++tick) {
            Bucket& b = buckets[tick % kSize];
            if (b.timers.empty()) continue;
            const size_t from = due.size();
            size_t keep = 0;
            for (const Armed& a : b.timers) {
                if (a.wake <= reach)
                    due.push_back(a);
                else
                    b.timers[keep++] = a;
            }
            b.timers.resize(keep);
            if (!b.sorted) std::sort(due.begin() + static_cast<std::ptrdiff_t>(from), due.end(), Before);
            if (keep == 0) b.sorted = true;
        }
        done = target - 1;
        for (const Armed& a : due) a.fn(a.arg, now);
    }
};
using CallbackWheel = Wheel<true>;
using PooledWheel = Wheel<false>;

float IntervalOf(int i) {
    return 0.05f + 0.01f * static_cast<float>(i % 20);
}

struct Figures {
    double nsPerResume = 0, allocsPerWait = 0;
};
// Every repetition's figures, by benchmark.
std::vector<std::pair<std::string, std::vector<Figures>>> gFigures;

// Steps frames with `tickers` routines waiting `interval(i)` and `sleepers` that wait a day.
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

// Arms `n` callbacks as the routines' first steps do at time 0, each with its own state.
template <class Timers>
std::vector<std::unique_ptr<TimerState<Timers>>> Arm(Timers& timers, int n, long* counter) {
    std::vector<std::unique_ptr<TimerState<Timers>>> states;
    states.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        states.push_back(
            std::make_unique<TimerState<Timers>>(TimerState<Timers>{&timers, counter, IntervalOf(i), i}));
        timers.Add(IntervalOf(i), &TimerState<Timers>::Call, states.back().get());
    }
    return states;
}

// The same, the states side by side in one pool.
template <class Timers>
std::unique_ptr<TimerState<Timers>[]> ArmPooled(Timers& timers, int n, long* counter) {
    auto pool = std::make_unique<TimerState<Timers>[]>(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        pool[static_cast<size_t>(i)] = TimerState<Timers>{&timers, counter, IntervalOf(i), i};
        timers.Add(IntervalOf(i), &TimerState<Timers>::Call, &pool[static_cast<size_t>(i)]);
    }
    return pool;
}

// Steps the callbacks frame by frame with the scene's own sum of frame times.
template <class Timers, bool kPooled = false>
void RunCallbacks(benchmark::State& state, int warmFrames) {
    const int n = static_cast<int>(state.range(0));
    auto timers = std::make_unique<Timers>();
    long calls = 0;
    auto states = [&] {
        if constexpr (kPooled)
            return ArmPooled(*timers, n, &calls);
        else
            return Arm(*timers, n, &calls);
    }();
    double now = 0;
    for (int i = 0; i < warmFrames; ++i) timers->Run(now += kFrame);
    long calls0 = calls;
    for (auto _ : state) timers->Run(now += kFrame);
    state.counters["resumes"] = static_cast<double>(calls - calls0);
    state.SetItemsProcessed(calls - calls0);
}

void BM_CallbackTimers(benchmark::State& state) {
    RunCallbacks<CallbackTimers>(state, 30);
}

void BM_CallbackWheel(benchmark::State& state) {
    RunCallbacks<CallbackWheel>(state, 180);
}

void BM_PooledWheel(benchmark::State& state) {
    RunCallbacks<PooledWheel, true>(state, 180);
}

BENCHMARK(BM_Routines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutinesAmongSleepers)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZeroWaits)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackTimers)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackWheel)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PooledWheel)->Arg(100000)->Unit(benchmark::kMillisecond);

class LoggingTicker : public Behaviour {
public:
    std::vector<std::pair<int64_t, int>>* log = nullptr;
    Routine Tick(int which, float interval) {
        for (;;) {
            co_await Wait(interval);
            log->emplace_back(GameTime().frameCount, which);
        }
    }
};

// The routines and both callback baselines, run side by side for a few seconds: the same timers
// must wake in the same frames in the same order.
bool SameWakes() {
    constexpr int kTimers = 5000;
    constexpr int kFrames = 400;
    std::vector<std::pair<int64_t, int>> routines, wheel, heap, pooled;
    {
        Scene scene;
        auto* t = scene.CreateObject("T")->AddComponent<LoggingTicker>();
        t->log = &routines;
        for (int i = 0; i < kTimers; ++i) t->StartRoutine(t->Tick(i, IntervalOf(i)));
        for (int f = 0; f < kFrames; ++f) scene.Step(kFrame);
    }
    auto run = [&](auto& timers, std::vector<std::pair<int64_t, int>>& log, bool inPool) {
        long calls = 0;
        int64_t frame = 0;
        using Timers = std::remove_reference_t<decltype(timers)>;
        std::vector<std::unique_ptr<TimerState<Timers>>> apart;
        std::unique_ptr<TimerState<Timers>[]> pool;
        if (inPool) {
            pool = ArmPooled(timers, kTimers, &calls);
            for (int i = 0; i < kTimers; ++i) {
                pool[static_cast<size_t>(i)].log = &log;
                pool[static_cast<size_t>(i)].frame = &frame;
            }
        } else {
            apart = Arm(timers, kTimers, &calls);
            for (auto& s : apart) {
                s->log = &log;
                s->frame = &frame;
            }
        }
        // As the scene's clock: frame n's time is the sum of n frame times.
        double now = 0;
        for (int f = 0; f < kFrames; ++f) {
            ++frame;
            now += kFrame;
            timers.Run(now);
        }
    };
    auto w = std::make_unique<CallbackWheel>();
    run(*w, wheel, false);
    CallbackTimers h;
    run(h, heap, false);
    auto p = std::make_unique<PooledWheel>();
    run(*p, pooled, true);
    const bool same = routines == wheel && routines == heap && routines == pooled;
    std::printf(
        "wakes over %d frames of %d timers: routines %zu, wheel %zu, heap %zu, pooled wheel %zu; %s\n",
        kFrames, kTimers, routines.size(), wheel.size(), heap.size(), pooled.size(),
        same ? "the same, in the same order" : "THEY DIFFER");
    return same;
}

// Keeps ns per resume and allocations per wait of every repetition, from this run's figures.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            auto it = r.counters.find("resumes");
            if (it == r.counters.end() || it->second.value == 0) continue;
            Figures f;
            f.nsPerResume = r.GetAdjustedRealTime() * static_cast<double>(r.iterations) *
                            (r.time_unit == benchmark::kMillisecond ? 1e6 : 1e3) / it->second.value;
            auto a = r.counters.find("allocs_per_wait");
            f.allocsPerWait = a == r.counters.end() ? 0 : a->second.value;
            const std::string name = r.run_name.str();
            auto known =
                std::find_if(gFigures.begin(), gFigures.end(), [&](auto& g) { return g.first == name; });
            if (known == gFigures.end()) known = gFigures.insert(gFigures.end(), {name, {}});
            known->second.push_back(f);
        }
    }
};

Figures Median(std::vector<Figures> runs) {
    auto middle = [&](auto field) {
        std::vector<double> v;
        for (const Figures& f : runs) v.push_back(f.*field);
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    return {middle(&Figures::nsPerResume), middle(&Figures::allocsPerWait)};
}

}  // namespace

int main(int argc, char** argv) {
    // On a shared machine the load changes from second to second: by default each benchmark runs
    // five times, the runs of all of them shuffled together, and the figures below are the
    // medians, so that the ratios compare runs made over the same stretch of time. Flags given
    // on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (!SameWakes()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::sort(gFigures.begin(), gFigures.end(), [](auto& a, auto& b) { return a.first < b.first; });
    double heapNs = 0, wheelNs = 0, pooledNs = 0, routinesNs = 0;
    for (auto& [name, runs] : gFigures) {
        if (name.rfind("BM_CallbackTimers", 0) == 0) heapNs = Median(runs).nsPerResume;
        if (name.rfind("BM_CallbackWheel", 0) == 0) wheelNs = Median(runs).nsPerResume;
        if (name.rfind("BM_PooledWheel", 0) == 0) pooledNs = Median(runs).nsPerResume;
        if (name == "BM_Routines/100000") routinesNs = Median(runs).nsPerResume;
    }
    std::printf("\n%-36s %5s %12s %12s %14s %14s %14s\n", "run (median of its repetitions)", "runs",
                "ns/resume", "allocs/wait", "vs timer heap", "vs timer wheel", "vs pooled");
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    for (auto& [name, runs] : gFigures) {
        const Figures f = Median(runs);
        std::printf("%-36s %5zu %12.1f %12.4f %13.2fx %13.2fx %13.2fx\n", name.c_str(), runs.size(),
                    f.nsPerResume, f.allocsPerWait, ratio(f.nsPerResume, heapNs),
                    ratio(f.nsPerResume, wheelNs), ratio(f.nsPerResume, pooledNs));
    }
    if (routinesNs > 0 && pooledNs > 0)
        std::printf(
            "routines at 100k live: %.2fx the pooled wheel without the library floor (aim at most 1.3x)\n",
            routinesNs / pooledNs);
    std::printf(
        "(BM_RoutinesAmongSleepers/N: 1,000 routines resuming among N sleepers; the cost per resume "
        "should not grow with N)\n");
    benchmark::Shutdown();
    return 0;
}
