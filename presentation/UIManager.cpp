#include "presentation/UIManager.h"

#include "platform/Tween.h"

namespace netful {

namespace {

constexpr float kPunchTime = 0.2f;  // seconds
constexpr int kPunchVibrato = 10;   // swings per second

// Pops the panel as it opens; restarting it mid-punch keeps the panel's size.
void PunchOpen(SceneObject& panel) {
    TweensOf(panel).PunchScale(panel, Vec3(1, 1, 1), kPunchTime, kPunchVibrato, 1);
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
}

void UIManager::StartUp() {
    GetScene().Publish(this);
}

void UIManager::FirstFrame() {
    // The buttons may outlive this behaviour, so the listeners hold it weakly.
    Handle<UIManager> self(this);
    btnSettings->AddListener([self] {
        if (self) self->BtnSettingsCB();
    });
    btnCrossSetting->AddListener([self] {
        if (self) self->BtnCrossSettingsCB();
    });
    btnCollection->AddListener([self] {
        if (self) self->BtnCollectionCB();
    });
    btnCrossCollection->AddListener([self] {
        if (self) self->BtnCrossCollectionCB();
    });
    // The carried count only matters aboard; boarding shows it.
    txtPlayerCurrentItemCount->Object().SetActive(false);
}

void UIManager::BtnSettingsCB() {
    panelGame->SetActive(false);
    panelSettings->SetActive(true);
    PunchOpen(*panelSettings);
}

void UIManager::BtnCrossSettingsCB() {
    panelGame->SetActive(true);
    panelSettings->SetActive(false);
}

void UIManager::BtnCollectionCB() {
    panelGame->SetActive(false);
    panelCollection->SetActive(true);
    PunchOpen(*panelCollection);
}

void UIManager::BtnCrossCollectionCB() {
    panelGame->SetActive(true);
    panelCollection->SetActive(false);
}

}  // namespace netful
