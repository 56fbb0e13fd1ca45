/*
 * Empties the trolley one fish at a time while the player stands in the zone. PlayerStays runs
 * Step, which waits for the timer, settles the counts and the sale of the top fish and starts its
 * flight. ArriveAtTank follows when that flight ends, and PayForTrolleyFish when the coin's flight
 * ends; these two show the result, clean up and leave the counts alone. The timer and the storing
 * flag live in PlayerCollision, so PlayerLeaves clears them there.
 */
#include "shop/TrolleyUnload.h"

#include <algorithm>
#include <string>

#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "rules/Verbs.h"
#include "shop/DeliveryBoat.h"
#include "shop/PlayerCollision.h"
#include "shop/TankStats.h"
#include "shop/TrolleyStack.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/SceneRules.h"

namespace netful {

namespace {

constexpr float kUnloadEvery = 0.55f;     // seconds per fish
// Longer than the flight: the fish is destroyed on landing, 0.3 s into these 0.5 s, so it is still
// larger than a third when it vanishes.
constexpr float kModelShrinkTime = 0.5f;  // seconds to a third of its size in flight
constexpr float kFlightTime = 0.3f;       // seconds to the tank
constexpr size_t kDropPoint = 2;          // entry of the tank's itemPositions
const Vec3 kTankPunch{0.05f, 0.1f, 0.05f};
constexpr float kTankPunchTime = 0.15f;  // seconds
constexpr float kPopupShrink = 0.3f;     // scale the popup shrinks to
constexpr float kPopupShrinkTime = 1;    // seconds
constexpr float kPopupFlight = 0.3f;     // seconds to the coin icon

}  // namespace

void TrolleyUnload::PlayerStays(PlayerCollision& pc, Collider&) {
    // With nothing on the trolley the timer stands still, so standing here empty does not count
    // towards the next fish.
    if (pc.gm->trolleyFishCount >= 1) Step(pc);
}

void TrolleyUnload::PlayerLeaves(PlayerCollision& pc, Collider&) {
    pc.currentStorage.Reset();
    pc.fishStoreDelayTime = 0;
    pc.storing = false;
}

void TrolleyUnload::Step(PlayerCollision& pc) {
    GameManager* gm = pc.gm;
    LevelManager* lm = pc.lm;
    FishManager* fm = pc.fm;
    pc.fishStoreDelayTime += GameTime().fixedDeltaTime;
    if (pc.fishStoreDelayTime < kUnloadEvery) return;
    auto& stack = gm->trolleyStackObjects;
    // Handles whose fish is gone are dropped first, so back() below is a live fish and the count
    // matches what is really stacked.
    std::erase_if(stack, [](const Handle<SceneObject>& f) { return !f; });
    gm->trolleyFishCount = static_cast<int>(stack.size());
    if (stack.empty()) {
        if (gm->trolleyPos) gm->trolleyPos->SetActive(false);
        return;
    }
    Handle<SceneObject> fish = stack.back();
    DeliveryBoat* delivery = Instance<DeliveryBoat>();
    bool brought = delivery && delivery->IsAshore(*fish);
    // SpeciesOf gives -1 for no species. Species 2 becomes level 3 and uses tankPrefabs[2]; -1
    // becomes 0 and falls back to the first tank.
    int level = SpeciesOf(*fish) + 1;
    if (level < 1 || level > static_cast<int>(lm->tankPrefabs.size())) level = 1;
    TankStats* tank = lm->tankPrefabs[level - 1]->GetComponent<TankStats>();
    // The fish is not put into the tank's record: it is sold on arrival, and a customer must
    // never reach for a fish that is gone.
    fish->SetParent(nullptr, true);
    if (fish->ChildCount() > 0) {
        SceneObject& model = *fish->GetChild(0);
        Tweens& tweens = TweensOf(*this);
        tweens.Scale(model, model.LocalScale() / 3.0f, kModelShrinkTime);
        // Aims at itemPositions[2] when the tank has that entry filled, else at the tank's second
        // child.
        Vec3 drop = tank && tank->itemPositions.size() > kDropPoint && tank->itemPositions[kDropPoint]
                        ? tank->itemPositions[kDropPoint]->Position()
                        : lm->tankPrefabs[level - 1]->GetChild(1)->Position();
        // The zone may be gone before the flight ends; a handle, unlike a bare this, can be tested
        // then.
        Handle<TrolleyUnload> self(this);
        tweens.Move(model, drop, kFlightTime).OnComplete([self, fish, level] {
            if (self) self->ArriveAtTank(fish, level);
        });
    } else {
        ArriveAtTank(fish, level);
    }
    gm->trolleyFishCount -= 1;
    if (level - 1 < static_cast<int>(lm->tankItemCount.size())) lm->tankItemCount[level - 1] += 1;
    stack.pop_back();
    // Paid as the fish leaves, with the carried count it lowers, so a game closed while the
    // fish is in the air loses neither; the label catches up when its coin lands.
    gm->Do(SellAtMarket, level - 1, IsRare(*fish), brought);
    if (brought) delivery->Unloaded(*fish.Get());
    if (gm->trolleyFishCount <= 0 && gm->trolleyPos) gm->trolleyPos->SetActive(false);
    pc.fishStoreDelayTime = 0;
    int t = tank ? tank->tankID : level - 1;
    // Asked after the sale: storing ends once the player carries none of this kind or this tank is
    // full.
    if (t >= 0 && t < static_cast<int>(fm->playerFishCounts.size()) &&
        (fm->playerFishCounts[t] < 1 || fm->tankFishCounts[t] >= fm->tankCapacity))
        pc.storing = false;
}

void TrolleyUnload::ArriveAtTank(Handle<SceneObject> fish, int level) {
    GameManager* gm = Instance<GameManager>();
    LevelManager* lm = Instance<LevelManager>();
    if (!gm || !lm) return;
    TweensOf(*this).PunchScale(*lm->tankPrefabs[level - 1], kTankPunch, kTankPunchTime, 10, 1);
    Sound(GetScene(), Moment::FishSplash);
    UIManager* um = Instance<UIManager>();
    if (um && gm->moneyUIPrefab && um->fishPopupPosition && um->panelGame) {
        SceneObject& prefab = *gm->moneyUIPrefab;
        SceneObject* popup =
            GetScene().Instantiate(prefab, um->fishPopupPosition->Position(), prefab.Rotation());
        popup->SetParent(um->panelGame.Get(), true);
        popup->SetLocalScale(Vec3(1, 1, 1));
        // For the label only; the sale was Step's. If the fish was lost in flight, the label shows
        // a common fish's pay.
        const int pay = DesignRules(GetScene()).MarketPay(fish && IsRare(*fish));
        if (popup->ChildCount() > 0)
            if (auto* amount = popup->GetChild(0)->GetComponent<Text>())
                amount->text = "+" + std::to_string(pay);
        Tweens& tweens = TweensOf(*this);
        tweens.Scale(*popup, kPopupShrink, kPopupShrinkTime);
        Vec3 icon = um->CoinIconPosition(popup->Position());
        Handle<SceneObject> pop = popup->Self();
        Handle<TrolleyUnload> self(this);
        tweens.Move(*popup, icon, kPopupFlight).OnComplete([self, pop] {
            if (self) self->PayForTrolleyFish(pop);
        });
    } else {
        PayForTrolleyFish(nullptr);
    }
    // Destroyed last, because the label above still asks the fish whether it is rare.
    if (fish) GetScene().Destroy(fish.Get());
}

// Adds no coins itself. The popup is null when ArriveAtTank lacked a prefab, position or panel to
// show one; the sound and the label still follow.
void TrolleyUnload::PayForTrolleyFish(Handle<SceneObject> popup) {
    Sound(GetScene(), Moment::CoinLanded);
    if (UIManager* um = Instance<UIManager>()) um->ShowCoins();
    if (popup) GetScene().Destroy(popup.Get());
}

}  // namespace netful
