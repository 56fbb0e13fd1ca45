#pragma once
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "state/Session.h"

namespace netful {

// The screen interface: panels, buttons and the HUD. The HUD's labels (level, coins, carried
// count), the load-full sign, the carried species' slots and the collection are written here
// alone, from what the game's verbs did; the rest of the game asks for a label to be shown again
// only where its motion decides when (a coin landing, the notes reaching the player).
class UIManager : public Behaviour, public GameEventListener {
public:
    ~UIManager() override;

    Handle<SceneObject> panelStart;
    Handle<SceneObject> panelGame;
    Handle<SceneObject> panelSettings;
    Handle<SceneObject> panelCollection;
    Handle<SceneObject> panelShipUpgrade;
    Handle<SceneObject> fishPopupPosition;
    Handle<SceneObject> fishPopupPrefab;  // template: child 0 an image, child 1 a text
    Handle<Button> btnSettings;
    Handle<Button> btnCrossSetting;
    Handle<Button> btnSound;
    Handle<Button> btnVibrate;
    Handle<Button> btnCollection;
    Handle<Button> btnCrossCollection;
    Handle<Text> txtPlayerLevel;
    Handle<Text> txtPlayerCurrentItemCount;
    Handle<Text> txtCoinAmount;
    // Over the player's head while the load is full.
    Handle<SceneObject> loadFullSign;
    // The collection's picture of each species, in species order, then of each rare form; a
    // form the player cannot catch yet is drawn as a dark shape.
    std::vector<Handle<SceneObject>> collectionPictures;
    // Beside each picture, in the same order: the form's name, level and its caught and sold counts.
    std::vector<Handle<Text>> collectionTexts;
    // The "New!" flourish for a first catch: child 0 the picture, child 1 its words, child 2
    // (if any) the fish's name.
    Handle<SceneObject> newFishPrefab;
    // A short line over the game for what works out of sight (the delivery boat's runs): it pops
    // in, stays a moment and fades.
    Handle<Text> txtNotice;
    // The trolley's load, wherever the player is: its object shows while the trolley holds fish.
    Handle<Text> txtTrolleyLoad;

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;
    void LateFrameStep() override;

    void BtnSettingsCB();
    void BtnCrossSettingsCB();
    void BtnCollectionCB();
    void BtnCrossCollectionCB();
    // The speaker button switches the sound; it is drawn dimmed while the sound is off.
    void BtnSoundCB();
    void ShowSoundSwitch();
    // The phone button switches vibration, drawn like the speaker. A phone that cannot vibrate
    // is offered no switch: the button hides and the speaker takes the middle of their row.
    void BtnVibrateCB();
    void ShowVibrationSwitch();
    // Lights the collection's pictures of the forms the player's level reaches and writes each
    // form's counts.
    void ShowCollection();
    // A short flourish over the game: the species (or its rare form) was caught for the first time.
    void ShowNewFish(int species, bool rare);
    void ShowNotice(const std::string& line);

    void OnGameEvent(const Event& event, const GameState& state, const Rules& rules) override;
    void OnRestored() override;
    // The coins less those whose notes still wait at the stash.
    void ShowCoins();
    void ShowLevel();
    // "7/20": the fish carried over the boat's limit, and each carried species' slot.
    void ShowCarried();
    void ShowLoadFull(bool full);
    // The carried count shows only aboard.
    void ShowCarriedLabel(bool shown);
    // The carried count pops, seen to change with something out of sight.
    void PunchCarried(float seconds);
    // Where the coin bar's icon is, for what flies into it; `otherwise` with no bar.
    Vec3 CoinIconPosition(Vec3 otherwise) const;
    std::string CarriedCountText() const;

private:
    void ShowTrolleyLoad();
    int trolleyShown_ = -1;  // the load the trolley label shows
};

}  // namespace netful
