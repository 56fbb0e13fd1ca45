/*
 * Runs a purchasable boat that ferries ordinary fish from the player's net to the shop trolley.
 * Until it is bought, FrameStep only shows or hides the buy pad; afterwards it sails to the net,
 * sails to the dock or idles, with goShop choosing the leg and each arrival flipping it. Fish
 * counts move from the carried tables to cargo and then to ashore through rule verbs run by
 * GameManager::Do, while ReadState and WriteState copy this object's numbers out and in.
 * ashoreFish_ holds handles to the trolley objects that stand for the ashore counts. FirstFrame
 * has to size both tables before WriteState can fill them.
 */
#include "shop/DeliveryBoat.h"

#include <algorithm>
#include <numeric>

#include "platform/DesignCheck.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "player/PlayerMovement.h"
#include "presentation/UIManager.h"
#include "rules/Verbs.h"
#include "shop/ShopDisplays.h"
#include "shop/Steering.h"
#include "shop/TrolleyStack.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/SaveRepair.h"

namespace netful {

namespace {

constexpr float kNetRise = 1.5f;    // units above the net point
constexpr float kDockRise = 1.0f;   // units above the dock's water-side zone
constexpr float kToNetSpeed = 7;    // units per second
constexpr float kToDockSpeed = 5;   // units per second
constexpr float kArrival = 3;       // units; arrival is strictly nearer
constexpr float kLookTime = 2;      // seconds
constexpr float kPopTime = 0.35f;   // seconds of a count's pop as it changes

// The index is appended with no separator: base "deliveryCargoKey" and i = 2 give
// "deliveryCargoKey2". Changing this form would orphan counts already stored.
std::string Key(const std::string& base, size_t i) {
    return base + std::to_string(i);
}

void Show(const Handle<SceneObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

DeliveryBoat::~DeliveryBoat() {
    GetScene().Unpublish(this);
}

void DeliveryBoat::Reflect(Fields& f) {
    f("speed", speed);
    f("load", load);
    f("pad", pad);
    f("model", model);
    f("price", price);
}

std::string DeliveryBoat::CheckDesign() const {
    DesignProblems p;
    p.Add(NeedInScene<GameManager>(*this, "GameManager", "the boat fetches the game state's load"));
    p.Add(NeedInScene<FishManager>(*this, "FishManager", "the load is taken and put ashore by species"));
    if (const GameManager* game = FindInScene<GameManager>(GetScene())) {
        // GoToPlayer and GoToShop dereference net, boatAreaW and boatAreaL without testing them,
        // so they rely on these being set. StackAshore does test trolleyPos.
        for (auto [name, ref] :
             {std::pair{"net", &game->net}, std::pair{"boatAreaW", &game->boatAreaW},
              std::pair{"boatAreaL", &game->boatAreaL}, std::pair{"trolleyPos", &game->trolleyPos}})
            if (!*ref)
                p.Add(
                    std::string("the GameManager's ") + name +
                    " is empty; the delivery boat sails to the net and unloads at the dock onto the trolley: "
                    "set it");
    }
    // A missing pad is accepted, since every use of it tests the handle. The child count is tested
    // first because GetChild(1) needs two children.
    if (pad && (pad->ChildCount() < 2 || !pad->GetChild(1)->GetComponent<Text>()))
        p.Add("field pad: " + pad->Path() + " needs the price Text on its child 1");
    if (price < 0) p.Add("field price: " + std::to_string(price) + "; give 0 or more coins");
    return p.Text();
}

void DeliveryBoat::StartUp() {
    GetScene().Publish(this);
}

void DeliveryBoat::FirstFrame() {
    // Has to come before the reads below, so that they load the save as it stands after the
    // repair.
    RepairSaveOnce(GetScene());
    Preferences& prefs = GetScene().Service<Preferences>();
    FishManager* fm = Instance<FishManager>();
    size_t species = fm ? fm->playerFishCounts.size() : 0;
    // One slot per species, zeroed. With no FishManager both tables stay empty, so every total is
    // 0 and the boat has nothing to fetch.
    cargo.assign(species, 0);
    ashore.assign(species, 0);
    for (size_t i = 0; i < species; ++i) {
        cargo[i] = prefs.GetInt(Key(cargoKey, i), 0);
        ashore[i] = prefs.GetInt(Key(ashoreKey, i), 0);
    }
    bought = prefs.GetInt(boughtKey, 0) == 1;
    // The stored price is what is still due after earlier payments; the design price stands only
    // when nothing is stored.
    price = prefs.GetInt(priceKey, price);
    if (pad && pad->ChildCount() > 1)
        if (auto* label = pad->GetChild(1)->GetComponent<Text>()) label->text = std::to_string(price);
    Show(pad, false);
    Show(model, bought);
    // A load that was on its way when the game stopped is on its way again.
    goShop = bought && std::accumulate(cargo.begin(), cargo.end(), 0LL) > 0;
    Show(load, goShop);
    StartRoutine(RestackAfterLaunch());
}

Routine DeliveryBoat::RestackAfterLaunch() {
    // After the trolley's own restack of the carried load, which waits one frame too.
    co_await Wait(0);
    co_await Wait(0);
    // Only the scene objects are rebuilt here. The ashore counts are already loaded, so no verb
    // runs and no count changes.
    if (GameManager* gm = Instance<GameManager>()) StackAshore(*gm, ashore);
}

void DeliveryBoat::ReflectState(Fields& f) {
    f("target", target);
    f("goShop", goShop);
    f("bought", bought);
    f("price", price);
    f("cargo", cargo);
    f("ashore", ashore);
    f("ashoreFish", ashoreFish_);
}

void DeliveryBoat::FrameStep() {
    GameManager* gm = Instance<GameManager>();
    if (!gm) return;
    if (!bought) {
        // Set on every frame until the purchase. After that this branch is no longer reached,
        // which is why PayAtPad hides the pad itself.
        Show(pad, gm->landExpansionStatus == 1);
        return;
    }
    // Only a load in the net: carried fish already on the trolley wait there for the market. A
    // trolley still full of what the boat brought is unloaded before it fetches more.
    bool fetch = gm->inBoat && NetLoad(*gm) >= 1 && AshoreTotal() < CarriedLimit(GetScene());
    // There is no else: reaching the net sets goShop, so the dock leg begins in the same frame.
    // That leg does not look at fetch, so a loaded boat sails on even if the player goes ashore,
    // while a boat still bound for the net stops where it is.
    if (fetch && !goShop) GoToPlayer(1);
    if (goShop) GoToShop(1);
}

void DeliveryBoat::GoToPlayer(int i) {
    if (i != 1) return;
    GameManager* gm = Instance<GameManager>();
    target = gm->net;
    SceneObject& boat = Object();
    Vec3 d = target->Position() + Vec3(0, kNetRise, 0);
    // The step scales with frame time: at 7 units per second, a 0.02 second frame moves the boat
    // at most 0.14 units. Arrival is measured after this move.
    boat.SetPosition(MoveTowards(boat.Position(), d, kToNetSpeed * GameTime().frameDeltaTime));
    TurnToward(boat, d);
    if (glm::length(d - boat.Position()) < kArrival) {
        // TakeLoad returns nothing, so the fish taken are found as a difference: 0 before and 4
        // after announces 4. A difference of 0 shows no notice.
        int before = CargoTotal();
        TakeLoad(*gm);
        ShowTaken(CargoTotal() - before);
        goShop = true;
        if (load) load->SetActive(true);
        // GoToShop never turns the boat, so this tween has to bring it round while it sails.
        TweensOf(*this).LookAt(boat, gm->boatAreaL->Position(), kLookTime);
    }
}

void DeliveryBoat::GoToShop(int i) {
    if (i != 1) return;
    GameManager* gm = Instance<GameManager>();
    target = gm->boatAreaW;
    SceneObject& boat = Object();
    Vec3 d = target->Position() + Vec3(0, kDockRise, 0);
    boat.SetPosition(MoveTowards(boat.Position(), d, kToDockSpeed * GameTime().frameDeltaTime));
    if (glm::length(d - boat.Position()) < kArrival) {
        goShop = false;
        if (load) load->SetActive(false);
        // Counted first, because PutAshore runs a verb that can rewrite cargo.
        int landed = CargoTotal();
        PutAshore(*gm);
        ShowLanded(landed);
        TweensOf(*this).LookAt(boat, gm->net->Position(), kLookTime);
    }
}

void DeliveryBoat::TakeLoad(GameManager& gm) {
    FishManager* fm = Instance<FishManager>();
    if (!fm) return;
    // The counts and the cargo change together in this frame, so the frame's one commit keeps
    // every fish in one place or the other. A rare fish stays in the net: the player lands it,
    // into its tank or at its price. Carried fish already on the trolley stay there.
    gm.Do(TakeCargo, Takeable(gm));
    // The net holds only its rare fish now: the rest are the cargo.
    std::vector<Handle<SceneObject>> netted = gm.netObjects;
    // Both lists are emptied and refilled together, so entry i of each describes the same fish.
    // Dead handles drop out, and a fish without FishStats is treated as ordinary and destroyed.
    gm.netObjects.clear();
    gm.boatObjectIDs.clear();
    for (auto& fish : netted) {
        if (!fish) continue;
        const FishStats* stats = fish->GetComponent<FishStats>();
        if (stats && stats->isRare) {
            gm.netObjects.push_back(fish);
            gm.boatObjectIDs.push_back(stats->fishID);
        } else {
            GetScene().Destroy(fish.Get());
        }
    }
}

void DeliveryBoat::PutAshore(GameManager& gm) {
    // A copy, since the verb may change cargo. Only this load is stacked; passing ashore instead
    // would stack again the fish from earlier trips.
    std::vector<int> landed = cargo;
    gm.Do(PutCargoAshore);
    StackAshore(gm, landed);
}

void DeliveryBoat::StackAshore(GameManager& gm, const std::vector<int>& counts) {
    FishManager* fm = Instance<FishManager>();
    if (!fm || !gm.trolleyPos) return;
    int species = static_cast<int>(std::min(counts.size(), fm->allFishPrefabs.size()));
    bool any = false;
    for (int s = 0; s < species; ++s)
        for (int n = 0; n < counts[s]; ++n) {
            // Tables count species from 0 but fish levels start at 1, hence s + 1. The kept handle
            // is how IsAshore later tells the boat's fish from the player's own.
            ashoreFish_.emplace_back(StackTrolleyFish(gm, *fm, s + 1));
            any = true;
        }
    // The trolley shows while the player is ashore; aboard, it waits hidden with its load.
    if (any && !gm.inBoat) gm.trolleyPos->SetActive(true);
}

void DeliveryBoat::ReadDesign(Rules& r) const {
    r.economy.deliveryBoatPrice = price;
    r.offers.deliveryBoat = true;
}

void DeliveryBoat::CheckAgainst(const Economy& block, std::string& out) const {
    Disagree(out, *this, "DeliveryBoat", "price", std::to_string(price), "deliveryBoatPrice",
             std::to_string(block.deliveryBoatPrice), price == block.deliveryBoatPrice);
}

void DeliveryBoat::ReadState(GameState& s) const {
    s.delivery = Delivery{bought, price, cargo, ashore};
}

void DeliveryBoat::WriteState(const GameState&, const GameState& s, const Rules&) {
    bought = s.delivery.bought;
    price = s.delivery.price;
    // The table keeps its size: missing entries become 0 and extra ones are ignored, so a state of
    // {2, 1} fills three slots as {2, 1, 0}.
    for (size_t i = 0; i < cargo.size(); ++i) cargo[i] = i < s.delivery.cargo.size() ? s.delivery.cargo[i] : 0;
    for (size_t i = 0; i < ashore.size(); ++i) ashore[i] = i < s.delivery.ashore.size() ? s.delivery.ashore[i] : 0;
}

bool DeliveryBoat::IsAshore(const SceneObject& fish) const {
    for (const auto& h : ashoreFish_)
        if (h.Get() == &fish) return true;
    return false;
}

void DeliveryBoat::Unloaded(const SceneObject& fish) {
    // Also sweeps out handles whose fish no longer exists. The ashore count is not changed here.
    std::erase_if(ashoreFish_, [&](const Handle<SceneObject>& h) { return !h || h.Get() == &fish; });
}

std::vector<int> DeliveryBoat::Takeable(const GameManager& gm) const {
    const FishManager* fm = Instance<FishManager>();
    if (!fm) return {};
    size_t species = std::min(fm->playerFishCounts.size(), cargo.size());
    std::vector<int> own(species, 0), ownRare(species, 0);
    for (const auto& fish : gm.trolleyStackObjects) {
        // Fish the boat landed are not part of the carried counts, so subtracting them would make
        // the net look emptier than it is.
        if (!fish || IsAshore(*fish)) continue;
        const FishStats* stats = fish->GetComponent<FishStats>();
        // A level outside 1 to species would index past the tables.
        if (!stats || stats->fishLevel < 1 || stats->fishLevel > static_cast<int>(species)) continue;
        own[stats->fishLevel - 1] += 1;
        if (stats->isRare) ownRare[stats->fishLevel - 1] += 1;
    }
    std::vector<int> taken(species, 0);
    for (size_t s = 0; s < species; ++s) {
        int rare = s < fm->playerRareFishCounts.size() ? fm->playerRareFishCounts[s] : 0;
        // With 5 carried and 2 of them on the trolley, 3 are in the net; with 2 rare and 1 of
        // those on the trolley, 1 rare is in the net, so 2 are taken. The max keeps inNet at 0 or
        // more, which the clamp below needs for a valid range.
        int inNet = std::max(0, fm->playerFishCounts[s] - own[s]);
        int rareInNet = std::clamp(rare - ownRare[s], 0, inNet);
        taken[s] = inNet - rareInNet;
    }
    return taken;
}

int DeliveryBoat::NetLoad(const GameManager& gm) const {
    std::vector<int> taken = Takeable(gm);
    return std::accumulate(taken.begin(), taken.end(), 0);
}

int DeliveryBoat::AshoreTotal() const {
    return std::accumulate(ashore.begin(), ashore.end(), 0);
}

int DeliveryBoat::CargoTotal() const {
    return std::accumulate(cargo.begin(), cargo.end(), 0);
}

void DeliveryBoat::PayAtPad() {
    GameManager* gm = Instance<GameManager>();
    if (!gm) return;
    // The verb decides the payment and the purchase; this loop only brings the label, pad and
    // model into line with the events it returns.
    for (const Event& e : gm->Do(PayForDeliveryBoat)) {
        if (e.kind == EventKind::PaidForDeliveryBoat) {
            if (pad && pad->ChildCount() > 1)
                if (auto* label = pad->GetChild(1)->GetComponent<Text>()) label->text = std::to_string(price);
        } else if (e.kind == EventKind::DeliveryBoatBought) {
            Show(pad, false);
            Show(model, true);
            ShowBought();
        }
    }
}

void DeliveryBoat::ShowTaken(int fish) {
    if (fish < 1) return;
    UIManager* um = Instance<UIManager>();
    if (!um) return;
    um->ShowNotice("The delivery boat took " + std::to_string(fish) + " fish to market");
    // The net count drops with the line, and is seen to.
    um->PunchCarried(kPopTime);
}

void DeliveryBoat::ShowLanded(int fish) {
    if (fish < 1) return;
    if (UIManager* um = Instance<UIManager>())
        um->ShowNotice("The delivery boat put " + std::to_string(fish) + " fish on the trolley");
    // Tested apart from the notice, so the trolley still pops when there is no UIManager.
    if (GameManager* gm = Instance<GameManager>(); gm && gm->trolleyPos)
        TweensOf(*this).PunchScale(*gm->trolleyPos, Vec3(0.2f), kPopTime);
}

// It comes into view where the player stands to buy it, and says what it will do.
void DeliveryBoat::ShowBought() {
    // PayAtPad activates the model before calling this, so the shake plays on a visible boat.
    if (model) TweensOf(*this).ShakeScale(*model, kPopTime, 0.5f);
    if (UIManager* um = Instance<UIManager>()) um->ShowNotice("Your delivery boat fetches your catch at sea");
}

}  // namespace netful
