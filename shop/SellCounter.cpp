// The sell counter, where every waiting customer pays, and the money stash, where the notes are
// collected.
#include <algorithm>
#include <vector>

#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "rules/Verbs.h"
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#include "shop/MoneyStack.h"
#include "shop/PlayerCollision.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kCollectTime = 0.2f;  // seconds for a note to fly to the player
constexpr float kCountUpTime = 0.6f;  // seconds the coin label counts up the collected notes
constexpr float kSaleRise = 1.2f;     // units the sale's amount floats up
constexpr float kSaleShown = 1.3f;    // seconds the sale's amount shows
constexpr float kSaleFade = 0.5f;     // seconds of its fading, at the end
constexpr float kSaleOver = 2.4f;     // units over the counter where it appears

}  // namespace

void PlayerCollision::EnterFishSellArea(Collider& other) {
    // The counter lights only for a line to serve.
    if (!cm || cm->customersInQueue.empty()) return;
    ServeWaitingCustomers(other.Object());
    if (other.Object().ChildCount() > 0) other.Object().GetChild(0)->SetActive(true);
}

int PlayerCollision::ServeWaitingCustomers(SceneObject& counter) {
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
        StartRoutine(CreateMoneyStack(gm, line[i], n));
    }
    // Stored now, so closing the game before the stash loses nothing; the coin label catches up
    // at the stash.
    if (served > 0) {
        // Seen arriving when the notes reach the player at the stash.
        gm->coinsAtStash = SaturatingAdd(GetScene(), "coins", gm->coinsAtStash, takings);
        ShowSale(counter, takings);
    }
    return served;
}

void PlayerCollision::LeaveFishSellArea(Collider& other) {
    if (other.Object().ChildCount() > 0) other.Object().GetChild(0)->SetActive(false);
}

void PlayerCollision::EnterMoneyStash(Collider&) {
    atStash = true;
    CollectNotes();
}

void PlayerCollision::LeaveMoneyStash(Collider&) {
    atStash = false;
}

// The sale's amount floats up over the counter and fades.
void PlayerCollision::ShowSale(SceneObject& counter, int takings) {
    if (!salePopupPrefab || takings < 1) return;
    SceneObject& prefab = *salePopupPrefab;
    Vec3 at = counter.Position() + Vec3(0, kSaleOver, 0);
    SceneObject* popup = GetScene().Instantiate(prefab, at, prefab.Rotation());
    Tweens& tweens = TweensOf(*popup);
    tweens.MoveY(*popup, at.y + kSaleRise, kSaleShown);
    if (auto* amount = popup->GetComponent<Text>()) {
        amount->text = "+" + std::to_string(takings);
        tweens.Tint(*amount, Color(Vec3(amount->color), 0), kSaleFade).SetDelay(kSaleShown - kSaleFade);
    }
    GetScene().Destroy(popup, kSaleShown);
}

// The coin label counts up what the notes bring as they reach the player.
void PlayerCollision::CountUpCollected() {
    if (gm->coinsAtStash <= 0) return;
    Handle<GameManager> game(gm);
    Tweens& tweens = TweensOf(*this);
    tweens.Kill(*gm);
    tweens
        .Float(
            *gm, [game] { return game ? static_cast<float>(game->coinsAtStash) : 0.0f; },
            [game](float left) {
                if (!game) return;
                game->coinsAtStash = static_cast<int>(left + 0.5f);
                if (UIManager* um = game->Instance<UIManager>()) um->ShowCoins();
            },
            0, kCountUpTime)
        .SetDelay(kCollectTime)
        .SetEase(Ease::Linear);
}

void PlayerCollision::CollectNotes() {
    if (UIManager* um = Instance<UIManager>()) um->ShowCoins();
    CountUpCollected();
    SceneObject* notes = gm->moneyStashCollectArea.Get();
    if (!notes || gm->player->ChildCount() < 1) return;
    if (notes->ChildCount() > 0)
        if (SoundManager* sm = Instance<SoundManager>()) sm->PlaySFX(sm->coinFlyToStorage);
    Vec3 to = gm->player->GetChild(0)->Position();
    // Taken out of the stash as they go, so that a second collection in their flight (another
    // stack laid meanwhile) does not send them again; they keep their place in the world.
    std::vector<SceneObject*> going;
    for (int i = 0; i < notes->ChildCount(); ++i) going.push_back(notes->GetChild(i));
    for (SceneObject* note : going) {
        note->SetParent(nullptr, true);
        TweensOf(*this).Move(*note, to, kCollectTime);
        GetScene().Destroy(note, kCollectTime);
    }
}

}  // namespace netful
