#include "guidance/Guidance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "boat/ShipUpgrade.h"
#include "fishing/FishMovement.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Camera.h"
#include "platform/DesignCheck.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Trig.h"
#include "presentation/UIManager.h"
#include "presentation/WelcomeBack.h"
#include "rules/Queries.h"
#include "shop/Cashier.h"
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#include "shop/TripPad.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/Tags.h"

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGotNearer = 0.5f;    // units nearer the target that count as getting on
constexpr float kButtonGap = 170;     // reference pixels from a button's centre to the chevron's
constexpr float kFadedAlpha = 0.45f;  // the chevron while the player is on the way: there, but quiet

const char* const kConditions[] = {"always",       "stationOpen",      "stationShowsSmaller",
                                   "atSea",        "onLand",           "full",
                                   "carrying",     "fishToCatch",      "wantBiggerBoat",
                                   "moneyAtStash", "customersWaiting", "customersComing",
                                   "canStock",     "trolleyLoaded",    "noTank",
                                   "oneTank",      "tankOnSale",       "canBuyTank",
                                   "landOnSale",   "canBuyLand",       "canHireCashier",
                                   "welcomeOpen",  "canSail",  "sailing"};
const char* const kTargets[] = {"tankPad",  "stockTank",  "nearestFish", "btnRight",
                                "btnCross", "btnCollect", "none"};

std::vector<std::string> SplitPlus(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, '+')) out.push_back(part);
    return out;
}

float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// The zone's footprint: its collider's box centre and the half of its shorter side.
void Footprint(const SceneObject& zone, Vec3& center, float& radius) {
    center = zone.Position();
    radius = 1;
    Vec3 scale = glm::abs(zone.LossyScale());
    if (auto* box = zone.GetComponent<BoxCollider>()) {
        center = zone.TransformPoint(box->center);
        radius = 0.5f * std::min(box->size->x * scale.x, box->size->z * scale.z);
    } else if (auto* sphere = zone.GetComponent<SphereCollider>()) {
        center = zone.TransformPoint(sphere->center);
        radius = sphere->radius * std::max(scale.x, scale.z);
    }
}

// Whether a point stands over the zone's volume, as the trigger counts it: its box's whole
// footprint (its corners too), or its sphere's.
bool OverZone(const SceneObject& zone, Vec3 p) {
    if (auto* box = zone.GetComponent<BoxCollider>()) {
        Vec3 local = zone.InverseTransformPoint(p) - box->center.get();
        return std::abs(local.x) <= 0.5f * box->size->x && std::abs(local.z) <= 0.5f * box->size->z;
    }
    Vec3 center;
    float radius;
    Footprint(zone, center, radius);
    return FlatDistance(center, p) < radius;
}

// Whether the way on foot from `from` to `to` runs through the wall's box, seen from above.
bool ThroughWall(const SceneObject& wall, Vec3 from, Vec3 to) {
    Vec3 a = wall.InverseTransformPoint(from), b = wall.InverseTransformPoint(to);
    auto* box = wall.GetComponent<BoxCollider>();
    Vec3 c = box ? box->center.get() : Vec3(0, 0, 0);
    Vec3 half = box ? box->size.get() * 0.5f : Vec3(0.5f, 0.5f, 0.5f);
    float t0 = 0, t1 = 1;
    for (int axis : {0, 2}) {
        float d = b[axis] - a[axis];
        float lo = c[axis] - half[axis], hi = c[axis] + half[axis];
        if (std::abs(d) < 1e-6f) {
            if (a[axis] < lo || a[axis] > hi) return false;
            continue;
        }
        float u = (lo - a[axis]) / d, v = (hi - a[axis]) / d;
        t0 = std::max(t0, std::min(u, v));
        t1 = std::min(t1, std::max(u, v));
    }
    return t0 <= t1;
}

}  // namespace

// What the conditions and the targets read, gathered once a frame.
struct Guidance::Facts {
    bool stationOpen = false, stationShowsSmaller = false, atSea = false, full = false, carrying = false;
    bool wantBiggerBoat = false, moneyAtStash = false, customersWaiting = false, customersComing = false;
    bool trolleyLoaded = false, noTank = false, tankOnSale = false, canBuyTank = false, landOnSale = false;
    bool canBuyLand = false, oneTank = false, cashierOnSale = false, canHireCashier = false;
    bool welcomeOpen = false, canSail = false, sailing = false;
    int stockTank = -1;           // a tank the player can stock now
    SceneObject* fish = nullptr;  // the nearest fish the player may catch
    Vec3 here{0, 0, 0};           // the player's mover
    long long Key() const {
        long long k = 0;
        for (bool b : {stationOpen, stationShowsSmaller, atSea, full, carrying, wantBiggerBoat, moneyAtStash,
                       customersWaiting, customersComing, trolleyLoaded, noTank, tankOnSale, canBuyTank,
                       landOnSale, canBuyLand, oneTank, cashierOnSale, canHireCashier, welcomeOpen,
                       canSail, sailing, fish != nullptr})
            k = k * 2 + (b ? 1 : 0);
        return k * 16 + stockTank + 1;
    }
};

Guidance::~Guidance() {
    GetScene().Unpublish(this);
}

void Guidance::Reflect(Fields& f) {
    f("stepWhen", stepWhen);
    f("stepTarget", stepTarget);
    f("stepText", stepText);
    f("arrow", arrow);
    f("edgeArrow", edgeArrow);
    f("txtStep", txtStep);
    f("bobHeight", bobHeight);
    f("bobAmplitude", bobAmplitude);
    f("bobPeriod", bobPeriod);
    f("stallSeconds", stallSeconds);
    f("showAtLeast", showAtLeast);
    f("edgeInset", edgeInset);
    f("edgeTop", edgeTop);
    f("fishClearance", fishClearance);
    f("stockPerTank", stockPerTank);
    f("biggerBoatAfterTanks", biggerBoatAfterTanks);
}

bool Guidance::KnownCondition(const std::string& name) {
    std::string n = !name.empty() && name[0] == '!' ? name.substr(1) : name;
    return std::find(std::begin(kConditions), std::end(kConditions), n) != std::end(kConditions);
}

bool Guidance::KnownTarget(const std::string& name) {
    return std::find(std::begin(kTargets), std::end(kTargets), name) != std::end(kTargets);
}

std::string Guidance::CheckDesign() const {
    if (stepWhen.empty()) return "field stepWhen: no steps; give at least one step";
    if (stepTarget.size() != stepWhen.size() || stepText.size() != stepWhen.size())
        return "fields stepWhen, stepTarget, stepText: " + std::to_string(stepWhen.size()) + ", " +
               std::to_string(stepTarget.size()) + " and " + std::to_string(stepText.size()) +
               " entries; give each step a condition, a target and a text";
    for (size_t i = 0; i < stepWhen.size(); ++i) {
        for (const std::string& c : SplitPlus(stepWhen[i]))
            if (!KnownCondition(c))
                return "field stepWhen: step " + std::to_string(i) + ": '" + c +
                       "' is not a condition; use one of always, onLand, atSea, canBuyTank, ...";
        const std::string& t = stepTarget[i];
        if (!t.empty() && t[0] == '/') {
            if (!GetScene().Find(t))
                return "field stepTarget: step " + std::to_string(i) + ": no object at " + t +
                       "; name an object of the scene";
        } else if (!KnownTarget(t)) {
            return "field stepTarget: step " + std::to_string(i) + ": '" + t +
                   "' is neither a path nor one of tankPad, stockTank, nearestFish, btnRight, btnCross, btnCollect, none";
        }
    }
    if (bobPeriod <= 0) return "field bobPeriod: must be above 0 (seconds)";
    DesignProblems p;
    p.Add(NeedObject(*this, "arrow", arrow, "it bobs over the target"));
    p.Add(NeedObject(*this, "edgeArrow", edgeArrow, "it points the way to a target out of view"));
    p.Add(NeedComponent(*this, "txtStep", txtStep, "it names the step"));
    if (arrow && arrow->ChildCount() < 1) p.Add("field arrow: " + arrow->Path() + " needs a child that bobs");
    p.Add(NeedInScene<GameManager>(*this, "GameManager", "the steps are worked out from the game state"));
    return p.Text();
}

void Guidance::StartUp() {
    GetScene().Publish(this);
}

void Guidance::FirstFrame() {
    arrow->SetActive(false);
    edgeArrow->SetActive(false);
}

const std::string& Guidance::StepText() const {
    static const std::string none;
    return step_ >= 0 ? stepText[static_cast<size_t>(step_)] : none;
}

Guidance::Facts Guidance::Read() const {
    Facts f;
    Scene& scene = GetScene();
    GameManager* gm = scene.Instance<GameManager>();
    LevelManager* lm = scene.Instance<LevelManager>();
    FishManager* fm = scene.Instance<FishManager>();
    CustomerManager* cm = scene.Instance<CustomerManager>();
    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    if (!gm || !gm->player) return f;
    // What the rules answer: the load, what can be bought, what can be caught.
    const GameState& state = gm->session.State(scene);
    const Rules& rules = gm->session.GetRules(scene);
    f.atSea = gm->inBoat;
    f.here = f.atSea && gm->boatObject ? gm->boatObject->Position() : gm->player->Position();
    f.full = LoadFull(state, rules);
    // The map won and the fare to the next in hand, with its pad shown and leading on.
    ComponentList<TripPad> trips = scene.ComponentsOf<TripPad>();
    for (size_t i = 0; i < trips.size(); ++i)
        if (trips[i]) {
            f.sailing = f.sailing || trips[i]->Sailing();
            f.canSail = f.canSail || (trips[i]->Object().ActiveInHierarchy() && trips[i]->Leads(state));
        }
    f.carrying = gm->playerCurrentItem > 0;
    f.trolleyLoaded = gm->trolleyFishCount > 0;
    f.noTank = gm->playerLevel == 0;
    f.oneTank = gm->playerLevel == 1;
    if (su) {
        f.stationOpen = su->upgrading;
        int last = static_cast<int>(su->boatObjects.size()) - 1;
        f.stationShowsSmaller = su->upgrading && su->curBoatIndex < last;
        bool biggestInUse = last >= 0 && static_cast<size_t>(last) < gm->boatVisuals.size() &&
                            gm->boatVisuals[last] && gm->boatVisuals[last]->ActiveSelf();
        f.wantBiggerBoat =
            !biggestInUse && (gm->playerLevel >= biggerBoatAfterTanks || gm->landExpansionStatus == 1);
    }
    if (SceneObject* notes = gm->moneyStashCollectArea.Get()) f.moneyAtStash = notes->ChildCount() > 0;
    if (const WelcomeBack* welcome = scene.Instance<WelcomeBack>()) f.welcomeOpen = welcome->Shown();
    const Cashier* cashier = scene.Instance<Cashier>();
    if (cashier) {
        f.cashierOnSale = cashier->OnSale() && cashier->pad && cashier->pad->ActiveInHierarchy();
        f.canHireCashier = f.cashierOnSale && gm->coinAmount >= cashier->price;
    }
    // A hired cashier serves the line: the player need not.
    if (cm && !(cashier && cashier->hired)) {
        for (const auto& h : cm->customers) {
            if (!h) continue;
            const CustomerController& c = *h;
            bool queued = std::find(cm->customersInQueue.begin(), cm->customersInQueue.end(),
                                    c.Object().Self()) != cm->customersInQueue.end();
            if (queued && !c.paid && !c.moveToExit) f.customersWaiting = true;
            if (!queued && !c.moveToExit && !c.leftEmptyHanded) f.customersComing = true;
        }
    }
    bool customersCanCome = !cm || cm->HasRoom();
    if (lm && fm && customersCanCome) {
        for (size_t t = 0;
             t < fm->playerFishCounts.size() && t < lm->tankStatus.size() && t < fm->tankFishCounts.size();
             ++t)
            if (lm->tankStatus[t] == 1 && fm->playerFishCounts[t] > 0 &&
                fm->tankFishCounts[t] < std::min(fm->tankCapacity, stockPerTank)) {
                f.stockTank = static_cast<int>(t);
                break;
            }
    }
    if (lm && gm->playerLevel >= 0 && static_cast<size_t>(gm->playerLevel) < lm->tankPrefabs.size() &&
        static_cast<size_t>(gm->playerLevel) < lm->tankPrice.size()) {
        SceneObject* root = lm->tankPrefabs[gm->playerLevel].Get();
        SceneObject* pad = root ? root->GetChild(0) : nullptr;
        // A pad behind a shown fence (where the design shows every pad) is not on sale yet.
        bool fenced = false;
        for (SceneObject* wall : {gm->landWallV1.Get(), gm->landWallV2.Get()})
            fenced = fenced || (pad && wall && wall->ActiveInHierarchy() && ThroughWall(*wall, f.here, pad->Position()));
        f.tankOnSale = pad && pad->ActiveInHierarchy() && !fenced;
        f.canBuyTank = f.tankOnSale && CanBuyTank(state, rules);
    }
    if (SceneObject* land = gm->landExpandArea.Get()) {
        // Behind a shown wall it cannot be reached on foot yet.
        bool walled = gm->landWallV1 && gm->landWallV1->ActiveInHierarchy();
        f.landOnSale = gm->landExpansionStatus == 0 && land->ActiveInHierarchy() && !walled;
        f.canBuyLand = f.landOnSale && CanBuyLand(state);
    }
    if (f.atSea) {
        std::vector<Vec3> keepClear;
        if (su) keepClear.push_back(su->Object().Position());
        if (gm->boatAreaW) keepClear.push_back(gm->boatAreaW->Position());
        // How far a fish the player may catch lies, or infinity for one they may not.
        auto away = [&](FishStats* fish) {
            constexpr float kNot = std::numeric_limits<float>::infinity();
            if (!fish || !fish->Alive() || !fish->enabled || fish->isCaught ||
                !Catchable(state, rules, fish->fishLevel - 1))
                return kNot;
            SceneObject& o = fish->Object();
            if (o.tag != tags::kCollectible || !o.ActiveInHierarchy() || o.Destroying()) return kNot;
            auto* swim = o.GetComponent<FishMovement>();
            if (swim && (swim->fleeing || !swim->canMove)) return kNot;
            for (Vec3 k : keepClear)
                if (!(FlatDistance(k, o.Position()) > fishClearance)) return kNot;
            return FlatDistance(o.Position(), f.here);
        };
        if (const FishSpawnManager* sea = scene.Instance<FishSpawnManager>()) {
            // The wild fish are the field's: its tiles give the nearest without a look at the rest.
            FieldFish::Pick best;
            sea->NearestFish(f.here, best,
                             [&](FishMovement* m) { return away(m->Object().GetComponent<FishStats>()); });
            if (best.fish) f.fish = &best.fish->Object();
        } else {
            float best = 1e9f;
            ComponentList<FishStats> all = scene.ComponentsOf<FishStats>();
            for (size_t i = 0; i < all.size(); ++i)
                if (float d = away(all[i]); d < best) {
                    best = d;
                    f.fish = &all[i]->Object();
                }
        }
    }
    return f;
}

bool Guidance::Holds(const std::string& when, const Facts& f, bool paying) const {
    for (const std::string& part : SplitPlus(when)) {
        bool negate = !part.empty() && part[0] == '!';
        std::string n = negate ? part.substr(1) : part;
        bool v = n == "always"                ? true
                 : n == "stationOpen"         ? f.stationOpen
                 : n == "stationShowsSmaller" ? f.stationShowsSmaller
                 : n == "atSea"               ? f.atSea
                 : n == "onLand"              ? !f.atSea
                 : n == "full"                ? f.full
                 : n == "carrying"            ? f.carrying
                 : n == "fishToCatch"         ? f.fish != nullptr
                 : n == "wantBiggerBoat"      ? f.wantBiggerBoat
                 : n == "moneyAtStash"        ? f.moneyAtStash
                 : n == "customersWaiting"    ? f.customersWaiting
                 : n == "customersComing"     ? f.customersComing
                 : n == "canStock"            ? f.stockTank >= 0
                 : n == "trolleyLoaded"       ? f.trolleyLoaded
                 : n == "noTank"              ? f.noTank
                 : n == "oneTank"             ? f.oneTank
                 : n == "tankOnSale"          ? f.tankOnSale
                 : n == "canBuyTank"          ? f.canBuyTank || (paying && f.tankOnSale)
                 : n == "landOnSale"          ? f.landOnSale
                 : n == "canBuyLand"          ? f.canBuyLand || (paying && f.landOnSale)
                 : n == "canHireCashier"      ? f.canHireCashier || (paying && f.cashierOnSale)
                 : n == "welcomeOpen"         ? f.welcomeOpen
                 : n == "canSail"             ? f.canSail && !f.sailing
                 : n == "sailing"             ? f.sailing
                                              : false;
        if (v == negate) return false;
    }
    return true;
}

// Points the target at the named thing; false when it names nothing now.
bool Guidance::Resolve(const std::string& target, const Facts& f) {
    Scene& scene = GetScene();
    targetButton_ = false;
    targetMoves_ = false;
    SceneObject* zone = nullptr;
    if (!target.empty() && target[0] == '/') {
        zone = scene.Find(target);
    } else if (target == "tankPad" || target == "stockTank") {
        GameManager* gm = scene.Instance<GameManager>();
        LevelManager* lm = scene.Instance<LevelManager>();
        int tank = target == "tankPad" ? (gm ? gm->playerLevel : -1) : f.stockTank;
        if (lm && tank >= 0 && static_cast<size_t>(tank) < lm->tankPrefabs.size()) {
            SceneObject* root = lm->tankPrefabs[tank].Get();
            zone = target == "tankPad" ? (root ? root->GetChild(0) : nullptr)
                                       : TaggedBelow(root, tags::kTankStoreArea);
        }
    } else if (target == "nearestFish") {
        if (!f.fish) return false;
        targetObject_ = f.fish;
        targetPoint_ = {f.fish->Position().x, f.here.y, f.fish->Position().z};
        targetRadius_ = 1;
        targetMoves_ = true;
        return true;
    } else if (target == "btnRight" || target == "btnCross" || target == "btnCollect") {
        ShipUpgrade* su = scene.Instance<ShipUpgrade>();
        WelcomeBack* welcome = scene.Instance<WelcomeBack>();
        Button* b = target == "btnCollect" ? (welcome ? welcome->btnCollect.Get() : nullptr)
                    : su                   ? (target == "btnRight" ? su->btnRight.Get() : su->btnCross.Get())
                                           : nullptr;
        auto* rect = b ? b->Object().GetComponent<RectTransform>() : nullptr;
        if (!rect) return false;
        targetObject_ = &b->Object();
        targetButton_ = true;
        buttonPoint_ = rect->ScreenRect().Center();
        return true;
    }
    if (!zone || !zone->ActiveInHierarchy()) return false;
    targetObject_ = zone;
    Vec3 center;
    Footprint(*zone, center, targetRadius_);
    targetPoint_ = {center.x, f.here.y, center.z};
    return true;
}

void Guidance::LateFrameStep() {
    double now = GameTime().time;
    Facts f = Read();
    here_ = f.here;
    long long key = f.Key();
    if (key != lastState_) {
        lastState_ = key;
        int chosen = -1;
        // A player standing in the target, doing a step that still holds, is not called away;
        // on a pad the coins paid in no longer count against "can buy" until it is bought.
        bool inTarget = step_ >= 0 && hasTarget_ && !targetButton_ && !targetMoves_ && targetObject_ &&
                        OverZone(*targetObject_, f.here);
        bool doing = inTarget && Holds(stepWhen[static_cast<size_t>(step_)], f, true);
        if (doing) chosen = step_;
        for (size_t i = 0; i < stepWhen.size() && chosen < 0; ++i)
            if (Holds(stepWhen[i], f, false)) chosen = static_cast<int>(i);
        if (chosen != step_) {
            step_ = chosen;
            stepSince_ = now;
            progressAt_ = now;
            bestDistance_ = 1e9f;
            txtStep->text = StepText();
        }
    }
    Handle<SceneObject> before = targetObject_;
    hasTarget_ = step_ >= 0 && Resolve(stepTarget[static_cast<size_t>(step_)], f);
    if (!hasTarget_) targetObject_.Reset();
    if (targetObject_ != before) {
        // A new fish or pad to go to is a new start for the arrows.
        bestDistance_ = 1e9f;
        progressAt_ = now;
    }
    if (hasTarget_ && !targetButton_) {
        float d = FlatDistance(f.here, targetPoint_);
        // Getting nearer, or standing in the target, is doing the step.
        if (d < bestDistance_ - kGotNearer || d < targetRadius_) {
            bestDistance_ = std::min(bestDistance_, d);
            progressAt_ = now;
        }
    }
    shown_ =
        hasTarget_ && (targetButton_ || now - stepSince_ < showAtLeast || now - progressAt_ > stallSeconds);
    Place(now);
}

// A panel over the game (the boat shop, the settings, the collection) hides the world's arrows:
// only a button of the panel itself is pointed at then.
bool Guidance::PanelOpen() const {
    UIManager* ui = GetScene().Instance<UIManager>();
    if (!ui) return false;
    for (const Handle<SceneObject>* panel : {&ui->panelShipUpgrade, &ui->panelSettings, &ui->panelCollection})
        if (*panel && (*panel)->ActiveInHierarchy()) return true;
    return false;
}

void Guidance::Place(double now) {
    bool panel = !targetButton_ && PanelOpen();
    bool world = shown_ && !targetButton_ && !panel;
    arrow->SetActive(world);
    if (world) {
        arrow->SetPosition(targetPoint_);
        float phase = static_cast<float>(std::fmod(now, static_cast<double>(bobPeriod)) / bobPeriod);
        arrow->GetChild(0)->SetLocalPosition({0, bobHeight + bobAmplitude * Sin(2 * kPi * phase), 0});
    }
    // The chevron: at the screen's edge toward a target out of view, or beside a button to press.
    auto* rect = edgeArrow->GetComponent<RectTransform>();
    Camera* cam = MainCamera(GetScene());
    bool edge = false;
    Vec2 at{0, 0};
    float angle = 0;
    if (shown_ && rect && targetButton_) {
        // Under the button pointing up, where the panels keep clear; over it only when the button
        // sits too low for that, since over it lie the panel's texts and the HUD's other buttons.
        edge = true;
        bool below = buttonPoint_.y - kButtonGap - rect->sizeDelta->y * 0.5f >= 0;
        at = buttonPoint_ + Vec2(0, below ? -kButtonGap : kButtonGap);
        angle = below ? 90.0f : -90.0f;
    } else if (hasTarget_ && !panel && rect && cam) {
        // Out of view it stays, faded while the player is on the way, so the way is never lost.
        edge = EdgePlace(*cam, *rect, at, angle);
    }
    edgeArrow->SetActive(edge);
    if (edge) {
        rect->anchorMin = rect->anchorMax = Vec2(0, 0);
        rect->SetAnchoredPosition(at);
        edgeArrow->SetLocalEulerAngles({0, 0, angle});
        if (auto* image = edgeArrow->GetComponent<Image>()) {
            float goal = shown_ || targetButton_ ? 1.0f : kFadedAlpha;
            float step = GameTime().frameDeltaTime * 3;  // a third of a second from quiet to full
            image->color.a += std::clamp(goal - image->color.a, -step, step);
        }
    }
}

// Where the chevron goes for a target out of view: on the inset box, along the way from the
// player on the ground (the camera never turns, so a short step toward the target shows the
// way even for a target behind the eye, where a projection would mirror it). False when the
// target is in view.
bool Guidance::EdgePlace(const Camera& cam, const RectTransform& rect, Vec2& at, float& angle) const {
    float aspect = ScreenAspect(GetScene());
    Vec2 size{Screen::kReferenceWidth, Screen::kReferenceWidth / aspect};
    auto screen = [&](Vec3 world) {
        Vec3 v = cam.WorldToViewport(world, aspect);
        return Vec3(v.x * size.x, v.y * size.y, v.z);
    };
    Vec3 target = screen(targetPoint_ + Vec3(0, 1, 0));
    Vec2 lo{edgeInset, edgeInset}, hi{size.x - edgeInset, size.y - edgeTop};
    Vec2 t2(target.x, target.y);
    if (target.z > 0 && t2.x >= lo.x && t2.x <= hi.x && t2.y >= lo.y && t2.y <= hi.y) return false;
    Vec3 here = here_;
    Vec3 way = targetPoint_ - here;
    way.y = 0;
    if (glm::length(way) < 1e-3f) return false;
    Vec3 from = screen(here + Vec3(0, 1, 0));
    Vec3 toward = screen(here + Vec3(0, 1, 0) + glm::normalize(way) * 2.0f);
    Vec2 d(toward.x - from.x, toward.y - from.y);
    if (glm::length(d) < 1e-3f) d = {0, 1};
    Vec2 start = glm::clamp(Vec2(from.x, from.y), lo, hi);
    // Along the way from the player, stopped at the inset box.
    float sx = d.x > 1e-3f ? (hi.x - start.x) / d.x : d.x < -1e-3f ? (lo.x - start.x) / d.x : 1e9f;
    float sy = d.y > 1e-3f ? (hi.y - start.y) / d.y : d.y < -1e-3f ? (lo.y - start.y) / d.y : 1e9f;
    at = start + d * std::min(sx, sy);
    angle = Atan2(d.y, d.x) * 180 / kPi;
    // A target at the screen's edge is not hidden under its own chevron: it stands just short of
    // it instead, on the way there, pointing at it.
    Vec2 half = rect.sizeDelta.get() * 0.5f + Vec2(40, 40);
    if (target.z > 0 && std::abs(t2.x - at.x) < half.x && std::abs(t2.y - at.y) < half.y)
        at = t2 - glm::normalize(d) * glm::length(half);
    return true;
}

}  // namespace netful
