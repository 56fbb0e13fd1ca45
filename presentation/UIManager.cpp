/*
 * Writes the game's state into the interface and answers its buttons. StartUp publishes the
 * manager; FirstFrame attaches the button callbacks, subscribes to the session and draws the
 * labels and switches once, after which OnGameEvent redraws the parts an event touches. Labels are
 * filled from GameManager and FishManager at drawing time, so they follow whatever those hold. The
 * trolley count is polled in LateFrameStep, and the collection is rebuilt when its panel opens.
 */
#include "presentation/UIManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/DesignCheck.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "presentation/SoundManager.h"
#include "state/FishManager.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kPunchTime = 0.2f;    // seconds
constexpr int kPunchVibrato = 10;     // swings per second
constexpr float kNewPopTime = 0.35f;  // seconds to grow in
constexpr float kNewStay = 1.2f;      // seconds shown before it floats off
constexpr float kNewRise = 160;       // reference pixels it floats up as it fades
constexpr float kNewFadeTime = 0.5f;  // seconds
constexpr float kNoticePop = 0.25f;   // seconds of the notice's pop
constexpr float kNoticeStay = 2.8f;   // seconds a notice is read for before it fades
constexpr float kNoticeFade = 0.6f;   // seconds
const Color kDarkShape{0.12f, 0.16f, 0.24f, 0.85f};

// Pops the panel as it opens; restarting it mid-punch keeps the panel's size.
void PunchOpen(const Handle<SceneObject>& panel) {
    if (panel) TweensOf(*panel).PunchScale(*panel, Vec3(1, 1, 1), kPunchTime, kPunchVibrato, 1);
}

// Panels and buttons are optional: a scene may leave some out.
void Show(const Handle<SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// A switch's picture: full colour while on, dimmed while off.
// A switch greys out when off, and its label (its first child's text, if it has one) says which.
void ShowSwitch(const Handle<Button>& button, bool on, const char* what) {
    if (!button) return;
    SceneObject& object = button->Object();
    if (Image* picture = object.GetComponent<Image>())
        picture->color = on ? Color{1, 1, 1, 1} : Color{0.45f, 0.45f, 0.45f, 0.6f};
    if (object.ChildCount() > 0)
        if (Text* label = object.GetChild(0)->GetComponent<Text>())
            label->text = std::string(what) + (on ? " on" : " off");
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
    f("loadFullSign", loadFullSign);
    f("collectionPictures", collectionPictures);
    f("collectionTexts", collectionTexts);
    f("newFishPrefab", newFishPrefab);
    f("txtNotice", txtNotice);
    f("txtTrolleyLoad", txtTrolleyLoad);
}

// Reports the labels and the sign that are required; FirstFrame hides txtPlayerCurrentItemCount
// without a null test. Other panels, buttons and texts are tested where they are used, so they may
// be left unset.
std::string UIManager::CheckDesign() const {
    DesignProblems p;
    p.Add(NeedComponent(*this, "txtPlayerLevel", txtPlayerLevel, "the game state writes the level in it"));
    p.Add(NeedComponent(*this, "txtPlayerCurrentItemCount", txtPlayerCurrentItemCount,
                        "the carried count is written in it and shown aboard"));
    p.Add(NeedComponent(*this, "txtCoinAmount", txtCoinAmount, "the game state writes the coins in it"));
    p.Add(NeedObject(*this, "loadFullSign", loadFullSign, "the load-full sign is shown through it: point it at the sign"));
    return p.Text();
}

void UIManager::StartUp() {
    GetScene().Publish(this);
}

// Cases redraw from the managers' fields, not from the state passed in, so those fields must
// already hold the new values when the event arrives. The first catch of a form is the exception:
// it takes species and rarity from the event.
void UIManager::OnGameEvent(const Event& e, const GameState&, const Rules&) {
    switch (e.kind) {
        case EventKind::PaidIntoTank:
        case EventKind::PaidForLand:
        case EventKind::PaidForDeliveryBoat:
        case EventKind::PaidForCashier:
            ShowCoins();
            break;
        case EventKind::TankBought:
            ShowLevel();
            break;
        case EventKind::Caught:
        case EventKind::CargoTaken:
            ShowCarried();
            break;
        case EventKind::LoadFull:
            ShowCarried();
            ShowLoadFull(true);
            break;
        case EventKind::LoadLightened:
            ShowCarried();
            ShowLoadFull(false);
            break;
        case EventKind::FirstOfForm:
            ShowNewFish(e.index, e.rare);
            break;
        default:
            break;
    }
}

void UIManager::OnRestored() {
    ShowLevel();
    ShowCoins();
    ShowCarried();
    // Equality only: a stored count above the limit leaves the sign hidden.
    if (const GameManager* gm = Instance<GameManager>(); gm && gm->playerCurrentItem == gm->playerCapacity)
        ShowLoadFull(true);
}

// Also corrects the manager: the coins waiting at the stash are limited to the coins owned, so
// this drawing step changes game state.
void UIManager::ShowCoins() {
    GameManager* gm = Instance<GameManager>();
    if (!gm || !txtCoinAmount) return;
    // Spent before it was collected, it is no longer waiting anywhere.
    gm->coinsAtStash = std::clamp(gm->coinsAtStash, 0, std::max(gm->coinAmount, 0));
    // Coins still at the stash are left out. With 120 owned and 50 waiting the label reads 70;
    // after spending down to 30 the waiting amount is clamped to 30 and the label reads 0.
    txtCoinAmount->text = std::to_string(gm->coinAmount - gm->coinsAtStash);
}

void UIManager::ShowLevel() {
    if (const GameManager* gm = Instance<GameManager>(); gm && txtPlayerLevel)
        txtPlayerLevel->text = std::to_string(gm->playerLevel);
}

// Carrying 3 with room for 10 reads "3/10"; without a game manager the text is empty.
std::string UIManager::CarriedCountText() const {
    const GameManager* gm = Instance<GameManager>();
    if (!gm) return "";
    return std::to_string(gm->playerCurrentItem) + "/" + std::to_string(gm->playerCapacity);
}

void UIManager::ShowCarried() {
    if (txtPlayerCurrentItemCount) txtPlayerCurrentItemCount->text = CarriedCountText();
    const FishManager* fm = Instance<FishManager>();
    if (!fm) return;
    // Stops at the shorter list, so a slot without a count, or a count without a slot, is passed
    // over.
    for (size_t s = 0; s < fm->inventorySlots.size() && s < fm->playerFishCounts.size(); ++s) {
        SceneObject* slot = fm->inventorySlots[s].Get();
        // The count label is expected as the second child of the slot's first child; an empty slot
        // or a differently built item is skipped.
        if (!slot || slot->ChildCount() < 1) continue;
        SceneObject* item = slot->GetChild(0);
        if (item->ChildCount() < 2) continue;
        if (auto* label = item->GetChild(1)->GetComponent<Text>()) label->text = std::to_string(fm->playerFishCounts[s]);
    }
}

void UIManager::ShowLoadFull(bool full) {
    Show(loadFullSign, full);
}

// Hides the label's object and leaves its text alone. ShowCarried keeps writing the text
// meanwhile, so it is current when the label returns.
void UIManager::ShowCarriedLabel(bool shown) {
    if (txtPlayerCurrentItemCount) txtPlayerCurrentItemCount->Object().SetActive(shown);
}

void UIManager::PunchCarried(float seconds) {
    if (txtPlayerCurrentItemCount)
        TweensOf(*this).PunchScale(txtPlayerCurrentItemCount->Object(), Vec3(0.3f), seconds);
}

// The icon is found by its place as the second child of the coin label's parent. Reordering those
// children changes the point returned; with no such child the caller's fallback is used.
Vec3 UIManager::CoinIconPosition(Vec3 otherwise) const {
    SceneObject* bar = txtCoinAmount ? txtCoinAmount->Object().Parent() : nullptr;
    return bar && bar->ChildCount() > 1 ? bar->GetChild(1)->Position() : otherwise;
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
    // The launch may have put the stored game in place before this listened, or may do so later.
    if (GameManager* gm = Instance<GameManager>()) gm->session.Listen(*this);
    OnRestored();
    // Both switches read SoundManager, which loads the stored choices in its StartUp, so they are
    // known by now.
    ShowSoundSwitch();
    ShowVibrationSwitch();
    // The carried count only matters aboard; boarding shows it.
    txtPlayerCurrentItemCount->Object().SetActive(false);
    if (txtNotice) txtNotice->Object().SetActive(false);
    ShowTrolleyLoad();
}

void UIManager::LateFrameStep() {
    ShowTrolleyLoad();
}

void UIManager::ShowTrolleyLoad() {
    const GameManager* gm = Instance<GameManager>();
    if (!txtTrolleyLoad || !gm) return;
    int load = 0;
    for (const auto& fish : gm->trolleyStackObjects)
        if (fish) ++load;
    // The label is touched when the count changes, not each frame; at 0 it is hidden.
    if (load == trolleyShown_) return;
    trolleyShown_ = load;
    txtTrolleyLoad->text = std::to_string(load);
    txtTrolleyLoad->Object().SetActive(load > 0);
}

void UIManager::ShowNotice(const std::string& line) {
    if (!txtNotice) return;
    SceneObject& notice = txtNotice->Object();
    Tweens& tweens = TweensOf(*this);
    // The pop runs on the object and the fade on its text, so both are killed; a fade left over
    // from an earlier notice would otherwise hide the new one early.
    tweens.Kill(notice);
    tweens.Kill(*txtNotice);
    txtNotice->text = line;
    // A killed tween can stop midway, so opacity and scale are put back to full before the new pop
    // starts.
    txtNotice->color = Color(Vec3(txtNotice->color), 1);
    notice.SetLocalScale(Vec3(1));
    notice.SetActive(true);
    tweens.PunchScale(notice, Vec3(0.2f), kNoticePop, kPunchVibrato, 1);
    Handle<SceneObject> shown(&notice);
    // Fades to the same colour with alpha 0. The notice starts to fade after 2.8 s and is switched
    // off at 3.4 s.
    tweens.Tint(*txtNotice, Color(Vec3(txtNotice->color), 0), kNoticeFade)
        .SetDelay(kNoticeStay)
        .OnComplete([shown] {
            if (shown) shown->SetActive(false);
        });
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

// Counts and names are refreshed before the panel appears, because catches and sales do not redraw
// it while it is closed.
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
    if (SoundManager* sm = Instance<SoundManager>()) ShowSwitch(btnSound, sm->soundOn, "Sound");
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
    // With no vibration offered, the sound button moves to the middle of the two. This must happen
    // while the vibration button is still active: a speaker at x -100 and a phone at 100 give 0,
    // but running it again would give 50. Hiding the button below stops that.
    if (!offered && vibrate.ActiveSelf() && btnSound) {
        auto* speaker = btnSound->Object().GetComponent<RectTransform>();
        auto* phone = vibrate.GetComponent<RectTransform>();
        if (speaker && phone)
            speaker->SetAnchoredPosition((speaker->anchoredPosition.get() + phone->anchoredPosition.get()) *
                                         0.5f);
    }
    vibrate.SetActive(offered);
    if (offered) ShowSwitch(btnVibrate, sm->vibrationOn, "Vibration");
}

void UIManager::ShowCollection() {
    const GameManager* gm = Instance<GameManager>();
    const FishManager* fm = Instance<FishManager>();
    const int level = gm ? gm->playerLevel : 0;
    const size_t species = fm ? fm->playerFishCounts.size() : collectionPictures.size();
    // Tables may be shorter than the list of entries; a missing number reads as 0.
    auto count = [](const std::vector<int>& table, size_t i) { return i < table.size() ? table[i] : 0; };
    for (size_t i = 0; i < collectionPictures.size() || i < collectionTexts.size(); ++i) {
        // Entries run through the species, then through their rare forms.
        const bool rare = species > 0 && i >= species;
        // With 6 species, entry 8 is the rare form of species 2, reached at level 3. The zero test
        // also keeps the remainder from dividing by zero.
        const size_t s = species > 0 ? i % species : i;
        // Species s (and its rare form) is caught from level s + 1 on.
        const bool reached = static_cast<int>(s) < level;
        Image* picture = i < collectionPictures.size() && collectionPictures[i]
                             ? collectionPictures[i]->GetComponent<Image>()
                             : nullptr;
        if (picture) picture->color = reached ? Color{1, 1, 1, 1} : kDarkShape;
        Text* text = i < collectionTexts.size() ? collectionTexts[i].Get() : nullptr;
        if (!text || !fm) continue;
        // Rare forms have tables of their own, indexed by the same species number.
        const int caught = count(rare ? fm->rareCaughtCounts : fm->caughtCounts, s);
        const int sold = count(rare ? fm->rareSoldCounts : fm->soldCounts, s);
        // An unreached species keeps its name hidden, while its level and counts are still
        // written.
        const std::string name = reached ? fm->NameOf(static_cast<int>(s), rare) : "???";
        text->text = name + "\nLevel " + std::to_string(s + 1) + "\nCaught " + std::to_string(caught) +
                     "\nSold " + std::to_string(sold);
    }
}

void UIManager::ShowNewFish(int species, bool rare) {
    // newFishPrefab is preferred; fishPopupPrefab serves scenes that leave it unset.
    SceneObject* prefab = newFishPrefab ? newFishPrefab.Get() : fishPopupPrefab.Get();
    const FishManager* fm = Instance<FishManager>();
    if (!prefab || !fishPopupPosition || !panelGame || !fm) return;
    Scene& scene = GetScene();
    SceneObject* flourish = scene.Instantiate(*prefab, fishPopupPosition->Position(), prefab->Rotation());
    flourish->SetParent(panelGame.Get(), true);
    flourish->SetLocalScale(Vec3(0.2f));
    // Children are known by position: picture first, then the "New!" text, then the name. A prefab
    // with fewer children shows fewer parts.
    if (flourish->ChildCount() > 0)
        if (auto* picture = flourish->GetChild(0)->GetComponent<Image>())
            picture->sprite = fm->SpriteOf(species, rare);
    if (flourish->ChildCount() > 1)
        if (auto* words = flourish->GetChild(1)->GetComponent<Text>()) words->text = "New!";
    if (flourish->ChildCount() > 2)
        if (auto* name = flourish->GetChild(2)->GetComponent<Text>()) name->text = fm->NameOf(species, rare);
    Tweens& tweens = TweensOf(*this);
    tweens.Scale(*flourish, 1.0f, kNewPopTime).SetEase(Ease::OutBack);
    tweens.MoveY(*flourish, flourish->Position().y + kNewRise, kNewFadeTime).SetDelay(kNewStay);
    // Direct children are faded one by one; the root and deeper descendants get no fade of their
    // own.
    for (int c = 0; c < flourish->ChildCount(); ++c) {
        SceneObject& part = *flourish->GetChild(c);
        if (auto* image = part.GetComponent<Image>())
            tweens.Tint(*image, Color(Vec3(image->color), 0), kNewFadeTime).SetDelay(kNewStay);
        if (auto* text = part.GetComponent<Text>())
            tweens.Tint(*text, Color(Vec3(text->color), 0), kNewFadeTime).SetDelay(kNewStay);
    }
    // The rise and fade end at 1.2 + 0.5 = 1.7 s, and the object is removed at that time.
    // Lengthening either tween without this would cut it short.
    scene.Destroy(flourish, kNewStay + kNewFadeTime);
    // The sound is played here because SoundManager has no case for FirstOfForm.
    if (SoundManager* sm = Instance<SoundManager>(); sm && !sm->unlockMarket.empty())
        sm->PlaySFX(sm->unlockMarket);
}

void UIManager::BtnCrossCollectionCB() {
    Show(panelGame, true);
    Show(panelCollection, false);
}

}  // namespace netful
