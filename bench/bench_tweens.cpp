// Tween update cost with 10k and 64k live tweens, against a plain interpolation loop that moves the
// same objects along the same values in the same binary, and against a tighter loop (the values
// side by side, a multiply for the division, a cast for the floor, the local position set on
// these parentless objects; checked to put every object where the plain loop does); and creation
// cost per tween, against
// appending the same values to a plain array. Also counts heap allocations per update and per
// creation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/tween/TweenEngine.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

using namespace netful;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kDuration = 0.75f;  // seconds per loop

Vec3 TargetOf(int i) {
    return {static_cast<float>(i % 100), 5, static_cast<float>(i / 100)};
}

std::vector<SceneObject*> MakeObjects(Scene& scene, int n) {
    std::vector<SceneObject*> objects;
    objects.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) objects.push_back(scene.CreateObject("O"));
    return objects;
}

// Advances game time by one frame and runs only the tween pass.
void TweenFrame(Scene& scene, TweenEngine& engine) {
    scene.GetTime().time += kFrame;
    engine.AfterRoutines(scene, kFrame);
}

// Every repetition's ns per item, by figure; the ratios are of the medians.
std::vector<double> gUpdateNs[2], gPlainNs[2], gTightNs[2], gCreateNs, gAppendNs;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int SizeIndex(int n) {
    return n > 10000 ? 1 : 0;
}

void BM_TweenUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    TweenEngine& engine = InstallTweens(scene);
    engine.Reserve(static_cast<size_t>(n));
    std::vector<SceneObject*> objects = MakeObjects(scene, n);
    for (int i = 0; i < n; ++i) engine.Move(*objects[i], TargetOf(i), kDuration).SetLoops(-1, LoopType::Yoyo);
    TweenFrame(scene, engine);  // starts them all
    long alloc0 = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        TweenFrame(scene, engine);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - alloc0) / static_cast<double>(frames);
    state.SetItemsProcessed(frames * n);
    benchmark::DoNotOptimize(objects.back()->Position());
}

// The same motion written out by hand: yo-yo, quadratic ease-out, world position set on the object.
void BM_PlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    std::vector<SceneObject*> objects = MakeObjects(scene, n);
    struct Motion {
        Vec3 from, to;
        double startTime;
        SceneObject* object;
    };
    std::vector<Motion> motions;
    motions.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) motions.push_back({objects[i]->Position(), TargetOf(i), 0.0, objects[i]});
    double now = 0;
    long frames = 0;
    for (auto _ : state) {
        now += kFrame;
        for (Motion& m : motions) {
            double loops = (now - m.startTime) / kDuration;
            double loop = std::floor(loops);
            float u = static_cast<float>(loops - loop);
            float f = static_cast<int64_t>(loop) % 2 == 1 ? 1 - u : u;
            float p = f * (2 - f);
            m.object->SetPosition(m.from + (m.to - m.from) * p);
        }
        ++frames;
    }
    state.SetItemsProcessed(frames * n);
    benchmark::DoNotOptimize(objects.back()->Position());
}

// The plain loop's motion, tightly: what each frame reads lies side by side.
struct TightMotion {
    std::vector<float> fromX, fromY, fromZ, byX, byY, byZ;
    std::vector<double> startTime;
    std::vector<SceneObject*> object;
    explicit TightMotion(const std::vector<SceneObject*>& objects) : object(objects) {
        for (size_t i = 0; i < objects.size(); ++i) {
            const Vec3 from = objects[i]->Position(), by = TargetOf(static_cast<int>(i)) - from;
            fromX.push_back(from.x);
            fromY.push_back(from.y);
            fromZ.push_back(from.z);
            byX.push_back(by.x);
            byY.push_back(by.y);
            byZ.push_back(by.z);
            startTime.push_back(0);
        }
    }
    void Frame(double now) {
        constexpr double kPerLoop = 1.0 / kDuration;
        const size_t n = object.size();
        for (size_t i = 0; i < n; ++i) {
            const double loops = (now - startTime[i]) * kPerLoop;
            const auto whole = static_cast<int64_t>(loops);  // time never runs back: a floor
            const float u = static_cast<float>(loops - static_cast<double>(whole));
            const float f = whole & 1 ? 1 - u : u;
            const float p = f * (2 - f);
            object[i]->SetLocalPosition(
                {fromX[i] + byX[i] * p, fromY[i] + byY[i] * p, fromZ[i] + byZ[i] * p});
        }
    }
};

void BM_TightLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene;
    std::vector<SceneObject*> objects = MakeObjects(scene, n);
    TightMotion motion(objects);
    double now = 0;
    long frames = 0;
    for (auto _ : state) {
        motion.Frame(now += kFrame);
        ++frames;
    }
    state.SetItemsProcessed(frames * n);
    benchmark::DoNotOptimize(objects.back()->Position());
}

// The tight loop puts each object where the plain loop's arithmetic does, over a few seconds.
bool TightMatchesPlain() {
    constexpr int kObjects = 500;
    Scene scene;
    std::vector<SceneObject*> objects = MakeObjects(scene, kObjects);
    TightMotion motion(objects);
    double now = 0;
    float worst = 0;
    for (int frame = 0; frame < 200; ++frame) {
        motion.Frame(now += kFrame);
        const double loops = now / kDuration;
        const double loop = std::floor(loops);
        const float u = static_cast<float>(loops - loop);
        const float f = static_cast<int64_t>(loop) % 2 == 1 ? 1 - u : u;
        const float p = f * (2 - f);
        for (int i = 0; i < kObjects; ++i)
            worst =
                std::max(worst, glm::length(objects[static_cast<size_t>(i)]->Position() - TargetOf(i) * p));
    }
    std::printf("tight loop against the plain loop's motion: farthest apart %.2g units; %s\n", worst,
                worst < 1e-4f ? "the same" : "THEY DIFFER");
    return worst < 1e-4f;
}

// Creates `batch` tweens per timed stretch; the pass that retires them is not timed.
void BM_TweenCreate(benchmark::State& state) {
    constexpr int batch = 10000;
    Scene scene;
    TweenEngine& engine = InstallTweens(scene);
    std::vector<SceneObject*> objects = MakeObjects(scene, batch);
    long made = 0;
    long alloc0 = 0, allocs = 0;
    bool warm = false;
    for (auto _ : state) {
        alloc0 = gAllocations.load();
        for (int i = 0; i < batch; ++i) engine.Move(*objects[i], TargetOf(i), 0).SetEase(Ease::Linear);
        if (warm) allocs += gAllocations.load() - alloc0;
        made += batch;
        state.PauseTiming();
        TweenFrame(scene, engine);  // zero-length tweens end at their first update, freeing the slots
        warm = true;
        state.ResumeTiming();
    }
    state.counters["allocs_per_tween"] = made > batch ? static_cast<double>(allocs) / (made - batch) : 0;
    state.SetItemsProcessed(made);
}

void BM_PlainAppend(benchmark::State& state) {
    constexpr int batch = 10000;
    Scene scene;
    std::vector<SceneObject*> objects = MakeObjects(scene, batch);
    struct Motion {
        Vec3 to;
        double startTime;
        SceneObject* object;
    };
    std::vector<Motion> motions;
    motions.reserve(batch);
    long made = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) motions.push_back({TargetOf(i), scene.GetTime().time, objects[i]});
        benchmark::DoNotOptimize(motions.data());
        made += batch;
        state.PauseTiming();
        motions.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(made);
}

BENCHMARK(BM_TweenUpdate)->Arg(10000)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Arg(10000)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TightLoop)->Arg(10000)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenCreate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAppend)->Unit(benchmark::kMicrosecond);

// Keeps ns per item of each run, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            auto it = r.counters.find("items_per_second");
            if (it == r.counters.end() || it->second.value == 0) continue;
            double ns = 1e9 / it->second.value;
            std::string name = r.benchmark_name();
            int size = SizeIndex(name.find("65536") != std::string::npos ? 65536 : 10000);
            if (name.rfind("BM_TweenUpdate", 0) == 0) gUpdateNs[size].push_back(ns);
            if (name.rfind("BM_PlainLoop", 0) == 0) gPlainNs[size].push_back(ns);
            if (name.rfind("BM_TightLoop", 0) == 0) gTightNs[size].push_back(ns);
            if (name.rfind("BM_TweenCreate", 0) == 0) gCreateNs.push_back(ns);
            if (name.rfind("BM_PlainAppend", 0) == 0) gAppendNs.push_back(ns);
        }
    }
};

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
    if (!TightMatchesPlain()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double update[2], plain[2], tight[2];
    for (int s = 0; s < 2; ++s) {
        update[s] = Median(gUpdateNs[s]);
        plain[s] = Median(gPlainNs[s]);
        tight[s] = Median(gTightNs[s]);
    }
    const double create = Median(gCreateNs), append = Median(gAppendNs);
    std::printf("\n(medians of %zu runs each)\n", gUpdateNs[0].size());
    const char* sizes[] = {"10k", "64k"};
    for (int s = 0; s < 2; ++s)
        if (update[s] > 0 && plain[s] > 0)
            std::printf(
                "update, %s live: tween %.2f ns, plain loop %.2f ns per tween, ratio tween/plain: %.2fx\n",
                sizes[s], update[s], plain[s], update[s] / plain[s]);
    for (int s = 0; s < 2; ++s)
        if (update[s] > 0 && tight[s] > 0)
            std::printf(
                "update, %s live: tight loop %.2f ns per tween, ratio tween/tight: %.2fx (aim at most "
                "1.5x)\n",
                sizes[s], tight[s], update[s] / tight[s]);
    if (create > 0 && append > 0)
        std::printf("create: tween %.2f ns, plain append %.2f ns per tween, ratio tween/plain: %.2fx\n",
                    create, append, create / append);
    benchmark::Shutdown();
    return 0;
}
