#include "fishing/FishSpawnManager.h"

#include <algorithm>

#include "fishing/FishMovement.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "state/FishStats.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kHabitatOffsetX = 4.0f;  // units the grid starts east of the habitat
constexpr int kHeadings = 360;           // whole degrees a fish may face
constexpr int kRestockTries = 8;         // grid points tried for one that is off screen
constexpr float kUnseenMargin = 3.0f;    // units: a new fish appears at least this far out of view
}  // namespace

FishSpawnManager::~FishSpawnManager() {
    GetScene().Unpublish(this);
}

void FishSpawnManager::Reflect(Fields& f) {
    f("itemsToPickFrom", itemsToPickFrom);
    f("itemsToPickFromLegend", itemsToPickFromLegend);
    f("gridX", gridX);
    f("gridZ", gridZ);
    f("gridSpacingOffset", gridSpacingOffset);
    f("gridOrigin", gridOrigin);
    f("totalItemsLegend", totalItemsLegend);
    f("legendsToSpawn", legendsToSpawn);
    f("restockEvery", restockEvery);
    f("legendRespawnTime", legendRespawnTime);
}

void FishSpawnManager::ReflectState(Fields& f) {
    f("totalItems", totalItems);
    f("legendsDue", legendsDue);
    f("legendSeed", legendSeed);
    f("legendDraws", legendDraws);
    f("legends_", legends_);
}

std::string FishSpawnManager::CheckDesign() const {
    if (itemsToPickFrom.empty()) return "field itemsToPickFrom: empty; name at least one fish template";
    for (size_t i = 0; i < itemsToPickFrom.size(); ++i) {
        if (!itemsToPickFrom[i])
            return "field itemsToPickFrom: entry " + std::to_string(i) + " is null; name a fish template";
        if (std::string e = WildFishDesignProblem(*itemsToPickFrom[i]); !e.empty())
            return "field itemsToPickFrom: entry " + std::to_string(i) + ": " + e;
    }
    for (size_t i = 0; i < itemsToPickFromLegend.size(); ++i) {
        const SceneObject* t = itemsToPickFromLegend[i].Get();
        if (!t)
            return "field itemsToPickFromLegend: entry " + std::to_string(i) +
                   " is null; name a rare fish template";
        if (std::string e = WildFishDesignProblem(*t); !e.empty())
            return "field itemsToPickFromLegend: entry " + std::to_string(i) + ": " + e;
        if (const FishStats* stats = t->GetComponent<FishStats>(); !stats->isRare)
            return "field itemsToPickFromLegend: entry " + std::to_string(i) + ": '" + t->name +
                   "' has isRare unset; a rare fish template sets it";
    }
    if (!(legendRespawnTime >= 0))
        return "field legendRespawnTime: " + std::to_string(legendRespawnTime) +
               "; a taken rare fish is replaced after 0 seconds or more";
    // Refused at load rather than found out of memory: each fish is a few kilobytes of scene.
    long long fish = static_cast<long long>(std::max(gridX, 0)) * std::max(gridZ, 0);
    if (fish > kMaxFieldFish)
        return "fields gridX, gridZ: " + std::to_string(gridX) + " x " + std::to_string(gridZ) + " is " +
               std::to_string(fish) + " fish, more than the " + std::to_string(kMaxFieldFish) +
               " a field may hold; make the grid smaller";
    if (!(restockEvery > 0))
        return "field restockEvery: " + std::to_string(restockEvery) +
               "; replacement fish need a time between them, in seconds above 0";
    return {};
}

void FishSpawnManager::StartUp() {
    GetScene().Publish(this);
}

void FishSpawnManager::FirstFrame() {
    SpawnGrid();
    if (gridX > 0 && gridZ > 0) StartRoutine(RestockRoutine());
    // The first rare fish are owed from the start; they appear as soon as points out of sight
    // are found.
    if (gridX > 0 && gridZ > 0 && !itemsToPickFromLegend.empty()) {
        legendsDue.assign(static_cast<size_t>(std::max(0, legendsToSpawn)), 0.0f);
        // From a copy of the game's generator: the seed follows the game's, and taking it
        // draws nothing from the game's own sequence.
        Random copy = GetScene().GetRandom();
        legendSeed = static_cast<int>(copy.NextU64() & 0x7fffffffu);
    }
}

void FishSpawnManager::PhysicsStep() {
    StepLegends();
    // Every fish on screen swims and only those: one pass over the field's places picks out the
    // fish in view, and only those are visited (each still makes its own test), so the cost
    // follows what is seen, wherever the camera looks.
    inView_.clear();
    // A copy: a fish under another parent adds that parent's space to the view's list.
    const SeaView::Space space = view_.SpaceOf(GetScene(), &Object());
    fish_.InView(space, inView_);
    Scene& scene = GetScene();
    const FishMovement::FieldStep step{space, scene.TryService<Physics>(), fish_, GameTime().deltaTime,
                                       FishMovement::SceneChanges(scene)};
    const size_t n = inView_.size();
    for (size_t i = 0; i < n; ++i) {
        // The fish and their objects lie apart in memory: ask for them a few ahead.
        if (i + 8 < n) __builtin_prefetch(inView_[i + 8]);
        if (i + 4 < n) __builtin_prefetch(&inView_[i + 4]->Object());
        if (inView_[i]->IsActiveAndEnabled()) inView_[i]->Swim(step);
    }
}

float FishSpawnManager::WorldPerLocal() const {
    const Mat4& m = Object().World();
    // A tilted field's up axis leans over the ground: heights of its space reach the world's
    // flat distances.
    if (std::abs(m[1].x) > 1e-6f || std::abs(m[1].z) > 1e-6f) return 0;
    // The least stretch of the ground's 2 x 2 part: its smaller singular value.
    const float a = m[0].x, b = m[2].x, c = m[0].z, d = m[2].z;
    const float squares = a * a + b * b + c * c + d * d;
    const float det = a * d - b * c;
    const float root = std::sqrt(std::max(0.0f, squares * squares - 4 * det * det));
    return std::sqrt(std::max(0.0f, (squares - root) / 2)) * 0.999f;
}

Vec3 FishSpawnManager::GridPoint(int i, int j) const {
    return Vec3{gridOrigin.x + gridSpacingOffset * static_cast<float>(i), gridOrigin.y,
                gridOrigin.z + gridSpacingOffset * static_cast<float>(j)};
}

namespace {

// A netted fish has its collider off until it leaves the sea with the landing.
bool Wild(const SceneObject& fish) {
    const FishMovement* move = fish.GetComponent<FishMovement>();
    const Collider* body = fish.GetComponent<Collider>();
    return move && move->enabled && body && body->enabled && !fish.Destroying();
}

bool Rare(const SceneObject& fish) {
    const FishStats* stats = fish.GetComponent<FishStats>();
    return stats && stats->isRare;
}

}  // namespace

int FishSpawnManager::WildFishCount() const {
    int n = 0;
    for (const SceneObject* fish : Object().Children())
        if (Wild(*fish) && !Rare(*fish)) ++n;
    return n;
}

int FishSpawnManager::WildLegendCount() const {
    int n = 0;
    for (const SceneObject* fish : Object().Children())
        if (Wild(*fish) && Rare(*fish)) ++n;
    return n;
}

Random FishSpawnManager::NextLegendRandom() {
    const uint64_t seed = static_cast<uint64_t>(static_cast<uint32_t>(legendSeed)) << 32;
    const uint64_t draw = static_cast<uint32_t>(legendDraws);
    legendDraws += 1;
    return Random(seed | draw);
}

bool FishSpawnManager::UnseenGridPoint(Vec3& at, Random& random) {
    if (gridX <= 0 || gridZ <= 0) return false;
    // A fish popping up in view would look like a fault: only points out of sight take one.
    const SeaView::Space& space = view_.SpaceOf(GetScene(), &Object());
    for (int attempt = 0; attempt < kRestockTries; ++attempt) {
        // Drawn one after the other, so every compiler makes the same point.
        const int i = random.Range(0, gridX);
        const int j = random.Range(0, gridZ);
        Vec3 point = GridPoint(i, j);
        if (space.Sees(Object().InverseTransformPoint(point), kUnseenMargin)) continue;
        at = point;
        return true;
    }
    return false;
}

void FishSpawnManager::StepLegends() {
    if (itemsToPickFromLegend.empty()) return;
    // A rare fish netted, or gone from the sea some other way, is owed again after a while.
    for (size_t k = legends_.size(); k-- > 0;) {
        SceneObject* fish = legends_[k].Get();
        if (fish && fish->Parent() == &Object() && Wild(*fish)) continue;
        legends_.erase(legends_.begin() + static_cast<std::ptrdiff_t>(k));
        legendsDue.push_back(legendRespawnTime);
    }
    const float dt = GameTime().deltaTime;
    for (size_t k = 0; k < legendsDue.size();) {
        legendsDue[k] = std::max(0.0f, legendsDue[k] - dt);
        const bool room = static_cast<int>(legends_.size()) < legendsToSpawn;
        if (legendsDue[k] > 0 || !room) {
            ++k;
            continue;
        }
        Random random = NextLegendRandom();
        Vec3 at;
        if (!UnseenGridPoint(at, random)) {
            ++k;
            continue;
        }
        legends_.push_back(PickAndSpawnLegend(at, random)->Self());
        legendsDue.erase(legendsDue.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

Routine FishSpawnManager::RestockRoutine() {
    const int full = gridX * gridZ;
    while (true) {
        co_await Wait(restockEvery);
        // Fewer fish under the field than the grid holds: short of fish, with no need to count.
        if (Object().ChildCount() >= full && WildFishCount() >= full) continue;
        if (Vec3 at; UnseenGridPoint(at, GetScene().GetRandom())) PickAndSpawn(at, Quat(1, 0, 0, 0));
    }
}

void FishSpawnManager::SpawnGrid() {
    GameManager* gm = Instance<GameManager>();
    float habitatX = gm && gm->currentFishHabitat ? gm->currentFishHabitat->Position().x : 0.0f;
    gridOrigin.x += habitatX + kHabitatOffsetX;
    for (int i = 0; i < gridX; ++i)
        for (int j = 0; j < gridZ; ++j) PickAndSpawn(GridPoint(i, j), Quat(1, 0, 0, 0));
}

void FishSpawnManager::PickAndSpawn(Vec3 positionToSpawn, Quat rotationToSpawn) {
    Scene& scene = GetScene();
    int k = scene.GetRandom().Range(0, static_cast<int>(itemsToPickFrom.size()));
    SceneObject* fish =
        scene.Instantiate(*itemsToPickFrom[static_cast<size_t>(k)], positionToSpawn, rotationToSpawn);
    fish->SetParent(&Object(), true);
    int heading = scene.GetRandom().Range(0, kHeadings);
    fish->SetEulerAngles(Vec3{0, static_cast<float>(heading), 0});
    totalItems += 1;
}

SceneObject* FishSpawnManager::PickAndSpawnLegend(Vec3 positionToSpawn, Random& random) {
    Scene& scene = GetScene();
    int k = random.Range(0, static_cast<int>(itemsToPickFromLegend.size()));
    SceneObject* fish =
        scene.Instantiate(*itemsToPickFromLegend[static_cast<size_t>(k)], positionToSpawn, Quat(1, 0, 0, 0));
    fish->SetParent(&Object(), true);
    int heading = random.Range(0, kHeadings);
    fish->SetEulerAngles(Vec3{0, static_cast<float>(heading), 0});
    totalItemsLegend += 1;
    return fish;
}

}  // namespace netful
