/*
 * Offers a cashier for hire at a pad and, once hired, has it serve the sell line. Until the hire,
 * FrameStep only shows or hides the pad, while PayAtPad sends each payment through the GameManager
 * as PayForCashier, whose events redraw the price or call Hire. After it, FrameStep times the wait
 * of unpaid customers and hands the line to Counter::Serve. ReadState and WriteState carry the
 * hired flag and the price still due between these fields and the rules' GameState.
 */
#include "shop/Cashier.h"

#include <algorithm>

#include "platform/DesignCheck.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "presentation/UIManager.h"
#include "rules/Verbs.h"
#include "rules/Verbs.h"
#include "shop/Counter.h"
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/SaveRepair.h"

namespace netful {

namespace {

constexpr float kPopTime = 0.35f;   // seconds of the cashier's pop as it takes payment

void Show(const Handle<SceneObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

Cashier::~Cashier() {
    GetScene().Unpublish(this);
}

void Cashier::Reflect(Fields& f) {
    f("pad", pad);
    f("model", model);
    f("counter", counter);
    f("price", price);
    f("tanksBefore", tanksBefore);
    f("serveDelay", serveDelay);
}

void Cashier::ReflectState(Fields& f) {
    f("hired", hired);
    f("price", price);
    f("hiredAt", hiredAt);
    f("served", served);
    f("waited", waited_);
}

std::string Cashier::CheckDesign() const {
    DesignProblems p;
    p.Add(NeedInScene<GameManager>(*this, "GameManager", "the cashier is paid from the game state's coins"));
    p.Add(NeedInScene<CustomerManager>(*this, "CustomerManager", "the cashier serves the customers' line"));
    // A null pad passes, since Show and ShowPrice skip null handles; a null counter is told,
    // because FrameStep never serves without one.
    if (pad && (pad->ChildCount() < 2 || !pad->GetChild(1)->GetComponent<Text>()))
        p.Add("field pad: " + pad->Path() + " needs the price Text on its child 1");
    if (!counter) p.Add("field counter: null; name the sell area the cashier serves at");
    if (price < 0) p.Add("field price: " + std::to_string(price) + "; give 0 or more coins");
    if (serveDelay < 0) p.Add("field serveDelay: " + std::to_string(serveDelay) + "; give 0 or more seconds");
    return p.Text();
}

void Cashier::StartUp() {
    GetScene().Publish(this);
}

void Cashier::FirstFrame() {
    RepairSaveOnce(GetScene());
    Preferences& prefs = GetScene().Service<Preferences>();
    hired = prefs.GetInt(hiredKey, 0) == 1;
    // The price already in the field is the fallback when none is stored; a stored -5 becomes 0.
    price = std::max(0, prefs.GetInt(priceKey, price));
    ShowPrice();
    Show(pad, false);
    Show(model, hired);
}

void Cashier::ReadDesign(Rules& r) const {
    r.economy.cashierPrice = price;
    r.offers.cashier = true;
}

void Cashier::CheckAgainst(const Economy& block, std::string& out) const {
    Disagree(out, *this, "Cashier", "price", std::to_string(price), "cashierPrice", std::to_string(block.cashierPrice),
             price == block.cashierPrice);
}

bool Cashier::OnSale() const {
    const GameManager* gm = GetScene().Instance<GameManager>();
    // With tanksBefore 2, a playerLevel of 1 keeps the pad hidden and 2 shows it; once hired, it
    // is off at any level.
    return !hired && gm && gm->playerLevel >= tanksBefore;
}

void Cashier::ShowPrice() {
    if (pad && pad->ChildCount() > 1)
        if (auto* label = pad->GetChild(1)->GetComponent<Text>()) label->text = std::to_string(price);
}

void Cashier::FrameStep() {
    if (!hired) {
        Show(pad, OnSale());
        return;
    }
    CustomerManager* cm = Instance<CustomerManager>();
    GameManager* gm = Instance<GameManager>();
    if (!cm || !gm || !gm->player || !counter) return;
    bool waiting = false;
    // Paid customers can still stand in the line, so a line with people in it does not prove that
    // someone waits to pay.
    for (const auto& o : cm->customersInQueue)
        if (auto* c = o ? o->GetComponent<CustomerController>() : nullptr; c && !c->paid) waiting = true;
    if (!waiting) {
        waited_ = 0;
        return;
    }
    // A moment at the counter before paying, so the line is seen to be served, not swallowed.
    waited_ += GameTime().deltaTime;
    // With serveDelay 0.8 and frames of 0.25 s, the fourth frame reaches 1.0 and serves. One wait
    // covers the whole line, since Serve takes payment from every unpaid customer in it.
    if (waited_ < serveDelay) return;
    waited_ = 0;
    auto* pc = gm->player->GetComponent<PlayerCollision>();
    auto* till = counter->GetComponent<Counter>();
    if (!pc || !till) return;
    // Serve works through the player's PlayerCollision even when the player is elsewhere: it
    // supplies the managers, the money routines and the popup prefab.
    int paid = till->Serve(*pc);
    served += paid;
    if (paid > 0 && model) TweensOf(*this).PunchScale(*model, Vec3(0.15f), kPopTime);
}

void Cashier::PayAtPad() {
    GameManager* gm = Instance<GameManager>();
    if (!gm || !OnSale()) return;
    for (const Event& e : gm->Do(PayForCashier)) {
        if (e.kind == EventKind::PaidForCashier) ShowPrice();
        if (e.kind == EventKind::CashierHired) Hire();
    }
}

void Cashier::ReadState(GameState& s) const {
    s.cashier = CashierHire{hired, price};
}

void Cashier::WriteState(const GameState&, const GameState& s, const Rules&) {
    // Only the fields change here; pad and model follow in Hire, on the CashierHired event.
    hired = s.cashier.hired;
    price = s.cashier.price;
}

void Cashier::Hire() {
    hiredAt = static_cast<float>(GameTime().time);
    Show(pad, false);
    Show(model, true);
    if (model) TweensOf(*this).PunchScale(*model, Vec3(0.3f), kPopTime);
    if (UIManager* um = Instance<UIManager>()) um->ShowNotice("The cashier serves your customers now");
}

}  // namespace netful
