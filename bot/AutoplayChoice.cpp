#include "bot/Autoplay.h"

#include <algorithm>
#include <limits>

#include "boat/ShipUpgrade.h"
#include "bot/ZoneShapes.h"
#include "fishing/FishMovement.h"
#include "fishing/FishSpawnManager.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "rules/Queries.h"
#include "shop/Cashier.h"
#include "shop/PlayerCollision.h"
#include "shop/TripPad.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/SceneRules.h"
#include "state/Tags.h"
#include "tools/ShopView.h"

// What the bot goes after next, on land and at sea.

namespace netful {

namespace {

constexpr int kOrdersUnderWay = 3;    // stored fish whose customers may not have come in yet
constexpr double kChaseLongest = 10;  // seconds after which a fish that got away is let go
constexpr float kSailThrough = 4;     // units past a fish, so the net behind the boat sweeps it up
constexpr double kIgnoreFish = 15;    // seconds a fish let go is not chased again

}  // namespace

// A shown wall between the two points makes the way impossible on foot.
bool Autoplay::Reachable(Scene&, GameManager& gm, Vec3 from, Vec3 to) const {
    for (SceneObject* wall : {gm.landWallV1.Get(), gm.landWallV2.Get()}) {
        if (!wall || !wall->ActiveInHierarchy()) continue;
        if (CrossesWall(*wall, from, to)) return false;
    }
    return true;
}

Autoplay::Target Autoplay::ChooseOnLand(Scene& scene, GameManager& gm) {
    double now = scene.GetTime().time;
    SceneObject* player = gm.player.Get();
    Vec3 here = player->Position();
    FishManager* fm = scene.Instance<FishManager>();
    PlayerCollision* pc = player->GetComponent<PlayerCollision>();
    ShopView shop = ReadShop(scene);
    auto zoneTagged = [&](std::string_view tag) -> SceneObject* {
        SceneObject* best = nullptr;
        for (auto& h : zones_)
            if (h && h->tag == tag && h->ActiveInHierarchy() &&
                (!best || FlatDistance(h->Position(), here) < FlatDistance(best->Position(), here)))
                best = h.Get();
        return best;
    };
    auto make = [&](Goal g, SceneObject* zone, int index, bool enter, std::string what) {
        Target t = ZoneTarget(g, zone, enter, std::move(what));
        t.index = index;
        if (!zone) t.point = here;
        return t;
    };
    auto usable = [&](Goal g, SceneObject* zone, int index) {
        return zone && !Banned(g, index, now) && Reachable(scene, gm, here, AroundZone(*zone, 0).center);
    };

    // A trolley being unloaded, or a tank being filled, is finished first: the customers wait.
    if (wasInside_ && goal_ == Goal::Unload && gm.trolleyFishCount > 0) {
        SceneObject* area = zoneTagged(tags::kFishStoreArea);
        if (usable(Goal::Unload, area, 0)) return make(Goal::Unload, area, 0, false, "unload the trolley");
    }
    // A stored fish orders a customer, unless the shop is full of them: then it would sit in its
    // tank unsold. Orders wait a moment before a customer comes, so leave room for those too.
    bool customersCanCome =
        !shop.hasCustomers || shop.customerCountCurrent + kOrdersUnderWay < shop.customerCountMax;
    if (wasInside_ && goal_ == Goal::Store && pc && pc->storing && customersCanCome && goalIndex_ >= 0 &&
        static_cast<size_t>(goalIndex_) < shop.tanks.size()) {
        SceneObject* area = TaggedBelow(shop.tanks[goalIndex_].root, tags::kTankStoreArea);
        if (usable(Goal::Store, area, goalIndex_))
            return make(Goal::Store, area, goalIndex_, true,
                        "store fish in tank " + std::to_string(goalIndex_));
    }
    // Money waiting at the stash.
    if (SceneObject* notes = gm.moneyStashCollectArea.Get(); notes && notes->ChildCount() > 0) {
        SceneObject* stash = zoneTagged(tags::kMoneyStash);
        if (usable(Goal::Collect, stash, 0)) return make(Goal::Collect, stash, 0, true, "collect the money");
    }
    // The map won and the fare in hand: on to the next, from the dock's pad.
    ComponentList<TripPad> trips = scene.ComponentsOf<TripPad>();
    for (size_t i = 0; i < trips.size(); ++i)
        if (trips[i] && trips[i]->Leads(gm.session.State(scene))) {
            SceneObject* pad = &trips[i]->Object();
            if (pad->ActiveInHierarchy() && usable(Goal::Sail, pad, 0))
                return make(Goal::Sail, pad, 0, false, "sail to the next map");
    }
    // Customers waiting at the counter who have not paid yet.
    paid_.erase(std::remove_if(paid_.begin(), paid_.end(), [](const Handle<SceneObject>& h) { return !h; }),
                paid_.end());
    bool unpaid = false;
    for (const ShopView::Customer& c : shop.queue)
        if (c.object && !c.leaving && std::find(paid_.begin(), paid_.end(), c.object) == paid_.end())
            unpaid = true;
    if (unpaid) {
        SceneObject* counter = zoneTagged(tags::kFishSellArea);
        if (usable(Goal::Sell, counter, 0)) return make(Goal::Sell, counter, 0, true, "sell at the counter");
    }
    // Carried fish whose tank is bought and has room.
    if (fm && pc && customersCanCome) {
        const int marketPays = DesignRules(scene).economy.marketPay;
        for (size_t t = 0; t < fm->playerFishCounts.size() && t < shop.tanks.size(); ++t) {
            bool bought = t < shop.tankStatus.size() && shop.tankStatus[t] == 1;
            // A few in every tank keep the customers coming; the rest go where they pay more: to
            // the customers when they pay more than the market, else to market by trolley.
            int keep = std::min(fm->tankCapacity, settings_.keepInTank);
            SceneObject* kind = t < fm->allFishPrefabs.size() ? fm->allFishPrefabs[t].Get() : nullptr;
            auto* stats = kind ? kind->GetComponent<FishStats>() : nullptr;
            if (stats && stats->fishPrice > marketPays)
                keep = std::min(fm->tankCapacity, 2 * settings_.keepInTank);
            if (!bought || fm->playerFishCounts[t] < 1 || t >= fm->tankFishCounts.size() ||
                fm->tankFishCounts[t] >= keep)
                continue;
            SceneObject* area = TaggedBelow(shop.tanks[t].root, tags::kTankStoreArea);
            if (area && area->ActiveInHierarchy() && usable(Goal::Store, area, static_cast<int>(t)))
                return make(Goal::Store, area, static_cast<int>(t), true,
                            "store fish in tank " + std::to_string(t));
        }
    }
    // The trolley's load, into the market.
    if (gm.trolleyFishCount > 0) {
        SceneObject* area = zoneTagged(tags::kFishStoreArea);
        if (usable(Goal::Unload, area, 0)) return make(Goal::Unload, area, 0, false, "unload the trolley");
    }
    // The next tank and the land: a purchase that can be finished now goes first, then part
    // payments; once on a pad, every coin there is goes in.
    SceneObject* tankPad = nullptr;
    int next = gm.playerLevel;
    if (shop.hasTanks && next >= 0 && static_cast<size_t>(next) < shop.tanks.size()) {
        SceneObject* pad = shop.tanks[next].root ? shop.tanks[next].root->GetChild(0) : nullptr;
        if (pad && pad->tag != tags::kTankSpawnArea) pad = TaggedBelow(pad, tags::kTankSpawnArea);
        if (pad && pad->ActiveInHierarchy() && usable(Goal::BuyTank, pad, next)) tankPad = pad;
    }
    SceneObject* landPad = gm.landExpansionStatus == 0 ? zoneTagged(tags::kLandExpandArea) : nullptr;
    if (!usable(Goal::Expand, landPad, 0)) landPad = nullptr;
    auto buyTank = [&] {
        return make(Goal::BuyTank, tankPad, next, false, "buy tank " + std::to_string(next));
    };
    auto buyLand = [&] { return make(Goal::Expand, landPad, 0, false, "pay for the land"); };
    bool onPad = wasInside_ && (goal_ == Goal::BuyTank || goal_ == Goal::Expand || goal_ == Goal::Hire);
    int coins = gm.coinAmount;
    // What the rules answer: whether the coins pay the whole of what is due.
    const GameState& state = gm.session.State(scene);
    const Rules& rules = gm.session.GetRules(scene);
    // A cashier, as soon as the whole price is there: it sells while the bot is at sea.
    SceneObject* hirePad = zoneTagged(tags::kCashierPad);
    const Cashier* cashier = scene.Instance<Cashier>();
    if (!cashier || !cashier->OnSale() || !usable(Goal::Hire, hirePad, 0)) hirePad = nullptr;
    if (hirePad && ((onPad && goal_ == Goal::Hire) || coins >= cashier->price))
        return make(Goal::Hire, hirePad, 0, false, "hire the cashier");
    if (coins > 0) {
        if (onPad && goal_ == Goal::BuyTank && tankPad) return buyTank();
        if (onPad && goal_ == Goal::Expand && landPad) return buyLand();
        if (tankPad && CanBuyTank(state, rules)) return buyTank();
        if (landPad && CanBuyLand(state)) return buyLand();
        if (tankPad && coins >= settings_.smallestPayment) return buyTank();
        if (landPad && coins >= settings_.smallestPayment) return buyLand();
    }
    // Customers on their way: wait for them by the counter, a while.
    bool coming = false;
    for (const ShopView::Customer& c : shop.all) {
        bool queued = std::find_if(shop.queue.begin(), shop.queue.end(), [&](const ShopView::Customer& q) {
                          return q.object == c.object;
                      }) != shop.queue.end();
        if (!c.leaving && !queued) coming = true;
    }
    if (coming) {
        if (waitingSince_ < 0) waitingSince_ = now;
        SceneObject* counter = zoneTagged(tags::kFishSellArea);
        if (counter && now - waitingSince_ < settings_.waitForCustomers) {
            Target t = make(Goal::WaitCustomers, nullptr, 0, false, "wait for customers");
            // Beside the counter, not on it: stepping on now would find the line still empty.
            Circle c = AroundZone(*counter, 1.5f);
            t.point = c.center + Vec3(c.radius, 0, 0);
            return t;
        }
    } else {
        waitingSince_ = -1;
    }
    // Out to sea, once there is a fish to catch.
    if (gm.playerLevel >= 1) {
        SceneObject* dock = gm.boatAreaL.Get();
        if (dock && dock->ActiveInHierarchy() && usable(Goal::Board, dock, 0))
            return make(Goal::Board, dock, 0, true, "board the boat");
    }
    return make(Goal::None, nullptr, 0, false, "nothing to do");
}

Autoplay::Target Autoplay::ChooseAtSea(Scene& scene, GameManager& gm) {
    double now = scene.GetTime().time;
    SceneObject* boat = gm.boatObject.Get();
    Vec3 here = boat->Position();
    Target t;
    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    SceneObject* station = su ? &su->Object() : nullptr;

    bool wantBoat = gm.playerLevel >= settings_.stationAfterTanks || gm.landExpansionStatus == 1;
    if (su && !stationDone_ && wantBoat && station->ActiveInHierarchy()) {
        return ZoneTarget(Goal::Station, station, true, "sail to the upgrade station");
    }

    // The map won and the fare in hand: ashore, for the dock's pad to the next.
    ComponentList<TripPad> trips = scene.ComponentsOf<TripPad>();
    for (size_t i = 0; i < trips.size(); ++i)
        if (SceneObject* landing = gm.boatAreaW.Get();
            trips[i] && trips[i]->Leads(gm.session.State(scene)) && landing && landing->ActiveInHierarchy())
            return ZoneTarget(Goal::Land, landing, true, "sail home for the next map");

    // Zones a chase must not run into: the station and the landing.
    std::vector<Circle> keepOut;
    if (station) keepOut.push_back(AroundZone(*station, 3.0f));
    if (SceneObject* landing = gm.boatAreaW.Get(); landing && landing->ActiveInHierarchy())
        keepOut.push_back(AroundZone(*landing, 2.5f));

    // The nearest fish the player may catch, the one being chased counted a little nearer.
    auto away = [&](FishStats* fish) {
        constexpr float kNot = std::numeric_limits<float>::infinity();
        if (!fish || !fish->Alive() || !fish->enabled) return kNot;
        SceneObject& o = fish->Object();
        if (o.tag != tags::kCollectible || !o.ActiveInHierarchy() || o.Destroying() || fish->isCaught ||
            fish->fishLevel > gm.playerLevel || o.IsDescendantOf(boat))
            return kNot;
        // A fish already netted, or one that flees, cannot be caught now.
        auto* swim = o.GetComponent<FishMovement>();
        auto* body = o.GetComponent<Collider>();
        if ((swim && (swim->fleeing || !swim->canMove)) || (body && !body->enabled)) return kNot;
        // Neither the fish nor the point the boat sails on to past it may lie in a zone.
        Vec3 toFish = Flat(o.Position() - here);
        float length = glm::length(toFish);
        Vec3 past = o.Position() + (length > 1e-3f ? toFish / length : Vec3(0, 0, 1)) * kSailThrough;
        for (const Circle& c : keepOut)
            if (FlatDistance(c.center, o.Position()) < c.radius || FlatDistance(c.center, past) < c.radius)
                return kNot;
        for (const auto& [h, until] : ignoredFish_)
            if (h == &o && now < until) return kNot;
        float d = FlatDistance(o.Position(), here);
        // Keep after the fish being chased unless another is much nearer.
        return chased_ == &o ? d * 0.7f : d;
    };
    SceneObject* best = nullptr;
    if (const FishSpawnManager* sea = scene.Instance<FishSpawnManager>()) {
        // The wild fish are the field's, found through its tiles. The chased fish is weighed
        // first, as its distance is counted short of where it lies.
        FieldFish::Pick pick;
        FishMovement* chased = chased_ ? chased_->GetComponent<FishMovement>() : nullptr;
        if (chased && chased->FieldSlot() >= 0)
            if (float d = away(chased_->GetComponent<FishStats>()); d < pick.distance)
                pick = {chased, d, chased->FieldSlot()};
        sea->NearestFish(here, pick, [&](FishMovement* m) {
            return m == chased ? std::numeric_limits<float>::infinity()
                               : away(m->Object().GetComponent<FishStats>());
        });
        if (pick.fish) best = &pick.fish->Object();
    } else {
        float bestDistance = 1e9f;
        ComponentList<FishStats> all = scene.ComponentsOf<FishStats>();
        for (size_t i = 0; i < all.size(); ++i)
            if (float d = away(all[i]); d < bestDistance) {
                bestDistance = d;
                best = &all[i]->Object();
            }
    }
    if (best) lastFishSeen_ = now;
    if (best && chased_ != best) {
        chased_ = best;
        chasedSince_ = now;
    }
    if (best && now - chasedSince_ > kChaseLongest) {
        // It keeps getting away: let it go a while and take another.
        ignoredFish_.erase(std::remove_if(ignoredFish_.begin(), ignoredFish_.end(),
                                          [&](const auto& e) { return !e.first || e.second <= now; }),
                           ignoredFish_.end());
        ignoredFish_.emplace_back(chased_, now + kIgnoreFish);
        chased_.Reset();
    }

    bool full = gm.playerCurrentItem >= gm.playerCapacity;
    bool longTrip = gm.playerCurrentItem > 0 && now - atSeaSince_ > settings_.longestTrip;
    bool emptySea = now - lastFishSeen_ > settings_.emptySeaGiveUp;
    if (full || longTrip || emptySea || !best) {
        SceneObject* landing = gm.boatAreaW.Get();
        if (landing && landing->ActiveInHierarchy() && (full || longTrip || emptySea)) {
            return ZoneTarget(Goal::Land, landing, true, "sail home");
        }
    }
    if (best) {
        t.goal = Goal::Fish;
        // Through the fish and on, without turning back over it: the net trails behind the boat.
        Vec3 through = Flat(best->Position() - here);
        float length = glm::length(through);
        if (length > kSailThrough || glm::length(chaseDirection_) < 0.5f)
            chaseDirection_ = length > 1e-3f ? through / length : Vec3(0, 0, 1);
        t.point = best->Position() + chaseDirection_ * kSailThrough;
        t.what = "fishing";
        return t;
    }
    // Nothing in sight: cruise over the fishing grounds.
    t.goal = Goal::Fish;
    t.point = gm.currentFishHabitat ? gm.currentFishHabitat->Position() : here + Vec3(0, 0, 10);
    t.what = "look for fish";
    return t;
}

}  // namespace netful
