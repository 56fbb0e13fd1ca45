#pragma once
// The fishing fixture scene (fishing.json) and what its tests do with it: place fish, put the
// player aboard, push fish into the net and the cone, count the sounds and splashes.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "engine/runtime/SceneFixture.h"
#include "fishing/FishMovement.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {

struct FishingScene {
    static constexpr Vec3 kInNet{0, 0, -2};
    static constexpr Vec3 kInCone{0, 0, 10};
    static constexpr Vec3 kOpenWater{3, 0, 4};  // on screen, clear of net, cone and borders
    static constexpr Vec3 kOffScreen{0, 0, 40};

    FishingScene() : fx(RegisterGameTypes) {}

    // Loads the scene; `design` may change it and the store before the first frame.
    void Launch(const std::function<void(SceneFixture&)>& design = {}) {
        ASSERT_TRUE(fx.Load(FixturePath("fishing.json"))) << fx.Error();
        fx.GetScene().Service<Audio>().Clips().Generate("catch", 0.1f, [](float) { return 0.0f; });
        if (design) design(fx);
        fx.Step();
        gm = fx.GetScene().Instance<GameManager>();
        fm = fx.GetScene().Instance<FishManager>();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(fm, nullptr);
    }
    // A fish of `level` swimming under the sea's object, started (its first frame has run).
    SceneObject* AddFish(int level, Vec3 at, float yaw = 0) {
        SceneObject* t = fx.Find("Fish" + std::to_string(level));
        SceneObject* fish = fx.GetScene().Instantiate(*t, at, QuatFromEuler({0, yaw, 0}));
        fish->SetParent(fx.Find("/Sea"), true);
        fx.Step();
        return fish;
    }
    // Aboard at `level`, carrying `carried` fish: the load is made up to it with the first species.
    void Aboard(int level, int carried = 0) {
        gm->inBoat = true;
        gm->playerLevel = level;
        int sum = 0;
        for (int n : fm->playerFishCounts) sum += n;
        if (carried > sum && !fm->playerFishCounts.empty()) fm->playerFishCounts[0] += carried - sum;
        gm->playerCurrentItem = carried;
    }
    // Two frames hold at least one physics step, where the volume notices the fish.
    void MoveTo(SceneObject* fish, Vec3 at) {
        fish->SetPosition(at);
        if (auto* swim = fish->GetComponent<FishMovement>()) swim->Moved();
        fx.Step(2);
    }
    static FishMovement& Move(SceneObject* fish) { return *fish->GetComponent<FishMovement>(); }
    static FishStats& Stats(SceneObject* fish) { return *fish->GetComponent<FishStats>(); }
    bool Netted(SceneObject* fish) { return !fish->GetComponent<Collider>()->enabled; }
    int Sounds() {
        int n = 0;
        for (const auto& played : fx.Audio().Log()) n += played.clip == "catch";
        return n;
    }
    int Splashes() {
        int n = 0;
        for (SceneObject* o : fx.GetScene().Roots()) n += o->name == "Splash" && !o->Destroying();
        return n;
    }
    int SpeciesSum() const {
        return std::accumulate(fm->playerFishCounts.begin(), fm->playerFishCounts.end(), 0);
    }
    int StoredSpeciesSum() {
        int sum = 0;
        for (size_t i = 0; i < fm->playerFishCounts.size(); ++i)
            sum += fx.Prefs().GetInt("playerFishCountsKey" + std::to_string(i), 0);
        return sum;
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
    FishManager* fm = nullptr;
};

}  // namespace netful
