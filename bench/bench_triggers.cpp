// Trigger physics at sea: N fish spheres swim fixed back-and-forth paths among 8 box zones (one of
// them, the net, sails a circle and turns), 50 steps a second, one thread. Ours (the engine's
// Physics in a real Scene, events delivered to a behaviour on each zone) against a brute-force loop
// testing every fish against every zone, and against Bullet 3's collision world (dynamic AABB tree
// broadphase, sphere-box narrowphase, overlapping pairs diffed each step). All three turn the
// overlaps into the same event stream: leaves, enters, stays, each in zone-then-fish order. Ours
// must match the loop exactly; the run checks and prints it, with ns per fish per step and ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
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

constexpr int kSteps = 3000;
constexpr float kStep = 0.02f;
constexpr int kZones = 8;
constexpr int kNet = 7;      // the moving zone
constexpr float kSea = 200;  // the sea spans -kSea..kSea in X and Z
// Bullet at 50k fish would take minutes for the full run; it runs this many steps there.
constexpr int kBulletStepsAt50k = 600;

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
std::map<std::pair<int, int>, Result> gResults;  // (implementation, fish count)
enum Impl { kOurs, kLoop, kBullet };
const char* kImplNames[] = {"ours", "brute-force loop", "bullet"};

using Clock = std::chrono::steady_clock;

// Runs the scenario: `place(positions, step)` untimed, then `step(positions, step)` timed.
template <class Prepare, class Advance>
void RunTimed(benchmark::State& state, int n, int steps, Impl impl, Prepare&& prepare, Advance&& advance) {
    std::vector<FishPath> fish = MakeFish(n);
    std::vector<Vec3> positions(static_cast<size_t>(n));
    Result& r = gResults[{impl, n}];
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
    Scene scene;
    Physics& physics = InstallPhysics(scene);
    physics.SetLayers({"Fish", "Zone"}, {{"Fish", "Fish"}, {"Zone", "Zone"}});
    std::vector<SceneObject*> fishObjects;
    SceneObject* net = nullptr;
    std::vector<ZoneRecorder*> recorders;
    RunTimed(
        state, n, kSteps, kOurs,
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
                auto* sphere = o->AddComponent<SphereCollider>();
                sphere->radius = fish[i].radius;
                sphere->layer = "Fish";
                if (i == 0)
                    for (auto* r : recorders) r->firstFishId = sphere->Id();
                fishObjects.push_back(o);
            }
            for (auto* r : recorders) r->stream = &gResults[{kOurs, n}].stream;
            scene.AwakePending();
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            for (size_t i = 0; i < positions.size(); ++i) fishObjects[i]->SetLocalPosition(positions[i]);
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

bool SphereTouchesBox(Vec3 c, float r, const Box& b) {
    if (c.x - r > b.max.x || b.min.x > c.x + r || c.y - r > b.max.y || b.min.y > c.y + r ||
        c.z - r > b.max.z || b.min.z > c.z + r)
        return false;
    Vec3 d = c - b.center;
    Vec3 q = b.center;
    for (int i = 0; i < 3; ++i) q += b.axis[i] * std::clamp(glm::dot(d, b.axis[i]), -b.half[i], b.half[i]);
    return glm::dot(c - q, c - q) <= r * r;
}

void BM_BruteForce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> radii;
    std::vector<uint8_t> inside(static_cast<size_t>(n * kZones), 0);
    std::vector<uint32_t> entered, stayed;
    std::vector<uint64_t> pendingEnters, pendingStays;
    RunTimed(
        state, n, kSteps, kLoop,
        [&](const std::vector<FishPath>& fish) {
            for (auto& f : fish) radii.push_back(f.radius);
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            for (int z = 0; z < kZones; ++z) {
                Box b = PlaceBox(z, s);
                uint8_t* in = &inside[static_cast<size_t>(z * n)];
                entered.clear();
                stayed.clear();
                for (int i = 0; i < n; ++i) {
                    bool now =
                        SphereTouchesBox(positions[static_cast<size_t>(i)], radii[static_cast<size_t>(i)], b);
                    if (now && in[i])
                        stayed.push_back(uint32_t(i));
                    else if (now)
                        entered.push_back(uint32_t(i));
                    else if (in[i])
                        stream.Put(Stream::kLeave, z, uint32_t(i));
                    in[i] = now;
                }
                // Held back so the stream has all leaves first, then enters, then stays.
                for (uint32_t i : entered) pendingEnters.push_back((uint64_t(z) << 32) | i);
                for (uint32_t i : stayed) pendingStays.push_back((uint64_t(z) << 32) | i);
            }
            for (uint64_t p : pendingEnters) stream.Put(Stream::kEnter, int(p >> 32), uint32_t(p));
            for (uint64_t p : pendingStays) stream.Put(Stream::kStay, int(p >> 32), uint32_t(p));
            pendingEnters.clear();
            pendingStays.clear();
            stream.EndStep();
        });
}

#ifdef NETFUL_HAVE_BULLET
void BM_Bullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int steps = n >= 50000 ? kBulletStepsAt50k : kSteps;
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
        state, n, steps, kBullet,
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
                place(obj.get(), fish[i].base, {0, 0, 0});
                world.addCollisionObject(obj.get(), kFishGroup, kZoneGroup);
                objects.push_back(std::move(obj));
            }
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            for (size_t i = 0; i < positions.size(); ++i) {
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

BENCHMARK(BM_Ours)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_BruteForce)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#ifdef NETFUL_HAVE_BULLET
BENCHMARK(BM_Bullet)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bool allMatch = true;
    std::printf("\n%-8s %-18s %8s %14s %12s %10s  %s\n", "fish", "implementation", "steps", "ns/fish/step",
                "vs ours", "events", "stream");
    for (int n : {1000, 10000, 50000}) {
        auto ours = gResults.find({kOurs, n});
        auto loop = gResults.find({kLoop, n});
        for (int impl = kOurs; impl <= kBullet; ++impl) {
            auto it = gResults.find({impl, n});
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
            std::printf("%-8d %-18s %8d %14.1f %11.2fx %10llu  %s\n", n, kImplNames[impl], r.steps,
                        r.nsPerFishStep, ratio,
                        static_cast<unsigned long long>(r.stream.enters + r.stream.stays + r.stream.leaves),
                        check.c_str());
        }
    }
    std::printf("(\"vs ours\": that implementation's time over ours; above 1 means ours is faster)\n");
    if (!allMatch) std::printf("MISMATCH: ours differs from the brute-force loop\n");
    benchmark::Shutdown();
    return allMatch ? 0 : 1;
}
