// Trigger physics at sea in the game's shape: N fish spheres among 8 box zones, one of them the net
// that sails a circle and turns; none, 3%, 5% or all of the fish swim fixed back-and-forth paths,
// the rest hold still. 50 steps a second, one thread. Ours (the engine's Physics in a real Scene,
// events delivered to a behaviour on each zone) against a brute-force loop over flat arrays that
// tests every fish against every zone every step, written tightly (one bounds pass per zone into a
// byte mask the compiler vectorises, the mask scanned eight bytes at a time, the exact test only on
// hits, each zone's sorted list of fish inside diffed against the last step's), against a flat
// incremental step (flat arrays and a grid, only what moved tested: the limit to reach), and
// against Bullet 3 used the cheapest ways for triggers (its dynamic AABB tree broadphase, and its
// sweep-and-prune at 16 and 32 bits with the ray-cast tree off, each told only of what moved, its
// cached overlapping pairs put through the same exact test, no narrowphase dispatcher). All turn
// the overlaps into the same event stream: leaves, enters, stays, each in zone-then-fish order.
// Ours and the flat step must match the loop exactly; the run checks and prints it for every
// peer, with ns per fish per step and the ratios of each to ours.
//
// What each pays for in its timed part, every step (the fish's path positions are worked out
// untimed, and each lays out every fish once, untimed, before the first step):
// - ours: writing the swimmers' new positions into their scene objects as a field does (telling
//   the physics with each one's collider, which brings the object's world transform up to date
//   and re-places the collider there and then) and turning the net (the scene graph notes that it
//   moved), then one scene step: the net's collider re-placed, the pairs of what moved, the
//   contacts brought up to date, and one call on the zone's behaviour per event, which names the
//   fish from its collider;
// - the loop: writing the swimmers' new positions and bounds into its flat arrays, placing all
//   eight zones, every fish against every zone, the diffs, the events put in place;
// - the flat step: the swimmers' new positions and bounds, their grid cells, their tests against
//   the still zones, the net against the fish under it and those it held, the lists brought up
//   to date, the events put in place;
// - Bullet: the swimmers' and the net's new bounds given to its broadphase, its pair cache brought
//   up to date, the exact test of each cached pair, the sorts and diffs, the events put in place.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// Fish that swim: every one at 1000 per thousand, every twentieth at 50, every 33rd at 30, none at 0.
bool Swims(size_t fish, int permille) {
    return permille >= 1000 || (permille > 0 && fish % static_cast<size_t>(1000 / permille) == 0);
}

std::vector<size_t> SwimmingFish(int n, int permille) {
    std::vector<size_t> swimming;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        if (Swims(i, permille)) swimming.push_back(i);
    return swimming;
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

struct Result {
    double nsPerFishStep = 0;
    int steps = 0;
    Stream stream;
};
std::map<std::tuple<int, int, int>, Result> gResults;  // (implementation, fish, swimming per thousand)
enum Impl { kOurs, kLoop, kFlat, kBullet, kBulletSap16, kBulletSap32 };
const char* kImplNames[] = {"ours",        "byte-mask loop", "flat incremental",
                            "bullet tree", "bullet sap 16",  "bullet sap 32"};
constexpr int kImpls = 6;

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
    const std::vector<size_t> swimming = SwimmingFish(n, permille);
    Scene scene;
    Physics& physics = InstallPhysics(scene);
    physics.SetLayers({"Fish", "Zone"}, {{"Fish", "Fish"}, {"Zone", "Zone"}});
    std::vector<SphereCollider*> fishColliders;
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
                fishColliders.push_back(sphere);
            }
            for (auto* r : recorders) r->stream = &gResults[{kOurs, n, permille}].stream;
            scene.AwakePending();
            // The fish take their places in the physics untimed, as the others' do in their
            // set-up: one step with the zones switched off, so no event comes of it.
            for (auto* r : recorders) r->Object().GetComponent<BoxCollider>()->enabled = false;
            scene.Step(kStep);
            for (auto* r : recorders) r->Object().GetComponent<BoxCollider>()->enabled = true;
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            // Still fish are not touched, as in the game; the swimmers are moved as a field
            // moves its fish, telling the physics with each one's collider.
            for (size_t i : swimming) physics.SetLocalPosition(*fishColliders[i], positions[i]);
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

// Turns one zone's sorted fish inside, last step's and this step's, into its leaves, enters and
// stays (each in fish order).
struct ZoneDiff {
    std::vector<uint32_t> leaves, enters, stays;
    void Of(const std::vector<uint32_t>& was, const std::vector<uint32_t>& is) {
        leaves.clear();
        enters.clear();
        stays.clear();
        size_t i = 0, j = 0;
        while (i < was.size() && j < is.size()) {
            if (was[i] < is[j])
                leaves.push_back(was[i++]);
            else if (is[j] < was[i])
                enters.push_back(is[j++]);
            else {
                stays.push_back(is[j++]);
                ++i;
            }
        }
        leaves.insert(leaves.end(), was.begin() + static_cast<std::ptrdiff_t>(i), was.end());
        enters.insert(enters.end(), is.begin() + static_cast<std::ptrdiff_t>(j), is.end());
    }
};

void PutZoneDiffs(const ZoneDiff (&diffs)[kZones], Stream& stream) {
    for (int z = 0; z < kZones; ++z)
        for (uint32_t f : diffs[z].leaves) stream.Put(Stream::kLeave, z, f);
    for (int z = 0; z < kZones; ++z)
        for (uint32_t f : diffs[z].enters) stream.Put(Stream::kEnter, z, f);
    for (int z = 0; z < kZones; ++z)
        for (uint32_t f : diffs[z].stays) stream.Put(Stream::kStay, z, f);
    stream.EndStep();
}

// The reference: every fish's bounds in flat arrays (rewritten only for the fish that moved);
// each zone's bounds against every fish in one branch-free pass into a byte mask, the mask read
// eight bytes at a time and the exact test run only where a byte is set, which gives that zone's
// fish inside in order, diffed against the last step's.
void BM_BruteForce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int permille = static_cast<int>(state.range(1));
    const size_t count = static_cast<size_t>(n);
    const size_t padded = (count + 7) / 8 * 8;
    const std::vector<size_t> swimming = SwimmingFish(n, permille);
    std::vector<float> xs(count), ys(count), zs(count), radii(count);
    std::vector<float> lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k].assign(padded, 1e30f);  // the padding meets nothing
        hi[k].assign(padded, -1e30f);
    }
    std::vector<uint8_t> mask(padded);
    std::vector<uint32_t> inside[kZones], now[kZones];
    ZoneDiff diffs[kZones];
    auto place = [&](size_t i, const Vec3& p) {
        xs[i] = p.x;
        ys[i] = p.y;
        zs[i] = p.z;
        const float r = radii[i];
        for (int k = 0; k < 3; ++k) {
            lo[k][i] = p[k] - r;
            hi[k][i] = p[k] + r;
        }
    };
    RunTimed(
        state, n, permille, kSteps, kLoop,
        [&](const std::vector<FishPath>& fish) {
            for (size_t i = 0; i < count; ++i) {
                radii[i] = fish[i].radius;
                place(i, FishAt(fish[i], 0));
            }
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            for (size_t i : swimming) place(i, positions[i]);
            const float* lx = lo[0].data();
            const float* ly = lo[1].data();
            const float* lz = lo[2].data();
            const float* hx = hi[0].data();
            const float* hy = hi[1].data();
            const float* hz = hi[2].data();
            uint8_t* m = mask.data();
            for (int z = 0; z < kZones; ++z) {
                const Box b = PlaceBox(z, s);
                const float x0 = b.min.x, x1 = b.max.x, y0 = b.min.y, y1 = b.max.y, z0 = b.min.z,
                            z1 = b.max.z;
                for (size_t i = 0; i < padded; ++i)
                    m[i] = static_cast<uint8_t>((lx[i] <= x1) & (x0 <= hx[i]) & (ly[i] <= y1) &
                                                (y0 <= hy[i]) & (lz[i] <= z1) & (z0 <= hz[i]));
                std::vector<uint32_t>& is = now[z];
                is.clear();
                for (size_t base = 0; base < padded; base += 8) {
                    uint64_t word;
                    std::memcpy(&word, m + base, sizeof word);
                    while (word) {
                        const size_t i = base + static_cast<size_t>(__builtin_ctzll(word) / 8);
                        word &= word - 1;
                        if (SphereTouchesBox(xs[i], ys[i], zs[i], radii[i], b))
                            is.push_back(static_cast<uint32_t>(i));
                    }
                }
                diffs[z].Of(inside[z], is);
                inside[z].swap(is);
            }
            PutZoneDiffs(diffs, stream);
        });
}

// The limit to reach: a step over flat arrays that, like ours, pays for what moved. Each fish's
// place and bounds lie in flat arrays and the fish in a uniform grid of its places; only the
// swimmers are tested against the still zones (the bits of a byte per fish say which they are in),
// and the net against the fish of the grid cells under it and those it held; each zone's sorted
// fish inside are brought up to date from those changes alone. The same bounds test and exact
// test as the loop, so the same events.
void BM_FlatIncremental(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int permille = static_cast<int>(state.range(1));
    const size_t count = static_cast<size_t>(n);
    const std::vector<size_t> swimming = SwimmingFish(n, permille);
    constexpr float kCell = 8;  // units
    constexpr float kLow = -kSea - 40;
    constexpr int kCells = static_cast<int>((2 * kSea + 80) / kCell) + 1;
    std::vector<float> xs(count), ys(count), zs(count), radii(count);
    std::vector<float> lo[3], hi[3];
    for (auto& v : lo) v.resize(count);
    for (auto& v : hi) v.resize(count);
    std::vector<uint8_t> in(count);  // bit z: inside still zone z
    std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(kCells * kCells));
    std::vector<uint32_t> cellOf(count), atInCell(count);
    std::vector<uint32_t> inside[kZones], enters[kZones], leaves[kZones], next;
    std::vector<uint32_t> candidates;
    std::vector<uint8_t> candidate(count);
    std::vector<size_t> all;
    float largest = 0;
    Box still[kZones];
    auto cellAt = [&](float x, float z) {
        const int cx = std::clamp(static_cast<int>((x - kLow) / kCell), 0, kCells - 1);
        const int cz = std::clamp(static_cast<int>((z - kLow) / kCell), 0, kCells - 1);
        return static_cast<uint32_t>(cz * kCells + cx);
    };
    auto file = [&](size_t i) {
        const uint32_t c = cellAt(xs[i], zs[i]);
        cellOf[i] = c;
        atInCell[i] = static_cast<uint32_t>(cells[c].size());
        cells[c].push_back(static_cast<uint32_t>(i));
    };
    auto unfile = [&](size_t i) {
        std::vector<uint32_t>& cell = cells[cellOf[i]];
        const uint32_t last = cell.back();
        cell[atInCell[i]] = last;
        atInCell[last] = atInCell[i];
        cell.pop_back();
    };
    auto place = [&](size_t i, const Vec3& p) {
        xs[i] = p.x;
        ys[i] = p.y;
        zs[i] = p.z;
        const float r = radii[i];
        for (int k = 0; k < 3; ++k) {
            lo[k][i] = p[k] - r;
            hi[k][i] = p[k] + r;
        }
    };
    auto touches = [&](size_t i, const Box& b) {
        return lo[0][i] <= b.max.x && b.min.x <= hi[0][i] && lo[1][i] <= b.max.y && b.min.y <= hi[1][i] &&
               lo[2][i] <= b.max.z && b.min.z <= hi[2][i] &&
               SphereTouchesBox(xs[i], ys[i], zs[i], radii[i], b);
    };
    auto stillMask = [&](size_t i) {
        uint8_t m = 0;
        for (int z = 0; z < kZones; ++z)
            if (z != kNet && touches(i, still[z])) m |= static_cast<uint8_t>(1u << z);
        return m;
    };
    RunTimed(
        state, n, permille, kSteps, kFlat,
        [&](const std::vector<FishPath>& fish) {
            for (int z = 0; z < kZones; ++z) still[z] = PlaceBox(z, 0);
            for (size_t i = 0; i < count; ++i) {
                radii[i] = fish[i].radius;
                largest = std::max(largest, radii[i]);
                place(i, FishAt(fish[i], 0));
                file(i);
            }
            // The first step tests every fish, as the others' first steps do: all are new to it.
            all.resize(count);
            for (size_t i = 0; i < count; ++i) all[i] = i;
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            for (auto& l : enters) l.clear();
            for (auto& l : leaves) l.clear();
            // The swimmers, in fish order: their changes to the still zones come out sorted.
            for (size_t i : s == 0 ? all : swimming) {
                place(i, positions[i]);
                if (cellAt(xs[i], zs[i]) != cellOf[i]) {
                    unfile(i);
                    file(i);
                }
                const uint8_t now = stillMask(i);
                for (uint8_t changed = now ^ in[i]; changed; changed &= changed - 1) {
                    const int z = __builtin_ctz(changed);
                    (now & (1u << z) ? enters : leaves)[z].push_back(static_cast<uint32_t>(i));
                }
                in[i] = now;
            }
            // The net against the fish under it now and those it held.
            const Box net = PlaceBox(kNet, s);
            candidates.clear();
            auto consider = [&](uint32_t i) {
                if (!candidate[i]) {
                    candidate[i] = 1;
                    candidates.push_back(i);
                }
            };
            for (uint32_t i : inside[kNet]) consider(i);
            const uint32_t c0 = cellAt(net.min.x - largest, net.min.z - largest);
            const uint32_t c1 = cellAt(net.max.x + largest, net.max.z + largest);
            for (uint32_t cz = c0 / kCells; cz <= c1 / kCells; ++cz)
                for (uint32_t cx = c0 % kCells; cx <= c1 % kCells; ++cx)
                    for (uint32_t i : cells[cz * kCells + cx]) consider(i);
            std::sort(candidates.begin(), candidates.end());
            next.clear();
            for (uint32_t i : candidates) {
                candidate[i] = 0;
                if (touches(i, net)) next.push_back(i);
            }
            ZoneDiff netDiff;
            netDiff.Of(inside[kNet], next);
            inside[kNet].swap(next);
            // Leaves, enters and stays in zone-then-fish order; a still zone's stays are those it
            // held less those that left, and its list takes the changes in one merge.
            for (int z = 0; z < kZones; ++z)
                for (uint32_t f : z == kNet ? netDiff.leaves : leaves[z]) stream.Put(Stream::kLeave, z, f);
            for (int z = 0; z < kZones; ++z)
                for (uint32_t f : z == kNet ? netDiff.enters : enters[z]) stream.Put(Stream::kEnter, z, f);
            for (int z = 0; z < kZones; ++z) {
                if (z == kNet) {
                    for (uint32_t f : netDiff.stays) stream.Put(Stream::kStay, z, f);
                    continue;
                }
                const std::vector<uint32_t>& gone = leaves[z];
                size_t g = 0;
                for (uint32_t f : inside[z]) {
                    if (g < gone.size() && gone[g] == f) {
                        ++g;
                        continue;
                    }
                    stream.Put(Stream::kStay, z, f);
                }
                if (gone.empty() && enters[z].empty()) continue;
                next.clear();
                size_t e = 0;
                g = 0;
                for (uint32_t f : inside[z]) {
                    while (e < enters[z].size() && enters[z][e] < f) next.push_back(enters[z][e++]);
                    if (g < gone.size() && gone[g] == f) {
                        ++g;
                        continue;
                    }
                    next.push_back(f);
                }
                next.insert(next.end(), enters[z].begin() + static_cast<std::ptrdiff_t>(e), enters[z].end());
                inside[z].swap(next);
            }
            stream.EndStep();
        });
}

#ifdef NETFUL_HAVE_BULLET
// Bullet's broadphase on its own: a proxy per fish and zone (fish meet only zones), told the new
// bounds of only what moved; each step its overlapping pairs, kept in its pair cache, go through
// the same bounds and exact test as the loop's, and each zone's fish inside are diffed as the loop
// does. Three broadphases: its dynamic tree (kind 0), and its sweep-and-prune with 16-bit (1) and
// 32-bit (2) quantised bounds, the ray-cast tree off (what triggers need least).
constexpr int kMostSap16 = 32766;  // proxies a 16-bit sweep-and-prune holds
void BM_Bullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int permille = static_cast<int>(state.range(1));
    const int kind = static_cast<int>(state.range(2));
    const size_t count = static_cast<size_t>(n);
    const int steps = n >= 50000 ? kBulletStepsAt50k : kSteps;
    const std::vector<size_t> swimming = SwimmingFish(n, permille);
    if (kind == 1 && n + kZones > kMostSap16) {
        state.SkipWithError("a 16-bit sweep-and-prune holds at most 32,766 proxies");
        return;
    }
    const btVector3 worldLo(-kSea - 50, -50, -kSea - 50), worldHi(kSea + 50, 50, kSea + 50);
    std::unique_ptr<btBroadphaseInterface> made;
    if (kind == 0) made = std::make_unique<btDbvtBroadphase>();
    if (kind == 1)
        made = std::make_unique<btAxisSweep3>(worldLo, worldHi, static_cast<unsigned short>(n + kZones + 1),
                                              nullptr, true);
    if (kind == 2)
        made = std::make_unique<bt32BitAxisSweep3>(worldLo, worldHi, static_cast<unsigned>(n + kZones + 1),
                                                   nullptr, true);
    btBroadphaseInterface& broadphase = *made;
    const Impl impl = kind == 0 ? kBullet : kind == 1 ? kBulletSap16 : kBulletSap32;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);  // only for the broadphase's calls; no narrowphase
    std::vector<btBroadphaseProxy*> fishProxies(count), zoneProxies(kZones);
    std::vector<Vec3> at(count);
    std::vector<float> radii(count);
    Box boxes[kZones];
    std::vector<uint32_t> inside[kZones], now[kZones];
    ZoneDiff diffs[kZones];
    enum : int { kFishGroup = 1, kZoneGroup = 2 };
    // A proxy's client object names what it is: fish i as i + 1, zone z as -(z + 1).
    auto code = [](intptr_t v) { return reinterpret_cast<void*>(v); };
    auto aabb = [](const Vec3& lo, const Vec3& hi, btVector3& a, btVector3& b) {
        a.setValue(lo.x, lo.y, lo.z);
        b.setValue(hi.x, hi.y, hi.z);
    };
    RunTimed(
        state, n, permille, steps, impl,
        [&](const std::vector<FishPath>& fish) {
            btVector3 a, b;
            for (int z = 0; z < kZones; ++z) {
                boxes[z] = PlaceBox(z, 0);
                aabb(boxes[z].min, boxes[z].max, a, b);
                zoneProxies[static_cast<size_t>(z)] =
                    broadphase.createProxy(a, b, 0, code(-(z + 1)), kZoneGroup, kFishGroup, &dispatcher);
            }
            for (size_t i = 0; i < count; ++i) {
                radii[i] = fish[i].radius;
                at[i] = FishAt(fish[i], 0);
                aabb(at[i] - Vec3(radii[i]), at[i] + Vec3(radii[i]), a, b);
                fishProxies[i] = broadphase.createProxy(a, b, 0, code(static_cast<intptr_t>(i) + 1),
                                                        kFishGroup, kZoneGroup, &dispatcher);
            }
        },
        [&](const std::vector<Vec3>& positions, int s, Stream& stream) {
            btVector3 a, b;
            for (size_t i : swimming) {
                at[i] = positions[i];
                aabb(at[i] - Vec3(radii[i]), at[i] + Vec3(radii[i]), a, b);
                broadphase.setAabb(fishProxies[i], a, b, &dispatcher);
            }
            boxes[kNet] = PlaceBox(kNet, s);
            aabb(boxes[kNet].min, boxes[kNet].max, a, b);
            broadphase.setAabb(zoneProxies[kNet], a, b, &dispatcher);
            broadphase.calculateOverlappingPairs(&dispatcher);
            for (auto& list : now) list.clear();
            btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
            for (int k = 0; k < pairs.size(); ++k) {
                intptr_t p = reinterpret_cast<intptr_t>(pairs[k].m_pProxy0->m_clientObject);
                intptr_t q = reinterpret_cast<intptr_t>(pairs[k].m_pProxy1->m_clientObject);
                const int zone = static_cast<int>(p < 0 ? -p - 1 : -q - 1);
                const size_t f = static_cast<size_t>(p < 0 ? q - 1 : p - 1);
                const Vec3& c = at[f];
                const Box& box = boxes[zone];
                const Vec3 flo = c - Vec3(radii[f]), fhi = c + Vec3(radii[f]);
                const bool bounds = flo.x <= box.max.x && box.min.x <= fhi.x && flo.y <= box.max.y &&
                                    box.min.y <= fhi.y && flo.z <= box.max.z && box.min.z <= fhi.z;
                if (bounds && SphereTouchesBox(c.x, c.y, c.z, radii[f], box))
                    now[zone].push_back(static_cast<uint32_t>(f));
            }
            for (int z = 0; z < kZones; ++z) {
                std::sort(now[z].begin(), now[z].end());
                diffs[z].Of(inside[z], now[z]);
                inside[z].swap(now[z]);
            }
            PutZoneDiffs(diffs, stream);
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
const std::vector<int64_t> kSwimming = {0, 30, 50, 1000};  // per thousand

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
BENCHMARK(BM_FlatIncremental)
    ->ArgsProduct({kFishCounts, kSwimming})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#ifdef NETFUL_HAVE_BULLET
BENCHMARK(BM_Bullet)
    ->ArgsProduct({kFishCounts, kSwimming, {0, 1, 2}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bool allMatch = true;
    std::printf("\n%-8s %-9s %-16s %8s %14s %10s %10s  %s\n", "fish", "swimming", "implementation", "steps",
                "ns/fish/step", "vs ours", "events", "stream");
    for (int n : {1000, 10000, 50000})
        for (int permille : {0, 30, 50, 1000}) {
            auto ours = gResults.find({kOurs, n, permille});
            auto loop = gResults.find({kLoop, n, permille});
            for (int impl = kOurs; impl < kImpls; ++impl) {
                auto it = gResults.find({impl, n, permille});
                if (it == gResults.end()) continue;
                const Result& r = it->second;
                std::string check = "-";
                if (impl != kLoop && loop != gResults.end()) {
                    int d = DifferingSteps(r.stream, loop->second.stream);
                    check = d == 0 ? "matches the loop" : std::to_string(d) + " steps differ from the loop";
                    if ((impl == kOurs || impl == kFlat) && d != 0) allMatch = false;
                }
                double ratio = ours != gResults.end() && ours->second.nsPerFishStep > 0
                                   ? r.nsPerFishStep / ours->second.nsPerFishStep
                                   : 0;
                std::printf(
                    "%-8d %-9s %-16s %8d %14.1f %9.2fx %10llu  %s\n", n,
                    permille == 0      ? "none"
                    : permille == 1000 ? "all"
                    : permille == 30   ? "3%"
                                       : "5%",
                    kImplNames[impl], r.steps, r.nsPerFishStep, ratio,
                    static_cast<unsigned long long>(r.stream.enters + r.stream.stays + r.stream.leaves),
                    check.c_str());
            }
        }
    std::printf(
        "(\"vs ours\": that implementation's time over ours; above 1 means ours is faster; the net moves "
        "in every run)\n");
    // The aims, at 10,000 fish with 3% swimming.
    auto ns = [](int impl) {
        auto it = gResults.find({impl, 10000, 30});
        return it == gResults.end() ? 0.0 : it->second.nsPerFishStep;
    };
    if (const double ours = ns(kOurs); ours > 0) {
        double cheapest = 0;
        for (int impl : {kBullet, kBulletSap16, kBulletSap32})
            if (ns(impl) > 0 && (cheapest == 0 || ns(impl) < cheapest)) cheapest = ns(impl);
        std::printf(
            "10,000 fish, 3%% swimming: the loop %.2fx ours (aim at least 6x), Bullet's cheapest %.2fx "
            "(aim at least 8x), ours %.2fx the flat incremental step (aim at most 1.5x)\n",
            ns(kLoop) / ours, cheapest / ours, ours / ns(kFlat));
    }
    if (!allMatch) std::printf("MISMATCH: ours or the flat step differs from the brute-force loop\n");
    benchmark::Shutdown();
    return allMatch ? 0 : 1;
}
