// Trigger physics at sea in the game's shape: N fish spheres among 8 box zones, one of them the net
// that sails a circle and turns; none, 5% or all of the fish swim fixed back-and-forth paths, the
// rest hold still. 50 steps a second, one thread. Ours (the engine's Physics in a real Scene,
// events delivered to a behaviour on each zone) against a tight brute-force loop over flat arrays
// testing every fish against every zone without branches, and against Bullet 3's collision world
// (dynamic AABB tree broadphase, sphere-box narrowphase, overlapping pairs diffed each step). All
// three turn the overlaps into the same event stream: leaves, enters, stays, each in zone-then-fish
// order. Ours must match the loop exactly; the run checks and prints it, with ns per fish per step
// and the ratios of the loop and of Bullet to ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

#if __has_include(<btBulletCollisionCommon.h>)
#include <btBulletCollisionCommon.h>
#define NETFUL_HAVE_BULLET 1
#endif

using namespace netful;

namespace {

constexpr int kSteps = 1500;  // half the net's circle
constexpr float kStep = 0.02f;
constexpr int kZones = 8;
constexpr int kNet = 7;      // the moving zone
constexpr float kSea = 200;  // the sea spans -kSea..kSea in X and Z
// Bullet at 50k fish would take minutes for the full run; it runs this many steps there.
constexpr int kBulletStepsAt50k = 300;

struct FishPath {
    Vec3 base;
    Vec3 swing;   // half the path, from its middle to one end
    float speed;  // path lengths per step
    float phase;
    float radius;
};

struct ZoneLayout {
    Vec3 center;
    Vec3 size;
    float yaw;  // degrees
};

struct Pose {
    Vec3 center;
    Vec3 euler;
};

uint32_t Lcg(uint32_t& s) {
    return s = s * 1664525u + 1013904223u;
}
float Uniform(uint32_t& s, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Lcg(s) >> 8) / static_cast<float>(1u << 24);
}

std::vector<FishPath> MakeFish(int n) {
    uint32_t seed = 12345;
    std::vector<FishPath> fish(static_cast<size_t>(n));
    for (auto& f : fish) {
        f.base = {Uniform(seed, -kSea, kSea), Uniform(seed, -3, 0), Uniform(seed, -kSea, kSea)};
        float heading = Uniform(seed, 0, 6.2831853f);
        float reach = Uniform(seed, 4, 25);
        f.swing = {std::sin(heading) * reach, Uniform(seed, -0.5f, 0.5f), std::cos(heading) * reach};
        // 1 to 3 units per second along a path 4 * reach long (there and back).
        f.speed = Uniform(seed, 1, 3) * kStep / (4 * reach);
        f.phase = Uniform(seed, 0, 1);
        f.radius = 0.3f + 0.1f * static_cast<float>(Lcg(seed) >> 30);
    }
    return fish;
}

// Fish that swim: every one at 1000 per thousand, every twentieth at 50, none at 0.
bool Swims(size_t fish, int permille) {
    return permille >= 1000 || (permille > 0 && fish % static_cast<size_t>(1000 / permille) == 0);
}

Vec3 FishAt(const FishPath& f, int step) {
    float u = f.phase + f.speed * static_cast<float>(step);
    u -= std::floor(u);
    float tri = std::abs(4 * u - 2) - 1;  // -1..1 and back
    return f.base + f.swing * tri;
}

const ZoneLayout kZoneLayouts[kZones] = {
    {{-120, -1.5f, -120}, {50, 10, 40}, 0}, {{-20, -1.5f, -130}, {30, 10, 60}, 30},
    {{110, -1.5f, -100}, {60, 10, 30}, 0},  {{-130, -1.5f, 20}, {40, 10, 40}, 45},
    {{0, -1.5f, 0}, {45, 10, 45}, 10},      {{120, -1.5f, 60}, {35, 10, 55}, 0},
    {{-40, -1.5f, 130}, {55, 10, 25}, 60},  {{0, -1.5f, 0}, {14, 5, 6}, 0},
};

Pose ZoneAt(int z, int step) {
    const ZoneLayout& layout = kZoneLayouts[z];
    if (z != kNet) return {layout.center, {0, layout.yaw, 0}};
    // The net sails a circle of radius 100 once every 60 s, turned along its course.
    float a = 6.2831853f * static_cast<float>(step) * kStep / 60.0f;
    return {{100 * std::cos(a), -1.0f, 100 * std::sin(a)}, {0, -a * kRadToDeg, 0}};
}

struct Stream {
    std::vector<uint64_t> stepHash;
    uint64_t enters = 0, stays = 0, leaves = 0;
    uint64_t hash = 1469598103934665603ull;
    enum Kind : uint64_t { kLeave = 1, kEnter = 2, kStay = 3 };
    void Put(Kind kind, int zone, uint32_t fish) {
        uint64_t code = (uint64_t(kind) << 60) | (uint64_t(zone) << 32) | fish;
        hash = (hash ^ code) * 1099511628211ull;
        (kind == kEnter ? enters : kind == kStay ? stays : leaves)++;
    }
    void EndStep() {
        stepHash.push_back(hash);
        hash = 1469598103934665603ull;
    }
};

// Turns each step's sorted overlap list (zone << 32 | fish) into leaves, enters, stays.
class PairDiff {
public:
    void Step(std::vector<uint64_t>& now, Stream& out) {
        std::sort(now.begin(), now.end());
        size_t i = 0, j = 0;
        enters_.clear();
        stays_.clear();
        while (i < last_.size() || j < now.size()) {
            if (j == now.size() || (i < last_.size() && last_[i] < now[j])) {
                out.Put(Stream::kLeave, int(last_[i] >> 32), uint32_t(last_[i]));
                ++i;
            } else if (i == last_.size() || now[j] < last_[i]) {
                enters_.push_back(now[j++]);
            } else {
                stays_.push_back(now[j++]);
                ++i;
            }
        }
        for (uint64_t p : enters_) out.Put(Stream::kEnter, int(p >> 32), uint32_t(p));
        for (uint64_t p : stays_) out.Put(Stream::kStay, int(p >> 32), uint32_t(p));
        out.EndStep();
        last_.swap(now);
    }

private:
    std::vector<uint64_t> last_, enters_, stays_;
};

struct Result {
    double nsPerFishStep = 0;
    int steps = 0;
    Stream stream;
};
std::map<std::tuple<int, int, int>, Result> gResults;  // (implementation, fish, swimming per thousand)
enum Impl { kOurs, kLoop, kBullet };
const char* kImplNames[] = {"ours", "tight loop", "bullet"};

using Clock = std::chrono::steady_clock;

// Runs the scenario: `place(positions, step)` untimed, then `step(positions, step)` timed.
template <class Prepare, class Advance>
void RunTimed(benchmark::State& state, int n, int permille, int steps, Impl impl, Prepare&& prepare,
              Advance&& advance) {
    std::vector<FishPath> fish = MakeFish(n);
    for (size_t i = 0; i < fish.size(); ++i)
        if (!Swims(i, permille)) fish[i].speed = 0;
    std::vector<Vec3> positions(static_cast<size_t>(n));
    Result& r = gResults[{impl, n, permille}];
    r = Result{};
    r.steps = steps;
    prepare(fish);
    for (auto _ : state) {
        Clock::duration spent{};
        for (int s = 0; s < steps; ++s) {
            for (int i = 0; i < n; ++i)
                positions[static_cast<size_t>(i)] = FishAt(fish[static_cast<size_t>(i)], s);
            auto t0 = Clock::now();
            advance(positions, s, r.stream);
            spent += Clock::now() - t0;
        }
        double seconds = std::chrono::duration<double>(spent).count();
        state.SetIterationTime(seconds);
        r.nsPerFishStep = seconds * 1e9 / (double(n) * steps);
    }
    state.counters["ns_per_fish_step"] = r.nsPerFishStep;
    state.counters["events"] = double(r.stream.enters + r.stream.stays + r.stream.leaves);
}

class ZoneRecorder : public Behaviour {
public:
    Stream* stream = nullptr;
    int zone = 0;
    uint64_t firstFishId = 0;
    void OnTriggerEnter(Collider& other) override { stream->Put(Stream::kEnter, zone, Fish(other)); }
    void OnTriggerStay(Collider& other) override { stream->Put(Stream::kStay, zone, Fish(other)); }
    void OnTriggerLeave(Collider& other) override { stream->Put(Stream::kLeave, zone, Fish(other)); }

private:
    uint32_t Fish(Collider& c) const { return static_cast<uint32_t>(c.Id() - firstFishId); }
};

void BM_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int permille = static_cast<int>(state.range(1));
    std::vector<size_t> swimming;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        if (Swims(i, permille)) swimming.push_back(i);
    Scene scene;
    Physics& physics = InstallPhysics(scene);
    physics.SetLayers({"Fish", "Zone"}, {{"Fish", "Fish"}, {"Zone", "Zone"}});
    std::vector<SceneObject*> fishObjects;
    SceneObject* net = nullptr;
    std::vector<ZoneRecorder*> recorders;
    RunTimed(
        state, n, permille, kSteps, kOurs,
        [&](const std::vector<FishPath>& fish) {
            for (int z = 0; z < kZones; ++z) {
                SceneObject* o = scene.CreateObject("Zone" + std::to_string(z));
                Pose p = ZoneAt(z, 0);
                o->SetLocalPosition(p.center);
                o->SetLocalEulerAngles(p.euler);
                auto* box = o->AddComponent<BoxCollider>();
                box->size = kZoneLayouts[z].size;
                box->isTrigger = true;
                box->layer = "Zone";
                recorders.push_back(o->AddComponent<ZoneRecorder>());
                recorders.back()->zone = z;
                if (z == kNet) net = o;
            }
            for (size_t i = 0; i < fish.size(); ++i) {
                SceneObject* o = scene.CreateObject("Fish");
                o->SetLocalPosition(FishAt(fish[i], 0));
                auto* sphere = o->AddComponent<SphereCollider>();
                sphere->radius = fish[i].radius;
                sphere->layer = "Fish";
                if (i == 0)
                    for (auto* r : recorders) r->firstFishId = sphere->Id();
                fishObjects.push_back(o);
            }
            for (auto* r : recorders) r->stream = &gResults[{kOurs, n, permille}].stream;
            scene.AwakePending();
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            // Still fish are not touched, as in the game.
            for (size_t i : swimming) fishObjects[i]->SetLocalPosition(positions[i]);
            Pose p = ZoneAt(kNet, s);
            net->SetLocalPosition(p.center);
            net->SetLocalEulerAngles(p.euler);
            scene.Step(kStep);
            stream.EndStep();
        });
}

struct Box {
    Vec3 center;
    Vec3 axis[3];
    Vec3 half;
    Vec3 min, max;
};

Box PlaceBox(int z, int s) {
    Pose p = ZoneAt(z, s);
    Box b;
    b.center = p.center;
    glm::mat3 m = glm::mat3_cast(QuatFromEuler(p.euler));
    for (int i = 0; i < 3; ++i) b.axis[i] = m[i];
    b.half = kZoneLayouts[z].size * 0.5f;
    Vec3 e(0);
    for (int i = 0; i < 3; ++i) e += glm::abs(b.axis[i]) * b.half[i];
    b.min = b.center - e;
    b.max = b.center + e;
    return b;
}

// The same arithmetic as the engine's exact sphere-box test.
inline bool SphereTouchesBox(float x, float y, float z, float r, const Box& b) {
    Vec3 c(x, y, z);
    Vec3 d = c - b.center;
    Vec3 q = b.center;
    for (int i = 0; i < 3; ++i) q += b.axis[i] * std::clamp(glm::dot(d, b.axis[i]), -b.half[i], b.half[i]);
    Vec3 e = c - q;
    return glm::dot(e, e) <= r * r;
}

// The reference: fish in flat arrays; each zone's bounds against every fish in one pass with no
// branch, the exact test for the few that meet them, then one more pass sorting the changes into
// leaves, enters and stays without a branch either.
void BM_BruteForce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int permille = static_cast<int>(state.range(1));
    const size_t count = static_cast<size_t>(n);
    std::vector<float> xs(count), ys(count), zs(count), radii(count);
    std::vector<uint8_t> inside(count * kZones, 0), now(count);
    std::vector<uint32_t> candidates(count);
    std::vector<uint32_t> leaves[kZones], enters[kZones], stays[kZones];
    for (int z = 0; z < kZones; ++z) {
        leaves[z].resize(count);
        enters[z].resize(count);
        stays[z].resize(count);
    }
    size_t nl[kZones], ne[kZones], ns[kZones];
    RunTimed(
        state, n, permille, kSteps, kLoop,
        [&](const std::vector<FishPath>& fish) {
            for (size_t i = 0; i < count; ++i) radii[i] = fish[i].radius;
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            for (size_t i = 0; i < count; ++i) {
                xs[i] = positions[i].x;
                ys[i] = positions[i].y;
                zs[i] = positions[i].z;
            }
            for (int z = 0; z < kZones; ++z) {
                const Box b = PlaceBox(z, s);
                // Bounds of every fish against the zone's, gathering the few that meet them
                // (comparisons as integers, so they combine with & and no branch).
                auto le = [](float a, float c) -> uint32_t { return a <= c ? 1u : 0u; };
                size_t nc = 0;
                for (size_t i = 0; i < count; ++i) {
                    const float r = radii[i];
                    candidates[nc] = static_cast<uint32_t>(i);
                    nc += le(xs[i] - r, b.max.x) & le(b.min.x, xs[i] + r) & le(ys[i] - r, b.max.y) &
                          le(b.min.y, ys[i] + r) & le(zs[i] - r, b.max.z) & le(b.min.z, zs[i] + r);
                    now[i] = 0;
                }
                for (size_t k = 0; k < nc; ++k) {
                    const uint32_t i = candidates[k];
                    now[i] = SphereTouchesBox(xs[i], ys[i], zs[i], radii[i], b);
                }
                uint8_t* in = &inside[static_cast<size_t>(z) * count];
                uint32_t* l = leaves[z].data();
                uint32_t* e = enters[z].data();
                uint32_t* st = stays[z].data();
                size_t cl = 0, ce = 0, cs = 0;
                for (size_t i = 0; i < count; ++i) {
                    const uint32_t was = in[i], is = now[i];
                    l[cl] = e[ce] = st[cs] = static_cast<uint32_t>(i);
                    cl += was & (is ^ 1u);
                    ce += (was ^ 1u) & is;
                    cs += was & is;
                    in[i] = static_cast<uint8_t>(is);
                }
                nl[z] = cl;
                ne[z] = ce;
                ns[z] = cs;
            }
            for (int z = 0; z < kZones; ++z)
                for (size_t k = 0; k < nl[z]; ++k) stream.Put(Stream::kLeave, z, leaves[z][k]);
            for (int z = 0; z < kZones; ++z)
                for (size_t k = 0; k < ne[z]; ++k) stream.Put(Stream::kEnter, z, enters[z][k]);
            for (int z = 0; z < kZones; ++z)
                for (size_t k = 0; k < ns[z]; ++k) stream.Put(Stream::kStay, z, stays[z][k]);
            stream.EndStep();
        });
}

#ifdef NETFUL_HAVE_BULLET
void BM_Bullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int permille = static_cast<int>(state.range(1));
    const int steps = n >= 50000 ? kBulletStepsAt50k : kSteps;
    std::vector<size_t> swimming;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        if (Swims(i, permille)) swimming.push_back(i);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::map<float, btCollisionShape*> sphereByRadius;
    btCollisionObject* net = nullptr;
    std::vector<uint64_t> overlaps;
    PairDiff diff;
    enum { kFishGroup = 1, kZoneGroup = 2 };
    auto place = [](btCollisionObject* o, Vec3 p, Vec3 euler) {
        Quat q = QuatFromEuler(euler);
        o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
    };
    RunTimed(
        state, n, permille, steps, kBullet,
        [&](const std::vector<FishPath>& fish) {
            for (int z = 0; z < kZones; ++z) {
                Vec3 h = kZoneLayouts[z].size * 0.5f;
                auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
                box->setMargin(0);  // sharp corners, as ours
                auto obj = std::make_unique<btCollisionObject>();
                obj->setCollisionShape(box.get());
                obj->setUserIndex(-1 - z);
                Pose p = ZoneAt(z, 0);
                place(obj.get(), p.center, p.euler);
                world.addCollisionObject(obj.get(), kZoneGroup, kFishGroup);
                if (z == kNet) net = obj.get();
                shapes.push_back(std::move(box));
                objects.push_back(std::move(obj));
            }
            for (size_t i = 0; i < fish.size(); ++i) {
                btCollisionShape*& sphere = sphereByRadius[fish[i].radius];
                if (!sphere) {
                    shapes.push_back(std::make_unique<btSphereShape>(fish[i].radius));
                    sphere = shapes.back().get();
                }
                auto obj = std::make_unique<btCollisionObject>();
                obj->setCollisionShape(sphere);
                obj->setUserIndex(static_cast<int>(i));
                place(obj.get(), FishAt(fish[i], 0), {0, 0, 0});
                world.addCollisionObject(obj.get(), kFishGroup, kZoneGroup);
                objects.push_back(std::move(obj));
            }
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            for (size_t i : swimming) {
                const Vec3& p = positions[i];
                objects[kZones + i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
            }
            Pose p = ZoneAt(kNet, s);
            place(net, p.center, p.euler);
            world.performDiscreteCollisionDetection();
            overlaps.clear();
            for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
                btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
                bool touching = false;
                for (int c = 0; c < manifold->getNumContacts(); ++c)
                    touching |= manifold->getContactPoint(c).getDistance() <= 0;
                if (!touching) continue;
                int a = manifold->getBody0()->getUserIndex(), b = manifold->getBody1()->getUserIndex();
                int zone = a < 0 ? -1 - a : -1 - b;
                int fishIndex = a < 0 ? b : a;
                overlaps.push_back((uint64_t(zone) << 32) | uint32_t(fishIndex));
            }
            diff.Step(overlaps, stream);
        });
}
#endif

// Steps at which two streams differ, over the steps both ran.
int DifferingSteps(const Stream& a, const Stream& b) {
    size_t n = std::min(a.stepHash.size(), b.stepHash.size());
    int d = 0;
    for (size_t i = 0; i < n; ++i) d += a.stepHash[i] != b.stepHash[i];
    return d;
}

}  // namespace

const std::vector<int64_t> kFishCounts = {1000, 10000, 50000};
const std::vector<int64_t> kSwimming = {0, 50, 1000};  // per thousand

BENCHMARK(BM_Ours)
    ->ArgsProduct({kFishCounts, kSwimming})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForce)
    ->ArgsProduct({kFishCounts, kSwimming})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#ifdef NETFUL_HAVE_BULLET
BENCHMARK(BM_Bullet)
    ->ArgsProduct({kFishCounts, kSwimming})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bool allMatch = true;
    std::printf("\n%-8s %-9s %-12s %8s %14s %10s %10s  %s\n", "fish", "swimming", "implementation", "steps",
                "ns/fish/step", "vs ours", "events", "stream");
    for (int n : {1000, 10000, 50000})
        for (int permille : {0, 50, 1000}) {
            auto ours = gResults.find({kOurs, n, permille});
            auto loop = gResults.find({kLoop, n, permille});
            for (int impl = kOurs; impl <= kBullet; ++impl) {
                auto it = gResults.find({impl, n, permille});
                if (it == gResults.end()) continue;
                const Result& r = it->second;
                std::string check = "-";
                if (impl != kLoop && loop != gResults.end()) {
                    int d = DifferingSteps(r.stream, loop->second.stream);
                    check = d == 0 ? "matches the loop" : std::to_string(d) + " steps differ from the loop";
                    if (impl == kOurs && d != 0) allMatch = false;
                }
                double ratio = ours != gResults.end() && ours->second.nsPerFishStep > 0
                                   ? r.nsPerFishStep / ours->second.nsPerFishStep
                                   : 0;
                std::printf(
                    "%-8d %-9s %-12s %8d %14.1f %9.2fx %10llu  %s\n", n,
                    permille == 0      ? "none"
                    : permille == 1000 ? "all"
                                       : "5%",
                    kImplNames[impl], r.steps, r.nsPerFishStep, ratio,
                    static_cast<unsigned long long>(r.stream.enters + r.stream.stays + r.stream.leaves),
                    check.c_str());
            }
        }
    std::printf(
        "(\"vs ours\": that implementation's time over ours; above 1 means ours is faster; the net moves "
        "in every run)\n");
    if (!allMatch) std::printf("MISMATCH: ours differs from the brute-force loop\n");
    benchmark::Shutdown();
    return allMatch ? 0 : 1;
}
