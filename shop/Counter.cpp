#include "shop/Counter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Physics.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "rules/Verbs.h"
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#include "shop/MoneyStack.h"
#include "shop/PlayerCollision.h"
#include "state/FishStats.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kSaleRise = 1.2f;   // units the sale's amount floats up
constexpr float kSaleShown = 1.3f;  // seconds the sale's amount shows
constexpr float kSaleFade = 0.5f;   // seconds of its fading, at the end
constexpr float kSaleOver = 2.4f;   // units over the counter where it appears

}  // namespace

void Counter::PlayerEnters(PlayerCollision& pc, Collider& zone) {
    // The counter lights only for a line to serve.
    if (!pc.cm || pc.cm->customersInQueue.empty()) return;
    Serve(pc);
    if (zone.Object().ChildCount() > 0) zone.Object().GetChild(0)->SetActive(true);
}

int Counter::Serve(PlayerCollision& pc) {
    CustomerManager* cm = pc.cm;
    GameManager* gm = pc.gm;
    if (!cm || cm->customersInQueue.empty()) return 0;
    int n = std::min(cm->customerCountInQueue, static_cast<int>(cm->customersInQueue.size()));
    // Copied: a money stack's first step runs at once and may touch the line.
    std::vector<Handle<SceneObject>> line = cm->customersInQueue;
    int served = 0;
    int takings = 0;
    for (int i = 0; i < n; ++i) {
        if (!line[i]) continue;
        auto* c = line[i]->GetComponent<CustomerController>();
        // A customer pays once, however often the player comes back while it waits.
        if (!c || c->paid) continue;
        c->paid = true;
        const auto* f = c->fishObj ? c->fishObj->GetComponent<FishStats>() : nullptr;
        const Events events = gm->Do(SellToCustomer, c->targetTankID, f && f->isRare);
        if (const Event* sold = Find(events, EventKind::Sold))
            takings = SaturatingAdd(GetScene(), "coins", takings, sold->amount);
        served += 1;
        pc.StartRoutine(CreateMoneyStack(gm, line[i], n));
    }
    // Stored now, so closing the game before the stash loses nothing; the coin label catches up
    // at the stash.
    if (served > 0) {
        // Seen arriving when the notes reach the player at the stash.
        gm->coinsAtStash = SaturatingAdd(GetScene(), "coins", gm->coinsAtStash, takings);
        ShowSale(pc, takings);
    }
    return served;
}

void Counter::PlayerLeaves(PlayerCollision&, Collider& zone) {
    if (zone.Object().ChildCount() > 0) zone.Object().GetChild(0)->SetActive(false);
}

// The sale's amount floats up over the counter and fades.
void Counter::ShowSale(const PlayerCollision& pc, int takings) {
    if (!pc.salePopupPrefab || takings < 1) return;
    SceneObject& prefab = *pc.salePopupPrefab;
    Vec3 at = Object().Position() + Vec3(0, kSaleOver, 0);
    SceneObject* popup = GetScene().Instantiate(prefab, at, prefab.Rotation());
    Tweens& tweens = TweensOf(*popup);
    tweens.MoveY(*popup, at.y + kSaleRise, kSaleShown);
    if (auto* amount = popup->GetComponent<Text>()) {
        amount->text = "+" + std::to_string(takings);
        tweens.Tint(*amount, Color(Vec3(amount->color), 0), kSaleFade).SetDelay(kSaleShown - kSaleFade);
    }
    GetScene().Destroy(popup, kSaleShown);
}

}  // namespace netful
