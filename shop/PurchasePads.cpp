// The purchase pads: standing on one pays coins, a few per physics step, into the next tank or
// the land expansion until it is bought. A pad pays only once the player has stood on it for a
// moment, so that walking across one takes nothing.
#include <algorithm>
#include <string>

#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "rules/Verbs.h"
#include "shop/PlayerCollision.h"
#include "shop/ShopDisplays.h"
#include "shop/TankStats.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/Tags.h"

namespace netful {

namespace {

constexpr float kUnlockFXLife = 2;         // seconds
constexpr float kFlourishLife = 0.3f;      // seconds
constexpr float kFlourishAcross = 0.25f;   // seconds to the pad
constexpr float kFlourishHop = 2;          // units
constexpr float kFlourishHopTime = 0.15f;  // seconds per half of the hop

void ShowLabel(SceneObject& pad, int value) {
    if (pad.ChildCount() > 1)
        if (auto* label = pad.GetChild(1)->GetComponent<Text>()) label->text = std::to_string(value);
}

void Show(const Handle<SceneObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

bool PlayerCollision::StandOnPad(Collider& pad) {
    bool pays = padStand.Step(pad.Object(), Object().Position(), GameTime().fixedDeltaTime, padDwell);
    ShowPadRing();
    return pays;
}

void PlayerCollision::LeavePad(Collider& pad) {
    padStand.Leave(pad.Object());
    ShowPadRing();
}

// Over the player's head, where the player's body cannot hide it: the wait filling, then what is
// still due.
void PlayerCollision::ShowPadRing() {
    if (!padRing) return;
    SceneObject* pad = padStand.Pad();
    padRing->SetActive(pad != nullptr);
    if (!pad) return;
    if (padRing->ChildCount() > 0)
        if (auto* fill = padRing->GetChild(0)->GetComponent<Image>())
            fill->fillAmount = padStand.Fill(padDwell);
    const Text* price = pad->ChildCount() > 1 ? pad->GetChild(1)->GetComponent<Text>() : nullptr;
    if (padRing->ChildCount() > 1)
        if (auto* due = padRing->GetChild(1)->GetComponent<Text>()) due->text = price ? price->text : "";
}

void PlayerCollision::StayTankSpawnArea(Collider& other) {
    SceneObject& pad = other.Object();
    // A pad pays into its own tank; one outside a tank pays into the tank on sale.
    const TankStats* stats = pad.GetComponentInParent<TankStats>();
    const int tank = stats ? stats->tankID : gm->playerLevel;
    for (const Event& e : gm->Do(PayIntoTank, tank)) {
        if (e.kind == EventKind::PaidIntoTank) {
            if (tank < static_cast<int>(lm->tankPrice.size())) ShowLabel(pad, lm->tankPrice[tank]);
        } else if (e.kind == EventKind::PriceAtTen) {
            MoneyFlourish(pad);
        } else if (e.kind == EventKind::TankBought) {
            UnlockTank(pad, tank);
        }
    }
}

// The buy pad lies where its tank stands, so a tank built now would hold the player inside its
// glass: they step out onto the tank's stock pad, where the next thing to do is.
void PlayerCollision::StepOutOfTank(SceneObject& built) {
    SceneObject* store = TaggedBelow(&built, tags::kTankStoreArea);
    if (!gm->player || !store) return;
    SceneObject& player = *gm->player;
    Vec3 to = store->Position();
    player.SetPosition(Vec3(to.x, player.Position().y, to.z));
}

void PlayerCollision::UnlockTank(SceneObject& pad, int level) {
    SceneObject& tank = *lm->tankPrefabs[level];
    tank.GetChild(0)->SetActive(false);
    tank.GetChild(1)->SetActive(true);
    ShakeTankPart(*tank.GetChild(1));
    StepOutOfTank(*tank.GetChild(1));
    Show(gm->fishStoreArea, true);
    // The second wall holds the unpaid land: once the land is paid it stays down.
    if (gm->playerLevel == 2) {
        Show(gm->landWallV1, false);
        Show(gm->landWallV2, gm->landExpansionStatus != 1);
    }
    TankStats* stats = pad.GetComponentInParent<TankStats>();
    int next = gm->playerLevel;
    if (lm->mapID == 0 && stats && stats->tankID <= Economy::kLastRevealingTank &&
        next < static_cast<int>(lm->tankPrefabs.size()))
        lm->RevealForSale(next);
    if (gm->tankUnlockFX) {
        SceneObject& fx = *gm->tankUnlockFX;
        GetScene().Destroy(GetScene().Instantiate(fx, pad.Position(), fx.Rotation()), kUnlockFXLife);
    }
}

void PlayerCollision::StayLandExpandArea(Collider& other) {
    SceneObject& pad = other.Object();
    for (const Event& e : gm->Do(PayForLand)) {
        if (e.kind == EventKind::PaidForLand) {
            ShowLabel(pad, gm->expandPrice);
        } else if (e.kind == EventKind::PriceAtTen) {
            MoneyFlourish(pad);
        } else if (e.kind == EventKind::LandBought) {
            Show(gm->landWallV2, false);
            if (lm->tankPrefabs.size() > 2) Show(lm->tankPrefabs[2], true);
            // Paid: nothing is left to stand on it for.
            pad.SetActive(false);
        }
    }
}

void PlayerCollision::MoneyFlourish(SceneObject& pad) {
    if (!gm->moneyStackPrefab) return;
    SceneObject& prefab = *gm->moneyStackPrefab;
    SceneObject* note = GetScene().Instantiate(prefab, gm->player->Position(), prefab.Rotation());
    GetScene().Destroy(note, kFlourishLife);
    Tweens& tweens = TweensOf(*this);
    Vec3 to = pad.Position();
    tweens.MoveX(*note, to.x, kFlourishAcross);
    tweens.MoveY(*note, note->Position().y + kFlourishHop, kFlourishHopTime).SetLoops(2, LoopType::Yoyo);
    tweens.MoveZ(*note, to.z, kFlourishAcross);
}

}  // namespace netful
