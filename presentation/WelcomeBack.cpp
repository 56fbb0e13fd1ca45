/*
 * Fills and pops up a card summing up sales made during an absence, then hides it on a tap.
 * StartUp publishes the object to the scene and the destructor withdraws it. FirstFrame hides the
 * panel and wires the button, so Show belongs after it: a card opened earlier would be hidden
 * again. The texts and the button may be left out, but the panel is used without a check and
 * CheckDesign insists on it.
 */
#include "presentation/WelcomeBack.h"

#include "platform/DesignCheck.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "presentation/SoundManager.h"

namespace netful {

namespace {

constexpr float kPopTime = 0.4f;  // seconds of the card's pop as it opens

}  // namespace

WelcomeBack::~WelcomeBack() {
    GetScene().Unpublish(this);
}

void WelcomeBack::Reflect(Fields& f) {
    f("panel", panel);
    f("txtAway", txtAway);
    f("txtCoins", txtCoins);
    f("txtSold", txtSold);
    f("btnCollect", btnCollect);
}

std::string WelcomeBack::CheckDesign() const {
    if (!panel) return "field panel: null; name the card to show";
    return {};
}

void WelcomeBack::StartUp() {
    GetScene().Publish(this);
}

void WelcomeBack::FirstFrame() {
    panel->SetActive(false);
    // The listener keeps a handle and tests it, so a tap once this object is gone does nothing.
    Handle<WelcomeBack> self(this);
    if (btnCollect)
        btnCollect->AddListener([self] {
            if (self) self->BtnCollectCB();
        });
}

// Units are cut, not rounded: 7500 s is 125 minutes, so "2 h 5 min"; 7200 s gives "2 h", its zero
// minutes left out.
std::string WelcomeBack::AwayText(int64_t seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    int64_t minutes = seconds / 60;
    if (minutes < 60) return std::to_string(minutes) + " min";
    int64_t hours = minutes / 60;
    minutes %= 60;
    return std::to_string(hours) + " h" + (minutes ? " " + std::to_string(minutes) + " min" : "");
}

void WelcomeBack::Show(int64_t secondsAway, int fishSold, int coins) {
    if (fishSold < 1 && coins < 1) return;
    if (txtAway) txtAway->text = "Away " + AwayText(secondsAway);
    if (txtCoins) txtCoins->text = "+" + std::to_string(coins);
    if (txtSold) txtSold->text = "Your cashier sold " + std::to_string(fishSold) + " fish";
    panel->SetActive(true);
    TweensOf(*panel).PunchScale(*panel, Vec3(0.15f), kPopTime, 6, 1);
    if (SoundManager* sm = Instance<SoundManager>()) sm->PlaySFX(sm->coinFlipping);
}

void WelcomeBack::BtnCollectCB() {
    panel->SetActive(false);
}

}  // namespace netful
