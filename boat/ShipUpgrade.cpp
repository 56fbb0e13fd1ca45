/*
 * Runs the boat station from a boat entering its trigger until the panel closes. Entry holds the
 * player and the camera follow and flies the camera to the display; the arrow buttons start a
 * routine that moves curBoatIndex round the models; the cross hands that index to the game
 * manager, applies the boat and releases player and camera. canSwitch admits one switch at a time.
 * FirstFrame has to record the designed scales before a switch uses them, and a stored boat is
 * applied at launch through the same ApplyBoat that closing uses.
 */
#include "boat/ShipUpgrade.h"

#include <cmath>
#include <cstddef>

#include "boat/BoatChanges.h"
#include "platform/Camera.h"
#include "platform/CharacterMover.h"
#include "platform/DesignCheck.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "player/CameraController.h"
#include "player/PlayerMovement.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "rules/Queries.h"
#include "rules/Verbs.h"
#include "state/GameManager.h"
#include "state/Tags.h"

namespace netful {

namespace {

constexpr float kCameraTime = 0.5f;      // seconds, to the station's view and back
constexpr Vec3 kStationView{50, 30, 0};  // degrees, camera rotation at the station
constexpr Vec3 kFollowView{50, 0, 0};    // degrees, camera rotation when following again
constexpr float kShrinkTime = 0.1f;      // seconds
// Longer than the old model's shrink plus its hidden regrowth, 0.1 + 0.1 = 0.2 seconds, so both
// have time to end before the next model shows. With a single boat the next model is that same
// one.
constexpr float kSwitchTime = 0.25f;     // seconds from the press to the next boat
constexpr float kPopTime = 0.1f;         // seconds per half of the pop
constexpr float kShrinkScale = 0.5f;     // times the designed scale
constexpr float kPopScale = 1.35f;       // times the designed scale

// An empty handle is skipped, which is what lets the optional panel lines stay unset.
void Show(const Handle<SceneObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

PlayerMovement* PlayerMover(Scene& scene) {
    GameManager* gm = scene.Instance<GameManager>();
    return gm && gm->player ? gm->player->GetComponent<PlayerMovement>() : nullptr;
}

CameraController* FollowCamera(Camera& cam) {
    return cam.Object().GetComponent<CameraController>();
}

}  // namespace

// Pairs with the Publish in StartUp, so the scene does not go on offering a destroyed station.
ShipUpgrade::~ShipUpgrade() {
    GetScene().Unpublish(this);
}

void ShipUpgrade::Reflect(Fields& f) {
    f("boatObjects", boatObjects);
    f("txtBoatUpgrade", txtBoatUpgrade);
    f("txtInUse", txtInUse);
    f("txtTakeIt", txtTakeIt);
    f("curBoatIndex", curBoatIndex);
    f("hullRadius", hullRadius);
    f("hullAhead", hullAhead);
    f("boatCam", boatCam);
    f("btnLeft", btnLeft);
    f("btnRight", btnRight);
    f("btnCross", btnCross);
}

void ShipUpgrade::ReflectState(Fields& f) {
    f("initCam", initCam);
    f("canSwitch", canSwitch);
    f("upgrading", upgrading);
    // The running state is worked out into a local, so a value written back through f would not
    // start or stop a switch.
    bool switching = IsRunning(switching_);
    f("switching", switching);
}

// List sizes and ranges are checked first and return at the first problem; the object and
// component needs after them are gathered and reported together. Empty text means the design is
// sound.
std::string ShipUpgrade::CheckDesign() const {
    int boats = static_cast<int>(boatObjects.size());
    if (boats == 0) return "field boatObjects: needs at least one display model";
    // FirstFrame and OnTriggerEnter index the lists with curBoatIndex without a test of their own,
    // so the range has to hold from load. With 3 boats, 0 to 2 pass.
    if (curBoatIndex < 0 || curBoatIndex >= boats)
        return "field curBoatIndex: " + std::to_string(curBoatIndex) + " is not one of the " +
               std::to_string(boats) + " boats in boatObjects; use 0 to " + std::to_string(boats - 1);
    // Only too few labels are refused; spare ones pass.
    if (txtBoatUpgrade.size() < boatObjects.size())
        return "field txtBoatUpgrade: " + std::to_string(txtBoatUpgrade.size()) + " labels for " +
               std::to_string(boats) + " boats; give one label per boat";
    for (const auto* hull : {&hullRadius, &hullAhead})
        if (!hull->empty() && hull->size() != boatObjects.size())
            return std::string("field ") + (hull == &hullRadius ? "hullRadius" : "hullAhead") + ": " +
                   std::to_string(hull->size()) + " values for " + std::to_string(boats) +
                   " boats; give one per boat, or none to keep the boat's own mover";
    // Written as "not above 0" so that NaN, which fails every comparison, is refused along with
    // zero and negatives; infinity needs the second test.
    for (size_t k = 0; k < hullRadius.size(); ++k)
        if (!(hullRadius[k] > 0) || !std::isfinite(hullRadius[k]))
            return "field hullRadius: boat " + std::to_string(k) + ": must be a size above 0 (units)";
    for (size_t k = 0; k < hullAhead.size(); ++k)
        if (!std::isfinite(hullAhead[k]))
            return "field hullAhead: boat " + std::to_string(k) + ": must be a distance (units)";
    DesignProblems p;
    p.Add(NeedObjects(*this, "boatObjects", boatObjects, 1, "the station shows and resizes each model"));
    p.Add(NeedObject(*this, "boatCam", boatCam, "the camera flies to it while the station is open"));
    p.Add(NeedComponent(*this, "btnLeft", btnLeft, "it shows the previous boat"));
    p.Add(NeedComponent(*this, "btnRight", btnRight, "it shows the next boat"));
    p.Add(NeedComponent(*this, "btnCross", btnCross, "it closes the station"));
    // The boat lists the station indexes in the game state are checked by the GameManager.
    p.Add(NeedInScene<GameManager>(*this, "GameManager", "closing the station applies the boat to it"));
    p.Add(NeedInScene<UIManager>(*this, "UIManager",
                                 "the station's panel and the load label are found through it"));
    return p.Text();
}

void ShipUpgrade::StartUp() {
    GetScene().Publish(this);
}

void ShipUpgrade::FirstFrame() {
    // The buttons may outlive the station, so the listeners hold it weakly.
    Handle<ShipUpgrade> self(this);
    btnLeft->AddListener([self] {
        if (self) self->BtnLeft();
    });
    btnRight->AddListener([self] {
        if (self) self->BtnRight();
    });
    btnCross->AddListener([self] {
        if (self) self->BtnCross();
    });
    // Presses are ignored until here, as the field starts false.
    canSwitch = true;
    Show(txtBoatUpgrade[curBoatIndex], true);
    // Taken before a switch can resize a model. A missing model still gets an entry, so that the
    // indexes stay in step with boatObjects.
    designedScale_.clear();
    for (const auto& model : boatObjects) designedScale_.push_back(model ? model->LocalScale() : Vec3(1));
    // Fits the mover to the boat the scene starts with; RestoreBoat fits it again if another one
    // was stored.
    ApplyHull();
    StartRoutine(RestoreBoat());
}

// Returns empty text when the scene lacks either side, since there is then nothing to compare.
// Lists longer than the station's pass. With 4 boats and 3 nets, the message names "field
// netVisuals" and ends its count with "(netVisuals 3)".
std::string CheckStationLists(const Scene& scene) {
    const GameManager* gm = FindInScene<GameManager>(scene, true);
    const ShipUpgrade* station = FindInScene<ShipUpgrade>(scene);
    if (!gm || !station) return "";
    size_t boats = station->boatObjects.size();
    std::vector<std::string> shortLists;
    std::string counts;
    for (auto [name, list] : {std::pair{"boatVisuals", &gm->boatVisuals}, std::pair{"netVisuals", &gm->netVisuals},
                              std::pair{"boatColliders", &gm->boatColliders}})
        if (list->size() < boats) {
            shortLists.push_back(name);
            counts += std::string(counts.empty() ? "" : ", ") + name + " " + std::to_string(list->size());
        }
    if (shortLists.empty()) return "";
    return AsLinesOf(*gm, "GameManager",
                     std::string(shortLists.size() == 1 ? "field " : "fields ") + JoinWords(shortLists) +
                         ": shorter than the " + std::to_string(boats) + " boats of the upgrade station " +
                         station->Object().Path() + " (" + counts + "); give each one object per boat");
}

// Fills one capacity per display model, so 3 models give the economy 50, 50, 50. The number of
// boats on offer comes from the same list.
void ShipUpgrade::ReadDesign(Rules& r) const {
    r.economy.boats.assign(boatObjects.size(), kUpgradedBoatCapacity);
    r.offers.stationBoats = static_cast<int>(boatObjects.size());
}

// Rebuilds the list ReadDesign would give and compares it whole, so a different number of boats
// counts as a disagreement just as a different capacity does.
void ShipUpgrade::CheckAgainst(const Economy& block, std::string& out) const {
    const std::vector<int> boats(boatObjects.size(), kUpgradedBoatCapacity);
    Disagree(out, *this, "ShipUpgrade", "boatObjects",
             std::to_string(boats.size()) + " boats, each carrying " + std::to_string(kUpgradedBoatCapacity), "boats",
             NumberList(block.boats), boats == block.boats);
}

void ShipUpgrade::ReadState(GameState& s) const {
    if (Preferences* prefs = GetScene().TryService<Preferences>()) {
        // The default of -1 tells "nothing stored" from boat 0. An index outside the present
        // models is passed over too, leaving the chosen boat in the state as it was.
        int boat = prefs->GetInt(boatIndexKey, -1);
        if (boat >= 0 && static_cast<size_t>(boat) < boatObjects.size()) s.fleet.chosen = boat;
    }
}

Routine ShipUpgrade::RestoreBoat() {
    // Yields once before reading, so that the launch's own restoring of the game state comes
    // first.
    co_await Wait(0);
    int stored = GetScene().Service<Preferences>().GetInt(boatIndexKey, -1);
    // With no usable stored index the scene's starting boat stays as FirstFrame left it.
    if (stored < 0 || stored >= static_cast<int>(boatObjects.size())) co_return;
    curBoatIndex = stored;
    ApplyBoat();
    // ApplyBoat has just hidden the labels, so this one is shown after it.
    Show(txtBoatUpgrade[curBoatIndex], true);
    // The launch showed the full sign against the first boat's capacity.
    GameManager* gm = Instance<GameManager>();
    // ApplyBoat can only take the full sign down. A load equal to the new capacity, such as 50 of
    // 50, has to raise it here.
    if (UIManager* um = Instance<UIManager>(); um && gm && gm->playerCurrentItem == gm->playerCapacity)
        um->ShowLoadFull(true);
}

// Falls back to a scale of 1 for an index with no recorded scale, as before FirstFrame has run.
Vec3 ShipUpgrade::DesignedScale(int index) const {
    return index >= 0 && static_cast<size_t>(index) < designedScale_.size()
               ? designedScale_[static_cast<size_t>(index)]
               : Vec3(1);
}

void ShipUpgrade::OnTriggerEnter(Collider& other) {
    if (other.Object().tag != tags::kBoat) return;
    Camera* cam = MainCamera(GetScene());
    UIManager* um = Instance<UIManager>();
    Show(um->panelShipUpgrade, true);
    // Stays set until the release in BtnCross, so the player cannot sail off while the panel is
    // open.
    if (PlayerMovement* pm = PlayerMover(GetScene())) pm->cantMove = true;
    // The main camera can be hidden or gone at this moment; the station still opens.
    if (cam) {
        // Only the position is kept for the flight back; the rotation returns to the fixed
        // kFollowView. The follow is held from here until that flight ends.
        initCam = cam->Object().Position();
        if (CameraController* follow = FollowCamera(*cam)) follow->cantFollow = true;
        Tweens& tweens = TweensOf(*this);
        tweens.Move(cam->Object(), boatCam->Position(), kCameraTime);
        tweens.Rotate(cam->Object(), kStationView, kCameraTime);
    }
    Show(boatObjects[curBoatIndex], true);
    upgrading = true;
    um->ShowCarriedLabel(false);
    Show(txtBoatUpgrade[curBoatIndex], true);
    // Comes after the model and label are shown, as it fills in the text for curBoatIndex.
    ShowWhetherInUse();
}

void ShipUpgrade::ShowWhetherInUse() {
    // The boat sailed now is the one whose visuals the player's boat shows.
    GameManager* gm = Instance<GameManager>();
    bool inUse = gm && curBoatIndex >= 0 && static_cast<size_t>(curBoatIndex) < gm->boatVisuals.size() &&
                 gm->boatVisuals[curBoatIndex] && gm->boatVisuals[curBoatIndex]->ActiveSelf();
    Show(txtInUse, inUse);
    Show(txtTakeIt, !inUse);
    ShowWhatItChanges();
}

// The boat's label's first child says what taking it changes, worked out from the boats
// themselves, so that no two boats claim the same thing untruly.
void ShipUpgrade::ShowWhatItChanges() {
    GameManager* gm = Instance<GameManager>();
    if (!gm || curBoatIndex < 0 || static_cast<size_t>(curBoatIndex) >= txtBoatUpgrade.size()) return;
    SceneObject* label = txtBoatUpgrade[curBoatIndex].Get();
    Text* what = label && label->ChildCount() > 0 ? label->GetChild(0)->GetComponent<Text>() : nullptr;
    if (!what) return;
    // Boat 0 stands for the sailed one when no visual is active; if several were, the last would
    // count.
    int sailed = 0;
    for (size_t k = 0; k < gm->boatVisuals.size(); ++k)
        if (gm->boatVisuals[k] && gm->boatVisuals[k]->ActiveSelf()) sailed = static_cast<int>(k);
    what->text = WhatTheBoatChanges(*gm, curBoatIndex, sailed, kUpgradedBoatCapacity);
}

void ShipUpgrade::BtnLeft() {
    if (!canSwitch) return;
    // Closed at the press rather than inside the routine, so a second press during the wait is
    // dropped. The routine opens it again, or BtnCross does if it stops the routine.
    canSwitch = false;
    switching_ = StartRoutine(SwitchRoutine(true));
}

void ShipUpgrade::BtnRight() {
    if (!canSwitch) return;
    canSwitch = false;
    switching_ = StartRoutine(SwitchRoutine(false));
}

Routine ShipUpgrade::SwitchRoutine(bool left) {
    Sound(GetScene(), Moment::Boarding);
    Tweens& tweens = TweensOf(*this);
    // Sizes come from each model's designed scale, not from the scale read when a tween starts:
    // a press right after a switch finds the new model mid-pop, and a size read then would stick.
    const int shownIndex = curBoatIndex;
    // The model and its size are held in locals because curBoatIndex moves on after the wait.
    Handle<SceneObject> old = boatObjects[shownIndex];
    const Vec3 oldSize = DesignedScale(shownIndex);
    // Ends a pop still running on this model, which would otherwise pull its scale against the
    // shrink.
    tweens.Kill(*old);
    // A model designed at scale 2 shrinks to 1, is hidden, then grows back to 2 out of sight,
    // ready for its next turn. The handle is tested because the model may be gone when the tween
    // completes.
    tweens.Scale(*old, oldSize * kShrinkScale, kShrinkTime).OnComplete([old, oldSize] {
        if (!old) return;
        old->SetActive(false);
        TweensOf(*old).Scale(*old, oldSize, kShrinkTime);
    });
    co_await Wait(kSwitchTime);

    Show(txtBoatUpgrade[curBoatIndex], false);
    const int count = static_cast<int>(boatObjects.size());
    // The index wraps at both ends: with 3 boats, left from 0 gives -1 and so 2, and right from 2
    // gives 3 and so 0.
    if (left) {
        curBoatIndex -= 1;
        if (curBoatIndex < 0) curBoatIndex = count - 1;
    } else {
        curBoatIndex += 1;
        if (curBoatIndex > count - 1) curBoatIndex = 0;
    }
    Show(boatObjects[curBoatIndex], true);
    // Presses count again before the 0.2 second pop is over, which is why the next switch kills
    // running tweens first.
    canSwitch = true;
    Show(txtBoatUpgrade[curBoatIndex], true);
    ShowWhetherInUse();
    SceneObject& shown = *boatObjects[curBoatIndex];
    tweens.Kill(shown);
    // Killing a tween can leave the model at a size in between, so the pop is given its starting
    // scale outright. Two yoyo loops go up to 1.35 times that scale and back down to it.
    shown.SetLocalScale(DesignedScale(curBoatIndex));
    tweens.Scale(shown, DesignedScale(curBoatIndex) * kPopScale, kPopTime).SetLoops(2, LoopType::Yoyo);
}

void ShipUpgrade::BtnCross() {
    // A switch still under way would move the index past the boat applied below, sending catches
    // to a hidden net; the boat applied is the one on display now.
    if (IsRunning(switching_)) {
        StopRoutine(switching_);
        // The stopped routine never reaches the line that allows presses again, so without this
        // the arrows would be dead at the next visit.
        canSwitch = true;
    }
    UIManager* um = Instance<UIManager>();
    PlayerMovement* pm = PlayerMover(GetScene());
    Camera* cam = MainCamera(GetScene());

    Sound(GetScene(), Moment::StationClosed);
    Show(um->panelShipUpgrade, false);
    upgrading = false;
    Tweens& tweens = TweensOf(*this);
    // The release runs when the flight ends, half a second later, so it holds handles and tests
    // each one. An absent player or follow simply gives an empty handle.
    Handle<PlayerMovement> player(pm);
    Handle<CameraController> follow(cam ? FollowCamera(*cam) : nullptr);
    Handle<UIManager> ui(um);
    auto release = [player, follow, ui] {
        if (player) player->cantMove = false;
        if (follow) follow->cantFollow = false;
        if (ui) ui->ShowCarriedLabel(true);
    };
    if (cam) {
        // The player stays held until the camera is back; only the move carries the release, so it
        // runs once.
        tweens.Move(cam->Object(), initCam, kCameraTime).OnComplete(release);
        tweens.Rotate(cam->Object(), kFollowView, kCameraTime);
    } else {
        // With no camera there is no flight to wait for, and the player would stay held if the
        // release hung on one.
        release();
    }
    Show(boatObjects[curBoatIndex], false);
    // Goes before ApplyBoat, which reads the carried limit from the session's state and so needs
    // the choice made already.
    if (GameManager* gm = Instance<GameManager>()) gm->Do(ChooseBoat, curBoatIndex);
    ApplyBoat();
}

void ShipUpgrade::ApplyHull() {
    GameManager* gm = Instance<GameManager>();
    auto* mover = gm && gm->boatObject ? gm->boatObject->GetComponent<CharacterMover>() : nullptr;
    size_t k = static_cast<size_t>(curBoatIndex);
    // Both lists must cover this boat, or the mover keeps its present shape; radius and centre are
    // set as a pair.
    if (!mover || k >= hullRadius.size() || k >= hullAhead.size()) return;
    mover->radius = hullRadius[k];
    // Only z is set, toward the bow: a hullAhead of 2 puts the centre at (0, 0, 2).
    mover->center = Vec3(0, 0, hullAhead[k]);
}

void ShipUpgrade::ApplyBoat() {
    ApplyHull();
    GameManager* gm = Instance<GameManager>();
    UIManager* um = Instance<UIManager>();
    PlayerMovement* pm = PlayerMover(GetScene());
    // Hides the lot before showing one, so it need not know which boat was sailed before. The net,
    // label and collider lists are read by the same index as boatVisuals.
    for (size_t k = 0; k < gm->boatVisuals.size(); ++k) {
        Show(gm->boatVisuals[k], false);
        Show(gm->netVisuals[k], false);
        Show(txtBoatUpgrade[k], false);
    }
    Show(gm->boatVisuals[curBoatIndex], true);
    Show(gm->netVisuals[curBoatIndex], true);

    // Aboard, the shown water collider is the boat's own; swap it with the boat, or the old one
    // stays on for good and the new one stays off until the next boarding.
    if (gm->inBoat) Show(gm->boatWaterCollider, false);
    gm->boatWaterCollider = gm->boatColliders[curBoatIndex];
    if (gm->inBoat) Show(gm->boatWaterCollider, true);
    // The player's own reference has to follow the swap while aboard, or it would go on pointing
    // at the collider just hidden.
    if (pm && gm->inBoat) pm->colliderWater = gm->boatWaterCollider;

    // The boat restored at a launch carries what the chosen one does.
    gm->playerCapacity = CarriedLimit(gm->session.State(GetScene()), gm->session.GetRules(GetScene()));
    // The sign only comes down here: with 12 carried and the limit raised from 12 to 50, there is
    // room again.
    if (gm->playerCurrentItem < gm->playerCapacity) um->ShowLoadFull(false);
    // Comes last, once the new capacity is in place.
    um->ShowCarried();
}

}  // namespace netful
