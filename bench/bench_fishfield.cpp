// A copy of the shipped island with its fish field as designed, with none, and with a
// field of 100 x 100, sailed by touch over the fish headless. Prints game seconds per wall second
// and the split of a frame into its phases, against the island with no fish at all; the island
// and the 100 x 100 field played by the bot from a new game, headless, in game seconds per wall
// second; and the cost of one fish's drawn test, the field's shared view against the renderer's
// own test. Every run that sails over fish says how many it caught; one that catches none is an
// error, since its figures would measure a sea the player cannot fish.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "bot/Autoplay.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/present/PresentSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/tween/TweenEngine.h"
#include "fishing/FishMovement.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Presentation.h"
#include "platform/Registry.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

using namespace netful;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 600;  // ten game seconds per run

enum Phase {
    kInput,
    kBehaviourPhysics,
    kPhysics,
    kFrameSteps,
    kRoutines,
    kTweens,
    kLate,
    kRender,
    kEnd,
    kPhases
};
const char* const kPhaseNames[kPhases] = {"input+layout",  "behaviours' physics steps",
                                          "physics",       "frame steps",
                                          "routines",      "tweens",
                                          "late steps",    "render walk",
                                          "destroys+store"};

// Stamps the wall clock at fixed points of the frame; the time between two stamps goes to the
// phase that ran between them.
struct Stopwatch {
    Clock::time_point last;
    double ns[kPhases] = {};
    void Stamp(Phase phase) {
        Clock::time_point now = Clock::now();
        ns[phase] += std::chrono::duration<double, std::nano>(now - last).count();
        last = now;
    }
};

// One of four systems placed between the engine's own, each stamping what ran before it.
class Probe : public System {
public:
    Probe(Stopwatch& w, int slot) : w_(w), slot_(slot) {}
    void BeginFrame(Scene&) override {
        if (slot_ == 1) w_.Stamp(kInput);
    }
    void FixedStep(Scene&, float) override {
        if (slot_ == 0) w_.Stamp(kBehaviourPhysics);
        if (slot_ == 2) w_.Stamp(kPhysics);
    }
    void AfterRoutines(Scene&, float) override {
        if (slot_ == 0) w_.Stamp(kRoutines);
        if (slot_ == 3) w_.Stamp(kTweens);
    }
    void Render(Scene&) override {
        if (slot_ == 0) w_.Stamp(kLate);
        if (slot_ == 3) w_.Stamp(kRender);
    }

private:
    Stopwatch& w_;
    int slot_;
};

// Created last, so its frame step closes the behaviours' frame steps.
class LastBehaviour : public Behaviour {
public:
    Stopwatch* w = nullptr;
    void FrameStep() override { w->Stamp(kFrameSteps); }
};

class StoreFrame : public System {
public:
    explicit StoreFrame(Preferences& p) : p_(p) {}
    void EndFrame(Scene&) override { p_.EndFrame(); }

private:
    Preferences& p_;
};

std::string IslandText() {
    std::ifstream in(NETFUL_ASSETS "/scenes/island.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The island with its field's grid replaced (the designed grid is found, whatever its values).
std::string IslandWithField(int gridX, int gridZ, float spacing, float originX, float originZ) {
    std::string text = IslandText();
    const size_t from = text.find("\"gridX\":");
    const size_t origin = from == std::string::npos ? from : text.find("\"gridOrigin\":", from);
    const size_t to = origin == std::string::npos ? origin : text.find(']', origin);
    if (to == std::string::npos) {
        std::fprintf(stderr, "bench_fishfield: the island has no fish field grid to replace\n");
        std::exit(1);
    }
    char field[200];
    std::snprintf(field, sizeof field,
                  "\"gridX\": %d, \"gridZ\": %d, \"gridSpacingOffset\": %g, \"gridOrigin\": [%g, -3.5, %g]",
                  gridX, gridZ, spacing, originX, originZ);
    return text.replace(from, to + 1 - from, field);
}

// The island built as the runtime builds it, with the probes in between the engine's systems.
struct FieldRun {
    explicit FieldRun(const std::string& sceneText) {
        TypeRegistry& types = TypeRegistry::Global();
        Runtime::RegisterEngineTypes(types);
        RegisterGameTypes(types);
        scene.Provide<Preferences>(&prefs);
        scene.AddSystem(&probes[0]);
        InstallPresentation(scene);
        scene.AddSystem(&probes[1]);
        InstallPhysics(scene);
        scene.AddSystem(&probes[2]);
        InstallTweens(scene);
        scene.AddSystem(&probes[3]);
        scene.AddSystem(&store);
        Physics& physics = scene.Service<Physics>();
        SceneFileHooks hooks;
        hooks.setLayers = [&physics](const PhysicsLayers& l) {
            return physics.SetLayers(l.names, l.ignored);
        };
        SceneLoadResult r = LoadSceneText(scene, sceneText, "island.json", hooks);
        if (!r.Ok()) {
            std::fprintf(stderr, "%s\n", r.Message().c_str());
            std::exit(1);
        }
        LayoutInterface(scene);
        // A player who has bought every tank, so that every fish the net touches may be caught. The
        // tanks are bought too: a level with no tanks owned is repaired to 0 at launch, and the net
        // would then catch nothing.
        prefs.SetInt("playerLevelKey", 4);
        for (int i = 0; i < 4; ++i) prefs.SetInt("tankStatusKey" + std::to_string(i), 1);
        Clock::time_point t0 = Clock::now();
        scene.Step(kFrame);  // the field is laid in the first frame
        firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        scene.CreateObject("Stopwatch")->AddComponent<LastBehaviour>()->w = &watch;
        scene.Step(kFrame);
        gm = scene.Instance<GameManager>();
        watch = Stopwatch{};
    }
    // Walks onto the dock, then sails round the field clear of the upgrade station.
    void Frame() {
        Input& input = scene.Service<Input>();
        const Vec2 stick{540, 600};
        if (frame == 0) input.Push({PointerPhase::Down, 0, stick});
        Vec2 dir{0, 1};
        if (gm->inBoat) {
            static const Vec2 route[] = {{16, 16}, {26, 50}, {-22, 50}, {-22, 18}, {-12, 44}, {14, 40}};
            SceneObject& boat = *gm->boatObject;
            Vec2 at(boat.Position().x, boat.Position().z);
            if (glm::distance(at, route[leg % 6]) < 2) ++leg;
            dir = glm::normalize(route[leg % 6] - at);
        }
        input.Push({PointerPhase::Move, 0, stick + dir * 200.0f});
        watch.last = Clock::now();
        scene.Step(kFrame);
        watch.Stamp(kEnd);
        ++frame;
    }

    MemoryPreferences prefs;
    Stopwatch watch;
    Probe probes[4] = {{watch, 0}, {watch, 1}, {watch, 2}, {watch, 3}};
    StoreFrame store{prefs};
    Scene scene;
    GameManager* gm = nullptr;
    double firstFrameMs = 0;
    int frame = 0;
    int leg = 0;
};

struct Figures {
    int fish = 0;
    double frameUs = 0, spawnMs = 0;
    double phaseUs[kPhases] = {};
    int caught = 0, load = 0;  // fish netted, of a load of at most `load`
    int drawn = 0;             // fish drawn at the end of the run
    int visited = 0;           // fish the field's pass picks out to swim at the end (those it finds drawn)
};
std::map<int, Figures> gFigures;

void BM_IslandFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::string text = side == 1   ? IslandText()
                       : side == 0 ? IslandWithField(0, 0, 4, -35, 16)
                                   : IslandWithField(side, side, 0.6f, -35, 10);
    auto run = std::make_unique<FieldRun>(text);
    for (auto _ : state) run->Frame();
    Figures& f = gFigures[side];
    f.fish = run->scene.Instance<FishSpawnManager>()->totalItems;
    f.spawnMs = run->firstFrameMs;
    double total = 0;
    for (int p = 0; p < kPhases; ++p) total += run->watch.ns[p];
    f.frameUs = total / 1e3 / static_cast<double>(state.iterations());
    for (int p = 0; p < kPhases; ++p)
        f.phaseUs[p] = run->watch.ns[p] / 1e3 / static_cast<double>(state.iterations());
    f.caught = static_cast<int>(run->gm->boatObjectIDs.size());
    f.load = run->gm->playerCapacity;
    FishSpawnManager& field = *run->scene.Instance<FishSpawnManager>();
    for (SceneObject* o : field.Object().Children())
        if (auto* m = o->GetComponent<FishMovement>()) f.drawn += m->Drawn();
    std::vector<FishMovement*> visited;
    const SeaView::Space& space = field.View().SpaceOf(run->scene, &field.Object());
    field.Fish().InView(space, visited);
    f.visited = static_cast<int>(visited.size());
    state.counters["fish"] = f.fish;
    state.counters["netted"] = f.caught;
    state.counters["game_s_per_wall_s"] = kFrame * 1e6 / f.frameUs;
    // A sail over fish that nets none measures a sea the player cannot fish: not the game.
    if (f.fish > 0 && f.caught == 0)
        state.SkipWithError("the sail over the field netted no fish; its figures do not measure fishing");
}
BENCHMARK(BM_IslandFrame)->Arg(0)->Arg(1)->Arg(100)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The game as `netful --headless --autoplay` plays it, from a new game: the runtime with the
// bot's touches before each frame.
constexpr double kBotSeconds = 120;
struct BotFigures {
    double gamePerWall = 0;
    int fish = 0, carried = 0, frames = 0;
    int caught = 0;  // over the whole run, rare ones too, from the collection's counts
    uint64_t layoutPasses = 0, laidOut = 0;
    size_t interface = 0;
};
std::map<int, BotFigures> gBot;

void BM_BotPlayed(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string text = side == 1 ? IslandText() : IslandWithField(side, side, 0.6f, -35, 10);
    for (auto _ : state) {
        state.PauseTiming();
        RuntimeOptions options;
        options.registerTypes = RegisterGameTypes;
        options.seed = 3;
        Runtime runtime(std::make_unique<MemoryPreferences>(), options);
        if (!runtime.LoadText(text, "island.json").Ok()) {
            state.SkipWithError("the island did not load");
            return;
        }
        Autoplay bot(3);
        state.ResumeTiming();
        const auto frames = static_cast<int>(kBotSeconds / Runtime::kFrameTime + 0.5);
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            bot.BeforeFrame(runtime.GetScene());
            runtime.Step();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        BotFigures& f = gBot[side];
        f.gamePerWall = kBotSeconds / wall;
        f.fish = runtime.GetScene().Instance<FishSpawnManager>()->totalItems;
        f.carried = static_cast<int>(runtime.GetScene().Instance<GameManager>()->boatObjectIDs.size());
        f.caught = 0;
        if (const FishManager* fm = runtime.GetScene().Instance<FishManager>()) {
            for (int n : fm->caughtCounts) f.caught += n;
            for (int n : fm->rareCaughtCounts) f.caught += n;
        }
        f.frames = frames;
        if (auto* sys = runtime.GetScene().TryService<present::PresentSystem>()) {
            f.layoutPasses = sys->layout.passes;
            f.laidOut = sys->layout.laidOut;
            f.interface = sys->layout.Live();
        }
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = gBot[side].gamePerWall;
    state.counters["caught"] = gBot[side].caught;
    if (gBot[side].caught == 0)
        state.SkipWithError("the bot caught no fish; its figures do not measure the game played");
}
BENCHMARK(BM_BotPlayed)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a field of fish holds: the heap in use (glibc's count) with a 200 x 200 field laid and ten
// game seconds sailed over it, against the island with no fish; the process's resident size then.
struct MemoryFigures {
    int fish = 0;
    size_t objects = 0;
    double heapMb = 0, heapNoFishMb = 0, residentMb = 0;
};
MemoryFigures gMemory;

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void BM_FieldMemory(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const size_t before = HeapInUse();
        auto run = std::make_unique<FieldRun>(IslandWithField(side, side, 0.6f, -60, 10));
        for (int i = 0; i < kFrames; ++i) run->Frame();
        const double mb = static_cast<double>(HeapInUse() - before) / (1 << 20);
        if (side == 0) {
            gMemory.heapNoFishMb = mb;
        } else {
            gMemory.heapMb = mb;
            gMemory.residentMb = ResidentMb();
            gMemory.fish = run->scene.Instance<FishSpawnManager>()->totalItems;
            gMemory.objects = run->scene.ObjectCount();
        }
    }
}
BENCHMARK(BM_FieldMemory)->Arg(0)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

double gDrawnNs[2] = {0, 0};
long gDrawnAllocs = -1;

// One fish's drawn test over a 100 x 100 field: the field's shared view (0) against the renderer's
// own camera test (1).
void BM_DrawnTest(benchmark::State& state) {
    const bool renderer = state.range(0) == 1;
    FieldRun run(IslandWithField(100, 100, 0.6f, -35, 10));
    std::vector<FishMovement*> fish;
    for (SceneObject* o : run.scene.Instance<FishSpawnManager>()->Object().Children())
        if (auto* m = o->GetComponent<FishMovement>()) fish.push_back(m);
    long seen = 0;
    long allocs0 = gAllocations.load();
    for (auto _ : state)
        for (FishMovement* m : fish) seen += renderer ? m->meshR->IsVisible() : m->Drawn();
    if (!renderer) gDrawnAllocs = gAllocations.load() - allocs0;
    double tests = static_cast<double>(state.iterations()) * static_cast<double>(fish.size());
    state.counters["drawn_share"] = static_cast<double>(seen) / tests;
    state.SetItemsProcessed(static_cast<int64_t>(tests));
}
BENCHMARK(BM_DrawnTest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

class FieldReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs)
            if (r.benchmark_name().rfind("BM_DrawnTest", 0) == 0) {
                auto it = r.counters.find("items_per_second");
                if (it != r.counters.end() && it->second.value > 0)
                    gDrawnNs[r.benchmark_name().find("/1") != std::string::npos] = 1e9 / it->second.value;
            }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FieldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Figures* none = gFigures.count(0) ? &gFigures[0] : nullptr;
    for (auto& [side, f] : gFigures) {
        std::printf("\nisland with %d fish, sailing (%d frames): %.0f us a frame, %.1f game s per wall s",
                    f.fish, kFrames, f.frameUs, kFrame * 1e6 / f.frameUs);
        if (none && side != 0) std::printf(", %.2fx the island with no fish", f.frameUs / none->frameUs);
        std::printf("\n  first frame (field laid): %.1f ms", f.spawnMs);
        if (f.fish) std::printf(", %.2f us a fish", f.spawnMs * 1e3 / f.fish);
        std::printf(
            "; fish netted: %d (a full load is %d)%s; fish drawn at the end: %d, picked out to "
            "swim: %d\n  split:",
            f.caught, f.load, f.fish > 0 && f.caught == 0 ? ", NONE: the sail measures no fishing" : "",
            f.drawn, f.visited);
        for (int p = 0; p < kPhases; ++p)
            std::printf("%s %s %.0f us (%.0f%%)", p ? "," : "", kPhaseNames[p], f.phaseUs[p],
                        100 * f.phaseUs[p] / f.frameUs);
        std::printf("\n");
    }
    for (auto& [side, f] : gBot)
        std::printf(
            "\n%s (%d fish) played by the bot from a new game, headless, %.0f game s: %.0fx real time; "
            "fish caught: %d%s, carried at the end: %d\n  layout passes on %llu of %d frames, %.1f of the "
            "%zu "
            "interface objects laid out a frame\n",
            side == 1 ? "the island as designed" : "the island with a 100 x 100 field", f.fish, kBotSeconds,
            f.gamePerWall, f.caught, f.caught == 0 ? " (NONE: the run measures no fishing)" : "", f.carried,
            static_cast<unsigned long long>(f.layoutPasses), f.frames,
            static_cast<double>(f.laidOut) / f.frames, f.interface);
    if (gMemory.fish > 0)
        std::printf(
            "\na %d-fish field (200 x 200), sailed ten game seconds: heap in use %.0f MB against %.0f MB with no "
            "fish, %.2f KB a fish; %zu scene objects (%.1f a fish); the process resident %.0f MB\n",
            gMemory.fish, gMemory.heapMb, gMemory.heapNoFishMb,
            (gMemory.heapMb - gMemory.heapNoFishMb) * 1024 / gMemory.fish, gMemory.objects,
            static_cast<double>(gMemory.objects) / gMemory.fish, gMemory.residentMb);
    if (gDrawnNs[0] > 0 && gDrawnNs[1] > 0)
        std::printf(
            "\ndrawn test per fish over 10,000: field's view %.1f ns, renderer's own %.1f ns; ratio %.1fx; "
            "allocations in the field's test: %ld\n",
            gDrawnNs[0], gDrawnNs[1], gDrawnNs[1] / gDrawnNs[0], gDrawnAllocs);
    benchmark::Shutdown();
    return 0;
}
