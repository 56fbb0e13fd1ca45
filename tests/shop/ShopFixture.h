#pragma once
// The small shop of tests/fixtures/shop.json, launched on a fresh or a given save, with the player
// moved in and out of its volumes.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneFixture.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "shop/CustomerManager.h"
#include "shop/PlayerCollision.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {

class ShopTest : public ::testing::Test {
protected:
    ShopTest() : fx(RegisterGameTypes) {}

    // Loads the shop; values put into fx.Prefs() before this are the save it starts on.
    void Launch() {
        ASSERT_TRUE(fx.Load(FixturePath("shop.json"))) << fx.Error();
        AddClips();
        Settle();
    }
    void Relaunch() {
        ASSERT_TRUE(fx.Restart()) << fx.Error();
        AddClips();
        Settle();
    }
    // The first frame, and the next, where the launch orders buyers for the fish it found in
    // the tanks: fish a test puts in afterwards are the test's own.
    void Settle() {
        fx.Step(2);
        Cache();
    }
    void AddClips() {
        for (const char* clip :
             {"unlockMarket", "marketBuyProgression", "coinFlyToStorage", "coinFlipping", "catch0", "catch1"})
            fx.GetScene().Service<Audio>().Clips().Generate(clip, 0.05f, [](float) { return 0.0f; });
    }
    void Cache() {
        Scene& s = fx.GetScene();
        gm = s.Instance<GameManager>();
        lm = s.Instance<LevelManager>();
        fm = s.Instance<FishManager>();
        cm = s.Instance<CustomerManager>();
        player = fx.Find("/Player");
        pc = player->GetComponent<PlayerCollision>();
    }

    // Puts the player into a volume (or anywhere) and lets the physics see it.
    void StandIn(const std::string& path) {
        player->SetPosition(fx.Find(path)->Position());
        fx.Step(2);  // two frames hold at least one physics step
    }
    // Onto a pad, and still there until it takes coins: the wait is over and the first payment
    // falls in the next physics step.
    void StandOnPad(const std::string& path) {
        StandIn(path);
        fx.Run(pc->padDwell);
    }
    void StepOut() {
        player->SetPosition(Vec3(0, 0, -30));
        fx.Step(2);
    }
    // The player carries `n` more fish of `species`, as catches leave the counts.
    void Carry(int species, int n) {
        fm->playerFishCounts[species] += n;
        gm->playerCurrentItem += n;
        fm->SetPlayerFishCount();
        fx.Prefs().SetInt("playerCurrentItemkey", gm->playerCurrentItem);
    }
    TankStats& Tank(int i) { return *lm->tankPrefabs[i]->GetComponent<TankStats>(); }
    std::string Label(const std::string& path) { return fx.Get<Text>(path)->text; }
    bool Shown(const std::string& path) { return fx.Find(path)->ActiveSelf(); }
    int Stored(const std::string& key) { return fx.Prefs().GetInt(key, -999); }
    int Played(const std::string& clip) {
        int n = 0;
        for (auto& p : fx.Audio().Log())
            if (p.clip == clip) ++n;
        return n;
    }

    SceneFixture fx;
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    FishManager* fm = nullptr;
    CustomerManager* cm = nullptr;
    SceneObject* player = nullptr;
    PlayerCollision* pc = nullptr;
};

}  // namespace netful
