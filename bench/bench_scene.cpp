// The whole engine at the fish field's scale: 1,000 / 10,000 / 50,000 fish cloned from a template
// as a designer writes it (a root with a collider and a behaviour; a model with a renderer and an
// animator, a fin under it, a shadow and a mouth: five objects a fish), among eight zones, one of
// them a net sailing a circle. Runs headless frames of 1/60 s on one thread with none, 3% or 5% of
// the fish swimming and prints the cost of a frame split by phase, its ratio to the still scene
// (cost must follow what moves), the cost per fish across scales, and the cost of a clone against
// building the same fish by hand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/present/DrawList.h"
#include "engine/runtime/Runtime.h"
#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Physics.h"
#include "platform/Render.h"

using namespace netful;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmFrames = 60;
constexpr int kFrames = 300;
constexpr float kSea = 200;  // fish spread over -kSea..kSea in X and Z

// A stand-in for the fish behaviour: swimming fish circle their home; a still one has nothing to
// do and rests, so the frame steps cost it nothing.
class Swimmer : public Behaviour {
public:
    bool swimming = false;
    float speed = 1;  // radians per second around the home point
    void Reflect(Fields& f) override {
        f("swimming", swimming);
        f("speed", speed);
    }
    void StartUp() override { home_ = Object().LocalPosition(); }
    void FrameStep() override {
        if (!swimming) {
            Rest();
            return;
        }
        angle_ += speed * GameTime().deltaTime;
        Object().SetLocalPosition(home_ + Vec3(std::sin(angle_) * 3, 0, std::cos(angle_) * 3));
        Object().SetLocalEulerAngles({0, angle_ * kRadToDeg + 90, 0});
    }

private:
    Vec3 home_{0, 0, 0};
    float angle_ = 0;
};

// Counts the fish in it, as a fishing zone would.
class Zone : public Behaviour {
public:
    int inside = 0;
    void OnTriggerEnter(Collider&) override { ++inside; }
    void OnTriggerLeave(Collider&) override { --inside; }
};

// The net: sails a circle of radius 100 once a minute, turned along its course.
class Sail : public Behaviour {
public:
    void FrameStep() override {
        float a = 6.2831853f * static_cast<float>(GameTime().time) / 60.0f;
        Object().SetLocalPosition({100 * std::cos(a), -1, 100 * std::sin(a)});
        Object().SetLocalEulerAngles({0, -a * kRadToDeg, 0});
    }
};

const char* kSceneText = R"({
  "physics": {"layers": ["Default", "Fish", "Zone"], "ignore": [["Fish", "Fish"], ["Zone", "Zone"]]},
  "templates": [
    {"name": "Fish",
     "components": [
       {"type": "SphereCollider", "fields": {"radius": 0.4, "layer": "Fish"}},
       {"type": "Swimmer", "fields": {"speed": 0.8}}
     ],
     "children": [
       {"name": "Model", "components": [
          {"type": "MeshRenderer", "fields": {"mesh": "Fish1", "material": "Fish"}},
          {"type": "Animator", "fields": {"states": ["Swim: Swim", "Idle:"], "parameters": ["Swim"]}}
        ],
        "children": [{"name": "Fin", "position": [0, 0.2, -0.2],
                      "components": [{"type": "MeshRenderer", "fields": {"mesh": "Fin"}}]}]},
       {"name": "Shadow", "position": [0, -0.5, 0],
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "Quad", "color": [0, 0, 0, 0.3]}}]},
       {"name": "Mouth", "position": [0, 0, 0.3]}
     ]}
  ],
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 40, -60], "rotation": [30, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Zones", "children": [
      {"name": "Bay", "position": [-120, -1.5, -120],
       "components": [{"type": "BoxCollider", "fields": {"size": [50, 10, 40], "isTrigger": true, "layer": "Zone"}},
                      {"type": "Zone"}]},
      {"name": "Reef", "position": [-20, -1.5, -130], "rotation": [0, 30, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [30, 10, 60], "isTrigger": true, "layer": "Zone"}},
                      {"type": "Zone"}]},
      {"name": "Shelf", "position": [110, -1.5, -100],
       "components": [{"type": "BoxCollider", "fields": {"size": [60, 10, 30], "isTrigger": true, "layer": "Zone"}},
                      {"type": "Zone"}]},
      {"name": "Kelp", "position": [-130, -1.5, 20], "rotation": [0, 45, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [40, 10, 40], "isTrigger": true, "layer": "Zone"}},
                      {"type": "Zone"}]},
      {"name": "Deep", "position": [0, -1.5, 0], "rotation": [0, 10, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [45, 10, 45], "isTrigger": true, "layer": "Zone"}},
                      {"type": "Zone"}]},
      {"name": "Wreck", "position": [120, -1.5, 60],
       "components": [{"type": "BoxCollider", "fields": {"size": [35, 10, 55], "isTrigger": true, "layer": "Zone"}},
                      {"type": "Zone"}]},
      {"name": "Lagoon", "position": [-40, -1.5, 130], "rotation": [0, 60, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [55, 10, 25], "isTrigger": true, "layer": "Zone"}},
                      {"type": "Zone"}]}
    ]},
    {"name": "Net", "position": [100, -1, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [14, 5, 6], "isTrigger": true, "layer": "Zone"}},
                    {"type": "Zone"}, {"type": "Sail"}]}
  ]
})";

RuntimeOptions Options() {
    RuntimeOptions o;
    o.registerTypes = [](TypeRegistry& r) {
        r.Add<Swimmer>("Swimmer");
        r.Add<Zone>("Zone");
        r.Add<Sail>("Sail");
    };
    return o;
}

std::unique_ptr<Runtime> LoadSea() {
    auto rt = std::make_unique<Runtime>(std::make_unique<MemoryPreferences>(), Options());
    SceneLoadResult r = rt->LoadText(kSceneText, "bench_scene.json");
    if (!r.Ok()) {
        std::fprintf(stderr, "bench_scene: the scene did not load: %s\n", r.Message().c_str());
        std::exit(1);
    }
    return rt;
}

uint32_t Lcg(uint32_t& s) {
    return s = s * 1664525u + 1013904223u;
}
float Uniform(uint32_t& s, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Lcg(s) >> 8) / static_cast<float>(1u << 24);
}

// Clones n fish spread over the sea; every `swimEvery`-th one swims (0: none), up to `most`.
std::vector<SceneObject*> Spawn(Scene& scene, int n, int swimEvery, int most = 1 << 30) {
    const SceneObject& fish = *scene.FindTemplate("Fish");
    uint32_t seed = 12345;
    std::vector<SceneObject*> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Vec3 p{Uniform(seed, -kSea, kSea), Uniform(seed, -3, 0), Uniform(seed, -kSea, kSea)};
        SceneObject* o = scene.Instantiate(fish, p, QuatFromEuler({0, Uniform(seed, 0, 360), 0}));
        if (swimEvery > 0 && i % swimEvery == 0 && i / swimEvery < most)
            o->GetComponent<Swimmer>()->swimming = true;
        out.push_back(o);
    }
    return out;
}

using Clock = std::chrono::steady_clock;
constexpr int kPhases = static_cast<int>(FramePhase::kDone);
const char* kPhaseNames[kPhases + 1] = {"input", "physics", "frame",   "routines", "tweens",
                                        "late",  "render",  "destroy", "draw list"};

// Adds the time of each phase of the frames it watches.
struct PhaseClock {
    double seconds[kPhases + 1] = {};
    FramePhase current = FramePhase::kDone;
    Clock::time_point since;
    static void Hook(void* self, FramePhase p) {
        auto* c = static_cast<PhaseClock*>(self);
        Clock::time_point now = Clock::now();
        if (c->current != FramePhase::kDone)
            c->seconds[static_cast<int>(c->current)] += std::chrono::duration<double>(now - c->since).count();
        c->current = p;
        c->since = now;
    }
};

// What a drawing backend reads each frame: every shown mesh renderer with its world matrix, as the
// engine keeps it (only the renderers whose objects moved are brought up to date).
double DrawList(Scene& scene, size_t& drawn) {
    auto t0 = Clock::now();
    drawn = present::DrawItems(scene).size();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct FrameFigures {
    double ms[kPhases + 1] = {};
    double step = 0;   // the engine's frame: the sum of its phases
    double total = 0;  // with the draw list and the clock's own cost
    int moving = 0;
};
std::map<std::pair<int, int>, FrameFigures> gFrames;  // (fish, moving per thousand)

// Frames over n fish of which `moving` swim (a share per thousand, or a count when `count` is set).
void RunFrames(benchmark::State& state, int n, int moving, bool count, FrameFigures& f) {
    auto rt = LoadSea();
    Scene& scene = rt->GetScene();
    const int every = count ? n / moving : moving > 0 ? 1000 / moving : 0;
    Spawn(scene, n, every, count ? moving : 1 << 30);
    size_t drawn = 0;
    for (int i = 0; i < kWarmFrames; ++i) {
        rt->Step(kFrame);
        DrawList(scene, drawn);  // settles the kept list too: its first use lists everything
    }
    f = FrameFigures{};
    f.moving = count ? moving : every > 0 ? (n + every - 1) / every : 0;
    for (auto _ : state) {
        PhaseClock clock;
        scene.SetFramePhaseHook(&PhaseClock::Hook, &clock);
        double draw = 0;
        auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            rt->Step(kFrame);
            draw += DrawList(scene, drawn);
        }
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        scene.SetFramePhaseHook(nullptr, nullptr);
        state.SetIterationTime(seconds / kFrames);
        f.step = 0;
        for (int p = 0; p < kPhases; ++p) {
            f.ms[p] = clock.seconds[p] * 1e3 / kFrames;
            f.step += f.ms[p];
        }
        f.ms[kPhases] = draw * 1e3 / kFrames;
        f.total = seconds * 1e3 / kFrames;
    }
    state.counters["ms_per_frame"] = f.total;
    state.counters["drawn"] = static_cast<double>(drawn);
}

void BM_Frame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int permille = static_cast<int>(state.range(1));
    RunFrames(state, n, permille, false, gFrames[{n, permille}]);
}

// The same number swimming in a small and a big sea: the frame must follow what moves.
constexpr int kFixedMoving = 300;
std::map<int, FrameFigures> gFixedMoving;  // by fish
void BM_FrameFixedMoving(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunFrames(state, n, kFixedMoving, true, gFixedMoving[n]);
}

struct CloneFigures {
    double usPerFish = 0, allocsPerFish = 0;
};
std::map<std::pair<int, int>, CloneFigures> gClones;  // (fish, 0 clone / 1 by hand)

void BM_Clone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = LoadSea();
        long a0 = gAllocations.load();
        state.ResumeTiming();
        auto t0 = Clock::now();
        Spawn(rt->GetScene(), n, 0);
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        long allocs = gAllocations.load() - a0;
        state.PauseTiming();
        gClones[{n, 0}] = {seconds * 1e6 / n, static_cast<double>(allocs) / n};
        rt.reset();
        state.ResumeTiming();
    }
}

// The peer: the same five objects and components made by hand, fields set in code.
void BM_ByHand(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = LoadSea();
        Scene& scene = rt->GetScene();
        long a0 = gAllocations.load();
        state.ResumeTiming();
        auto t0 = Clock::now();
        uint32_t seed = 12345;
        for (int i = 0; i < n; ++i) {
            SceneObject* root = scene.CreateObject("Fish");
            root->SetPosition({Uniform(seed, -kSea, kSea), Uniform(seed, -3, 0), Uniform(seed, -kSea, kSea)});
            root->SetRotation(QuatFromEuler({0, Uniform(seed, 0, 360), 0}));
            auto* sphere = root->AddComponent<SphereCollider>();
            sphere->radius = 0.4f;
            sphere->layer = "Fish";
            root->AddComponent<Swimmer>()->speed = 0.8f;
            SceneObject* model = scene.CreateObject("Model", root);
            auto* mesh = model->AddComponent<MeshRenderer>();
            mesh->mesh = "Fish1";
            mesh->material = "Fish";
            auto* anim = model->AddComponent<Animator>();
            anim->states = {"Swim: Swim", "Idle:"};
            anim->parameters = {"Swim"};
            SceneObject* fin = scene.CreateObject("Fin", model);
            fin->SetLocalPosition({0, 0.2f, -0.2f});
            fin->AddComponent<MeshRenderer>()->mesh = "Fin";
            SceneObject* shadow = scene.CreateObject("Shadow", root);
            shadow->SetLocalPosition({0, -0.5f, 0});
            auto* quad = shadow->AddComponent<MeshRenderer>();
            quad->mesh = "Quad";
            quad->color = {0, 0, 0, 0.3f};
            scene.CreateObject("Mouth", root)->SetLocalPosition({0, 0, 0.3f});
            scene.AwakePending();
        }
        double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        long allocs = gAllocations.load() - a0;
        state.PauseTiming();
        gClones[{n, 1}] = {seconds * 1e6 / n, static_cast<double>(allocs) / n};
        rt.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Frame)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 30, 50}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFixedMoving)
    ->Arg(1000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clone)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByHand)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!gFrames.empty()) {
        std::printf("\nms per frame by phase (%d frames of 1/60 s after %d to settle; one thread)\n", kFrames,
                    kWarmFrames);
        std::printf("%-7s %-7s", "fish", "moving");
        for (const char* name : kPhaseNames) std::printf(" %9s", name);
        std::printf(" %9s %9s %9s %11s\n", "frame", "all", "vs still", "us per fish");
        for (auto& [key, f] : gFrames) {
            std::printf("%-7d %-7d", key.first, f.moving);
            for (double ms : f.ms) std::printf(" %9.3f", ms);
            auto still = gFrames.find({key.first, 0});
            double vsStill =
                still != gFrames.end() && still->second.step > 0 ? f.step / still->second.step : 0;
            std::printf(" %9.3f %9.3f %8.2fx %11.4f\n", f.step, f.total, vsStill, f.step * 1e3 / key.first);
        }
        std::printf(
            "(\"frame\": the engine's headless frame, the sum of its phases; \"draw list\": the walk a "
            "drawing backend makes over the mesh renderers, timed after each frame; \"all\": both, as "
            "measured around them; \"vs still\": the frame over the same scene with no fish swimming)\n");
        auto aim = gFrames.find({10000, 30});
        if (aim != gFrames.end())
            std::printf(
                "10,000 fish with %d swimming: %.3f ms a headless frame (aim: under 2 ms), %.3f ms with the "
                "draw list\n",
                aim->second.moving, aim->second.step, aim->second.total);
    }
    if (gFixedMoving.count(1000) && gFixedMoving.count(50000)) {
        const FrameFigures& small = gFixedMoving[1000];
        const FrameFigures& big = gFixedMoving[50000];
        std::printf(
            "\n%d swimming: 1,000 fish %.3f ms a headless frame (%.3f with the draw list), 50,000 fish %.3f "
            "(%.3f); 50,000 against 1,000: %.2fx (%.2fx with the draw list; aim: at most 2x)\n",
            kFixedMoving, small.step, small.total, big.step, big.total, big.step / small.step,
            big.total / small.total);
        std::printf("  split at 50,000:");
        for (int p = 0; p <= kPhases; ++p) std::printf("%s %s %.3f", p ? "," : "", kPhaseNames[p], big.ms[p]);
        std::printf("\n");
    }
    if (!gClones.empty()) {
        std::printf("\n%-7s %16s %16s %16s %16s %10s\n", "fish", "clone us/fish", "clone allocs",
                    "by hand us/fish", "by hand allocs", "clone/hand");
        for (int n : {1000, 10000}) {
            auto c = gClones.find({n, 0}), h = gClones.find({n, 1});
            if (c == gClones.end() || h == gClones.end()) continue;
            std::printf("%-7d %16.2f %16.1f %16.2f %16.1f %9.2fx\n", n, c->second.usPerFish,
                        c->second.allocsPerFish, h->second.usPerFish, h->second.allocsPerFish,
                        c->second.usPerFish / h->second.usPerFish);
        }
        auto c = gClones.find({10000, 0});
        if (c != gClones.end())
            std::printf("10,000 fish clones: %.1f ms (aim: under 20 ms)\n", c->second.usPerFish * 10);
    }
    benchmark::Shutdown();
    return 0;
}
