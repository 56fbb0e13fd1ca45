#include "shop/Pads.h"

#include <string>

#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "rules/Verbs.h"
#include "shop/Cashier.h"
#include "shop/DeliveryBoat.h"
#include "shop/PlayerCollision.h"
#include "shop/ShopDisplays.h"
#include "shop/TankStats.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/Tags.h"

namespace netful {

namespace {

constexpr float kUnlockFXLife = 2;  // seconds

void ShowLabel(SceneObject& pad, int value) {
    if (pad.ChildCount() > 1)
        if (auto* label = pad.GetChild(1)->GetComponent<Text>()) label->text = std::to_string(value);
}

void Show(const Handle<SceneObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

// The buy pad lies where its tank stands, so a tank built now would hold the player inside its
// glass: they step out onto the tank's stock pad, where the next thing to do is.
void StepOutOfTank(GameManager& gm, SceneObject& built) {
    SceneObject* store = TaggedBelow(&built, tags::kTankStoreArea);
    if (!gm.player || !store) return;
    SceneObject& player = *gm.player;
    Vec3 to = store->Position();
    player.SetPosition(Vec3(to.x, player.Position().y, to.z));
}

}  // namespace

void TankPad::PlayerStays(PlayerCollision& pc, Collider& zone) {
    GameManager* gm = pc.gm;
    LevelManager* lm = pc.lm;
    SceneObject& pad = zone.Object();
    // A pad pays into its own tank; one outside a tank pays into the tank on sale.
    const TankStats* stats = pad.GetComponentInParent<TankStats>();
    const int tank = stats ? stats->tankID : gm->playerLevel;
    for (const Event& e : gm->Do(PayIntoTank, tank)) {
        if (e.kind == EventKind::PaidIntoTank) {
            if (tank < static_cast<int>(lm->tankPrice.size())) ShowLabel(pad, lm->tankPrice[tank]);
        } else if (e.kind == EventKind::PriceAtTen) {
            MoneyFlourish(*gm, pad);
        } else if (e.kind == EventKind::TankBought) {
            Build(pc, pad, tank);
        }
    }
}

void TankPad::Build(PlayerCollision& pc, SceneObject& pad, int level) {
    GameManager* gm = pc.gm;
    LevelManager* lm = pc.lm;
    SceneObject& tank = *lm->tankPrefabs[level];
    tank.GetChild(0)->SetActive(false);
    tank.GetChild(1)->SetActive(true);
    ShakeTankPart(*tank.GetChild(1));
    StepOutOfTank(*gm, *tank.GetChild(1));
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

void LandPad::PlayerStays(PlayerCollision& pc, Collider& zone) {
    GameManager* gm = pc.gm;
    LevelManager* lm = pc.lm;
    SceneObject& pad = zone.Object();
    for (const Event& e : gm->Do(PayForLand)) {
        if (e.kind == EventKind::PaidForLand) {
            ShowLabel(pad, gm->expandPrice);
        } else if (e.kind == EventKind::PriceAtTen) {
            MoneyFlourish(*gm, pad);
        } else if (e.kind == EventKind::LandBought) {
            Show(gm->landWallV2, false);
            if (lm->tankPrefabs.size() > 2) Show(lm->tankPrefabs[2], true);
            // Paid: nothing is left to stand on it for.
            pad.SetActive(false);
        }
    }
}

void DeliveryBoatPad::PlayerStays(PlayerCollision&, Collider&) {
    if (DeliveryBoat* delivery = Instance<DeliveryBoat>()) delivery->PayAtPad();
}

void CashierPad::PlayerStays(PlayerCollision&, Collider&) {
    if (Cashier* cashier = Instance<Cashier>()) cashier->PayAtPad();
}

}  // namespace netful
