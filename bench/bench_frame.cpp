// One frame of the island drawn offscreen at 540 x 960 on this machine's GL (llvmpipe here), with
// the camera over a busy sea (300 fish in view) and over the shop (tanks with their fish, customers,
// notes). Each frame is split into the scene walk (finding what to draw), draw submission (GL calls
// on the CPU) and GL time (waiting for the frame to finish); the instanced path is compared with
// one draw call per object.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include "backend/GlRenderer.h"
#include "backend/Window.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/runtime/Runtime.h"
#include "platform/Render.h"
#include "platform/Screen.h"
#include "state/GameTypes.h"

using namespace netful;

namespace {

// The window, the Screen service and each Draw call take this one size; the note under the closing
// table spells 540 x 960 out in its text and must be changed with it.
constexpr int kWidth = 540, kHeight = 960;
const Color kClear{0.12f, 0.53f, 0.78f, 1};

// The values are the benchmark's first argument and also index kWhere, so the two lists must keep
// the same order.
enum Where { kSea = 0, kShop = 1 };
const char* const kWhere[] = {"sea, 300 fish", "shop"};

// Holds sums while the frames run and averages afterwards; walk, submit and gl add up to total.
struct Result {
    double walk = 0, submit = 0, gl = 0, total = 0;  // ms per frame, wall clock
    double cpu = 0;  // ms of CPU per frame over every thread (GL's rasteriser threads too): the
                     // cost whatever else the machine is doing
    double calls = 0, meshes = 0;
};
// Keyed by camera place and instancing. The library may call BM_Frame several times while it
// settles the iteration count, and the last call's averages replace the earlier ones.
std::map<std::pair<int, bool>, Result> gResults;

// Members are destroyed in reverse order, so the window and its GL context outlive the renderer
// that draws through them.
struct Stage {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<Runtime> runtime;
};
// Stays null unless Build succeeded, which BM_Frame takes as the sign to skip. The Stage itself
// belongs to main.
Stage* gStage = nullptr;

// Only differences between two readings mean anything. With several threads busy, a difference can
// exceed the wall time of the same stretch.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

SceneObject* Add(Scene& scene, SceneObject* parent, const std::string& mesh, Vec3 at, float yaw,
                 Vec3 scale = Vec3(1)) {
    SceneObject* o = scene.CreateObject(mesh, parent);
    o->SetLocalPosition(at);
    o->SetLocalEulerAngles({0, yaw, 0});
    o->SetLocalScale(scale);
    o->AddComponent<MeshRenderer>()->mesh = mesh;
    return o;
}

// The island as the game ships it, with the sea's fish and a busy shop added where the camera
// will look.
bool Build(Stage& s, std::string& error) {
    // SDL picks its video driver when video starts, so this has to come before the window opens;
    // the last argument replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    s.window = Window::Open("bench", kWidth, kHeight, error);
    if (!s.window) return false;
    // Needs the window first, because its GL functions are looked up in that window's context.
    s.renderer = GlRenderer::Create(Window::GlFunction, GlRenderer::DefaultFontPaths(), error);
    if (!s.renderer) return false;
    RuntimeOptions options;
    options.registerTypes = RegisterGameTypes;
    s.runtime = std::make_unique<Runtime>(std::make_unique<MemoryPreferences>(), options);
    const char* scenePath = std::getenv("NETFUL_BENCH_SCENE");
    SceneLoadResult loaded =
        s.runtime->LoadFile(scenePath ? scenePath : NETFUL_BENCH_ASSETS "/scenes/island.json");
    if (!loaded.Ok()) {
        error = loaded.Message();
        return false;
    }
    // Lets the island settle for half a game second. Nothing steps the runtime after this, so the
    // objects added below stay put and each measured frame draws the same scene.
    s.runtime->RunHeadless(0.5);
    Scene& scene = s.runtime->GetScene();
    Screen& screen = scene.Service<Screen>();
    // Set by hand, since this benchmark never calls PumpEvents, which would otherwise pass the
    // window size on.
    screen.width = kWidth;
    screen.height = kHeight;

    SceneObject* sea = scene.CreateObject("BenchFish");
    // A fixed seed gives the same layout on each run of a build. The product wraps at 32 bits, the
    // shift keeps the top 24, and dividing by 2^24 gives a value from 0 up to but not including 1;
    // the first draw is 1025555898, or about 0.239.
    uint32_t seed = 7;
    auto rnd = [&] { return static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f; };
    // Sized as the scene's templates size them: the models fill a unit box.
    for (int i = 0; i < 300; ++i)
        Add(scene, sea, "Fish" + std::to_string(i % 4 + 1),
            {5 + 18 * (rnd() - 0.5f), -3.4f, 45 + 22 * (rnd() - 0.5f)}, 360 * rnd(), {0.6f, 0.45f, 1.1f});

    SceneObject* shop = scene.CreateObject("BenchShop");
    // The same point as Aim's shop target; move both together or the camera misses the shop.
    shop->SetPosition({-6, -3, -10});
    for (int t = 0; t < 4; ++t) {
        // Tank centres fall at x = -4.5, -1.5, 1.5 and 4.5, leaving 0.4 between tanks 2.6 wide.
        Vec3 at(-4.5f + 3 * static_cast<float>(t), 1.2f, 3);
        Add(scene, shop, "Tank", at, 0, {2.6f, 2.4f, 2.4f});
        Add(scene, shop, "TankWater", at - Vec3(0, 0.2f, 0), 0, {2.4f, 1.8f, 2.2f});
        for (int f = 0; f < 8; ++f)
            Add(scene, shop, "Fish" + std::to_string(t + 1),
                at + Vec3(1.4f * (rnd() - 0.5f), 0.6f * (rnd() - 0.5f), 1.4f * (rnd() - 0.5f)), 360 * rnd(),
                {0.3f, 0.25f, 0.5f});
    }
    Add(scene, shop, "Counter", {3, 0.5f, -1}, 180, {7, 1, 1});
    for (int c = 0; c < 10; ++c)
        Add(scene, shop, "Customer", {-5.0f + 1.1f * static_cast<float>(c), 0, -2.5f}, 0);
    Add(scene, shop, "Stash", {4, 0.05f, 2}, 0, {2.4f, 0.1f, 2.4f});
    // Four piles of 15 notes: n % 2 picks the column, n / 2 % 2 the row and n / 4 the layer. Note
    // 7 lands in column 1, row 1, layer 1, at (4.1, 0.26, 1.95). Layers are 0.06 apart for notes
    // 0.05 thick, so faces do not coincide.
    for (int n = 0; n < 60; ++n)
        Add(scene, shop, "Banknote",
            {3.4f + 0.7f * static_cast<float>(n % 2), 0.2f + 0.06f * static_cast<float>(n / 4),
             1.6f + 0.35f * static_cast<float>(n / 2 % 2)},
            0, {0.6f, 0.05f, 0.3f});
    Add(scene, shop, "Trolley", {6, 0, 4}, 200);
    return true;
}

void Aim(Scene& scene, Where where) {
    // The follow camera's view: 13 up and 11 behind what it follows, looking down 45 degrees.
    Vec3 target = where == kSea ? Vec3(5, -3, 40) : Vec3(-6, -3, -10);
    for (Camera* c : ActiveCameras(scene)) {
        if (c->Object().tag != "MainCamera") continue;
        // For the sea this puts the camera at (5, 10, 29). The position holds for the whole run
        // because no game step moves the camera again.
        c->Object().SetPosition(target + Vec3(0, 13, -11));
        c->Object().SetEulerAngles({45, 0, 0});
    }
}

// Times Draw and Finish for one camera place and one drawing path, then files the averages for
// main's table and the benchmark's counters.
void BM_Frame(benchmark::State& state) {
    if (!gStage) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto where = static_cast<Where>(state.range(0));
    bool instanced = state.range(1) != 0;
    Scene& scene = gStage->runtime->GetScene();
    GlRenderer& r = *gStage->renderer;
    Aim(scene, where);
    r.SetInstancing(instanced);
    Result sum;
    int frames = 0;
    for (auto _ : state) {
        // Read outside the two wall-clock stamps, so the cost of reading the CPU clock stays out
        // of the frame time.
        double cpuStart = CpuMs();
        auto start = std::chrono::steady_clock::now();
        r.Draw(scene, kWidth, kHeight, kClear);
        auto submitted = std::chrono::steady_clock::now();
        // GL may queue work and return early; waiting here charges that work to this frame instead
        // of the next.
        r.Finish();
        auto done = std::chrono::steady_clock::now();
        sum.cpu += CpuMs() - cpuStart;
        const RenderStats& s = r.Stats();
        sum.walk += s.walkMs;
        // The walk happens inside Draw, so it is taken off Draw's wall time. If Draw takes 5 ms
        // with a walk of 2 and Finish takes 9, submit is 3, gl 9 and total 14.
        sum.submit += std::chrono::duration<double, std::milli>(submitted - start).count() - s.walkMs;
        sum.gl += std::chrono::duration<double, std::milli>(done - submitted).count();
        sum.total += std::chrono::duration<double, std::milli>(done - start).count();
        sum.calls += s.drawCalls;
        sum.meshes += s.meshesDrawn;
        ++frames;
    }
    // The renderer is shared between runs, so the setting is put back.
    r.SetInstancing(true);
    Result per;
    per.walk = sum.walk / frames;
    per.submit = sum.submit / frames;
    per.gl = sum.gl / frames;
    per.total = sum.total / frames;
    per.cpu = sum.cpu / frames;
    per.calls = sum.calls / frames;
    per.meshes = sum.meshes / frames;
    gResults[{where, instanced}] = per;
    state.counters["walk_ms"] = per.walk;
    state.counters["submit_ms"] = per.submit;
    state.counters["gl_ms"] = per.gl;
    state.counters["cpu_ms"] = per.cpu;
    state.counters["calls"] = per.calls;
    state.counters["meshes"] = per.meshes;
}

// Runs all four pairings of place and path. Real time decides the iteration count, because the
// main thread's CPU time would leave out work done on GL's own threads.
BENCHMARK(BM_Frame)
    ->ArgsProduct({{kSea, kShop}, {1, 0}})
    ->ArgNames({"where", "instanced"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Stage stage;
    std::string error;
    // On failure the benchmarks still run, but each one skips itself and the table below has no
    // rows.
    if (Build(stage, error)) {
        gStage = &stage;
    } else {
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-14s %-12s %8s %8s %8s %8s %9s %7s %7s %9s\n", "camera over", "drawing", "walk", "submit",
                "GL", "frame", "CPU", "calls", "meshes", "vs inst.");
    for (int w : {kSea, kShop})
        for (bool inst : {true, false}) {
            // A pairing that was filtered out or skipped has no entry and gets no row.
            auto it = gResults.find({w, inst});
            if (it == gResults.end()) continue;
            const Result& r = it->second;
            // The baseline is the instanced run over the same place: 9 ms against 6 ms prints
            // 1.50x, and the instanced row 1.00x. Without a baseline the ratio prints as 0.
            auto base = gResults.find({w, true});
            double ratio =
                base != gResults.end() && base->second.total > 0 ? r.total / base->second.total : 0;
            std::printf("%-14s %-12s %7.2fms %7.2fms %7.2fms %7.2fms %7.2fms %7.0f %7.0f %8.2fx\n", kWhere[w],
                        inst ? "instanced" : "one each", r.walk, r.submit, r.gl, r.total, r.cpu, r.calls,
                        r.meshes, ratio);
        }
    std::printf(
        "(540 x 960 offscreen; walk + submit + GL = frame, wall clock; CPU: every thread's time in the "
        "frame,\n"
        " GL's rasteriser threads too; \"vs inst.\": frame time over the instanced frame's; aim: under 16 "
        "ms)\n");
    // Cleared before the local stage it points to is destroyed.
    gStage = nullptr;
    benchmark::Shutdown();
    return 0;
}
