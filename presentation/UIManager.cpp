#include "presentation/UIManager.h"

#include <string>
#include <utility>

#include "platform/DesignCheck.h"
#include "platform/Tween.h"
#include "presentation/SoundManager.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kPunchTime = 0.2f;  // seconds
constexpr int kPunchVibrato = 10;   // swings per second

// Pops the panel as it opens; restarting it mid-punch keeps the panel's size.
void PunchOpen(const Handle<SceneObject>& panel) {
    if (panel) TweensOf(*panel).PunchScale(*panel, Vec3(1, 1, 1), kPunchTime, kPunchVibrato, 1);
}

// Panels and buttons are optional: a scene may leave some out.
void Show(const Handle<SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// A switch's picture: full colour while on, dimmed while off.
void ShowSwitch(const Handle<Button>& button, bool on) {
    Image* picture = button ? button->Object().GetComponent<Image>() : nullptr;
    if (picture) picture->color = on ? Color{1, 1, 1, 1} : Color{0.45f, 0.45f, 0.45f, 0.6f};
}

template <class F>
void Listen(const Handle<Button>& button, F&& listener) {
    if (button) button->AddListener(std::forward<F>(listener));
}

}  // namespace

UIManager::~UIManager() {
    GetScene().Unpublish(this);
}

void UIManager::Reflect(Fields& f) {
    f("panelStart", panelStart);
    f("panelGame", panelGame);
    f("panelSettings", panelSettings);
    f("panelCollection", panelCollection);
    f("panelShipUpgrade", panelShipUpgrade);
    f("fishPopupPosition", fishPopupPosition);
    f("fishPopupPrefab", fishPopupPrefab);
    f("btnSettings", btnSettings);
    f("btnCrossSetting", btnCrossSetting);
    f("btnSound", btnSound);
    f("btnVibrate", btnVibrate);
    f("btnCollection", btnCollection);
    f("btnCrossCollection", btnCrossCollection);
    f("txtPlayerLevel", txtPlayerLevel);
    f("txtPlayerCurrentItemCount", txtPlayerCurrentItemCount);
    f("txtCoinAmount", txtCoinAmount);
    f("collectionPictures", collectionPictures);
}

std::string UIManager::CheckDesign() const {
    DesignProblems p;
    p.Add(NeedComponent(*this, "txtPlayerLevel", txtPlayerLevel, "the game state writes the level in it"));
    p.Add(NeedComponent(*this, "txtPlayerCurrentItemCount", txtPlayerCurrentItemCount,
                        "the carried count is written in it and shown aboard"));
    p.Add(NeedComponent(*this, "txtCoinAmount", txtCoinAmount, "the game state writes the coins in it"));
    return p.Text();
}

void UIManager::StartUp() {
    GetScene().Publish(this);
}

void UIManager::FirstFrame() {
    // The buttons may outlive this behaviour, so the listeners hold it weakly.
    Handle<UIManager> self(this);
    Listen(btnSettings, [self] {
        if (self) self->BtnSettingsCB();
    });
    Listen(btnCrossSetting, [self] {
        if (self) self->BtnCrossSettingsCB();
    });
    Listen(btnCollection, [self] {
        if (self) self->BtnCollectionCB();
    });
    Listen(btnCrossCollection, [self] {
        if (self) self->BtnCrossCollectionCB();
    });
    Listen(btnSound, [self] {
        if (self) self->BtnSoundCB();
    });
    Listen(btnVibrate, [self] {
        if (self) self->BtnVibrateCB();
    });
    ShowSoundSwitch();
    ShowVibrationSwitch();
    // The carried count only matters aboard; boarding shows it.
    txtPlayerCurrentItemCount->Object().SetActive(false);
}

void UIManager::BtnSettingsCB() {
    Show(panelGame, false);
    Show(panelSettings, true);
    PunchOpen(panelSettings);
}

void UIManager::BtnCrossSettingsCB() {
    Show(panelGame, true);
    Show(panelSettings, false);
}

void UIManager::BtnCollectionCB() {
    ShowCollection();
    Show(panelGame, false);
    Show(panelCollection, true);
    PunchOpen(panelCollection);
}

void UIManager::BtnSoundCB() {
    if (SoundManager* sm = Instance<SoundManager>()) sm->SetSoundOn(!sm->soundOn);
    ShowSoundSwitch();
}

void UIManager::ShowSoundSwitch() {
    if (SoundManager* sm = Instance<SoundManager>()) ShowSwitch(btnSound, sm->soundOn);
}

void UIManager::BtnVibrateCB() {
    if (SoundManager* sm = Instance<SoundManager>()) sm->SetVibrationOn(!sm->vibrationOn);
    ShowVibrationSwitch();
}

void UIManager::ShowVibrationSwitch() {
    SoundManager* sm = Instance<SoundManager>();
    if (!btnVibrate) return;
    SceneObject& vibrate = btnVibrate->Object();
    bool offered = sm && sm->CanVibrate();
    if (!offered && vibrate.ActiveSelf() && btnSound) {
        auto* speaker = btnSound->Object().GetComponent<RectTransform>();
        auto* phone = vibrate.GetComponent<RectTransform>();
        if (speaker && phone)
            speaker->SetAnchoredPosition((speaker->anchoredPosition + phone->anchoredPosition) * 0.5f);
    }
    vibrate.SetActive(offered);
    if (offered) ShowSwitch(btnVibrate, sm->vibrationOn);
}

void UIManager::ShowCollection() {
    const GameManager* gm = Instance<GameManager>();
    const int level = gm ? gm->playerLevel : 0;
    for (size_t i = 0; i < collectionPictures.size(); ++i) {
        Image* picture = collectionPictures[i] ? collectionPictures[i]->GetComponent<Image>() : nullptr;
        if (!picture) continue;
        // Species i is caught from level i + 1 on.
        bool reached = static_cast<int>(i) < level;
        picture->color = reached ? Color{1, 1, 1, 1} : Color{0.12f, 0.16f, 0.24f, 0.85f};
    }
}

void UIManager::BtnCrossCollectionCB() {
    Show(panelGame, true);
    Show(panelCollection, false);
}

}  // namespace netful
