#include "bot/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "boat/ShipUpgrade.h"
#include "fishing/FishMovement.h"
#include "fishing/FishSpawnManager.h"
#include "fishing/FishStats.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "player/PlayerMovement.h"
#include "shop/PlayerCollision.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "tools/ShopView.h"

namespace netful {

namespace {

constexpr int kMarketPays = 150;    // coins the market pays for a trolley fish, whatever its kind
constexpr int kOrdersUnderWay = 3;  // stored fish whose customers may not have come in yet
constexpr int kTapPointer = 1;
constexpr double kZonesEvery = 0.5;          // seconds between looks for shown zones
constexpr float kMovedFar = 1;               // units the mover must make, in kStuckAfter, not to be stuck
constexpr double kStuckAfter = 2.5;          // seconds without getting nearer
constexpr double kDetour = 1.2;              // seconds of going sideways around something
constexpr float kDetourLookAhead = 6;        // units: how far ahead a detour must keep out of zones
constexpr int kDetoursBeforeBan = 3;         // then the goal waits and the bot does something else
constexpr double kBanSeconds = 20;
constexpr double kStepOut = 0.8;      // seconds of walking out of a zone, to enter it again
constexpr double kNoEffect = 4;       // seconds in a zone that changes nothing before giving up on it
constexpr double kPanelPause = 0.45;  // seconds between taps on the station's panel
constexpr double kChaseLongest = 10;  // seconds after which a fish that got away is let go
constexpr float kSailThrough = 4;     // units past a fish, so the net behind the boat sweeps it up
constexpr double kIgnoreFish = 15;    // seconds a fish let go is not chased again

const char* const kZoneTags[] = {"boatZone",       "TankStoreArea", "fishStoreArea", "tankSpawnArea",
                                 "landExpandArea", "FishSellArea",  "MoneyStash"};

Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(Flat(a - b));
}

bool HasTag(const SceneObject& o, const char* tag) {
    return o.tag == tag;
}

void Collect(SceneObject* o, std::vector<Handle<SceneObject>>& out) {
    if (!o->ActiveSelf()) return;
    if (!o->tag.empty())
        for (const char* tag : kZoneTags)
            if (o->tag == tag && o->GetComponent<Collider>()) {
                out.push_back(o);
                break;
            }
    // A fish field holds only its fish, thousands of them and never a zone.
    if (o->GetComponent<FishSpawnManager>()) return;
    for (SceneObject* c : o->Children()) Collect(c, out);
}

}  // namespace

Autoplay::Autoplay(uint64_t seed, AutoplaySettings settings)
    : settings_(settings), random_(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}

uint64_t Autoplay::NextRandom() {
    // splitmix64: the bot's own numbers, so it leaves the game's sequence alone.
    uint64_t z = (random_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool Autoplay::Inside(const SceneObject& zone, Vec3 p, float margin) {
    auto* box = zone.GetComponent<BoxCollider>();
    Vec3 local = zone.InverseTransformPoint(p);
    if (box) {
        Vec3 d = glm::abs(local - box->center.get()) - box->size.get() * 0.5f;
        Vec3 scale = zone.LossyScale();
        return d.x * std::abs(scale.x) < -margin && d.z * std::abs(scale.z) < -margin;
    }
    if (auto* sphere = zone.GetComponent<SphereCollider>())
        return FlatDistance(zone.TransformPoint(sphere->center), p) < sphere->radius - margin;
    return FlatDistance(zone.Position(), p) < 1 - margin;
}

Autoplay::Circle Autoplay::Around(const SceneObject& zone, float margin) {
    Vec3 scale = glm::abs(zone.LossyScale());
    if (auto* box = zone.GetComponent<BoxCollider>()) {
        float x = box->size->x * scale.x, z = box->size->z * scale.z;
        float half = 0.5f * std::sqrt(x * x + z * z);
        return {zone.TransformPoint(box->center), half + margin};
    }
    if (auto* sphere = zone.GetComponent<SphereCollider>())
        return {zone.TransformPoint(sphere->center), sphere->radius * std::max(scale.x, scale.z) + margin};
    return {zone.Position(), 1 + margin};
}

Autoplay::Target Autoplay::ZoneTarget(Goal g, SceneObject* zone, bool enter, std::string what) {
    Target t;
    t.goal = g;
    t.zone = zone;
    if (zone) t.point = Around(*zone, 0).center;
    t.enter = enter;
    t.what = std::move(what);
    return t;
}

void Autoplay::RefreshZones(Scene& scene) {
    double now = scene.GetTime().time;
    if (zonesAt_ >= 0 && now - zonesAt_ < kZonesEvery) return;
    zonesAt_ = now;
    zones_.clear();
    for (SceneObject* root : scene.Roots()) Collect(root, zones_);
}

bool Autoplay::Banned(Goal g, int index, double now) const {
    for (const BanEntry& b : bans_)
        if (b.goal == g && b.index == index && now < b.until) return true;
    return false;
}

void Autoplay::Ban(Goal g, int index, double now, double seconds) {
    bans_.erase(std::remove_if(bans_.begin(), bans_.end(), [&](const BanEntry& b) { return b.until <= now; }),
                bans_.end());
    bans_.push_back({g, index, now + seconds});
}

// A shown wall between the two points makes the way impossible on foot.
bool Autoplay::Reachable(Scene&, GameManager& gm, Vec3 from, Vec3 to) const {
    for (SceneObject* wall : {gm.landWallV1.Get(), gm.landWallV2.Get()}) {
        if (!wall || !wall->ActiveInHierarchy()) continue;
        Vec3 a = wall->InverseTransformPoint(from), b = wall->InverseTransformPoint(to);
        auto* box = wall->GetComponent<BoxCollider>();
        Vec3 c = box ? box->center.get() : Vec3(0, 0, 0);
        Vec3 half = box ? box->size.get() * 0.5f : Vec3(0.5f, 0.5f, 0.5f);
        // Slab test of the segment against the wall's box, in the plane.
        float t0 = 0, t1 = 1;
        bool hit = true;
        for (int axis : {0, 2}) {
            float d = b[axis] - a[axis];
            float lo = c[axis] - half[axis], hi = c[axis] + half[axis];
            if (std::abs(d) < 1e-6f) {
                if (a[axis] < lo || a[axis] > hi) hit = false;
                continue;
            }
            float u = (lo - a[axis]) / d, v = (hi - a[axis]) / d;
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u);
            t1 = std::min(t1, v);
        }
        if (hit && t0 <= t1) return false;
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
    auto zoneTagged = [&](const char* tag) -> SceneObject* {
        SceneObject* best = nullptr;
        for (auto& h : zones_)
            if (h && HasTag(*h, tag) && h->ActiveInHierarchy() &&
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
        return zone && !Banned(g, index, now) && Reachable(scene, gm, here, Around(*zone, 0).center);
    };

    // A trolley being unloaded, or a tank being filled, is finished first: the customers wait.
    if (wasInside_ && goal_ == Goal::Unload && gm.trolleyFishCount > 0) {
        SceneObject* area = zoneTagged("fishStoreArea");
        if (usable(Goal::Unload, area, 0)) return make(Goal::Unload, area, 0, false, "unload the trolley");
    }
    // A stored fish orders a customer, unless the shop is full of them: then it would sit in its
    // tank unsold. Orders wait a moment before a customer comes, so leave room for those too.
    bool customersCanCome =
        !shop.hasCustomers || shop.customerCountCurrent + kOrdersUnderWay < shop.customerCountMax;
    if (wasInside_ && goal_ == Goal::Store && pc && pc->storing && customersCanCome && goalIndex_ >= 0 &&
        static_cast<size_t>(goalIndex_) < shop.tanks.size()) {
        SceneObject* area = TaggedBelow(shop.tanks[goalIndex_].root, "TankStoreArea");
        if (usable(Goal::Store, area, goalIndex_))
            return make(Goal::Store, area, goalIndex_, true,
                        "store fish in tank " + std::to_string(goalIndex_));
    }
    // Money waiting at the stash.
    if (SceneObject* notes = gm.moneyStashCollectArea.Get(); notes && notes->ChildCount() > 0) {
        SceneObject* stash = zoneTagged("MoneyStash");
        if (usable(Goal::Collect, stash, 0)) return make(Goal::Collect, stash, 0, true, "collect the money");
    }
    // Customers waiting at the counter who have not paid yet.
    paid_.erase(std::remove_if(paid_.begin(), paid_.end(), [](const Handle<SceneObject>& h) { return !h; }),
                paid_.end());
    bool unpaid = false;
    for (const ShopView::Customer& c : shop.queue)
        if (c.object && !c.leaving && std::find(paid_.begin(), paid_.end(), c.object) == paid_.end())
            unpaid = true;
    if (unpaid) {
        SceneObject* counter = zoneTagged("FishSellArea");
        if (usable(Goal::Sell, counter, 0)) return make(Goal::Sell, counter, 0, true, "sell at the counter");
    }
    // Carried fish whose tank is bought and has room.
    if (fm && pc && customersCanCome) {
        for (size_t t = 0; t < fm->playerFishCounts.size() && t < shop.tanks.size(); ++t) {
            bool bought = t < shop.tankStatus.size() && shop.tankStatus[t] == 1;
            // A few in every tank keep the customers coming; the rest go where they pay more: to
            // the customers when they pay more than the market, else to market by trolley.
            int keep = std::min(fm->tankCapacity, settings_.keepInTank);
            SceneObject* kind = t < fm->allFishPrefabs.size() ? fm->allFishPrefabs[t].Get() : nullptr;
            auto* stats = kind ? kind->GetComponent<FishStats>() : nullptr;
            if (stats && stats->fishPrice > kMarketPays)
                keep = std::min(fm->tankCapacity, 2 * settings_.keepInTank);
            if (!bought || fm->playerFishCounts[t] < 1 || t >= fm->tankFishCounts.size() ||
                fm->tankFishCounts[t] >= keep)
                continue;
            SceneObject* area = TaggedBelow(shop.tanks[t].root, "TankStoreArea");
            if (area && area->ActiveInHierarchy() && usable(Goal::Store, area, static_cast<int>(t)))
                return make(Goal::Store, area, static_cast<int>(t), true,
                            "store fish in tank " + std::to_string(t));
        }
    }
    // The trolley's load, into the market.
    if (gm.trolleyFishCount > 0) {
        SceneObject* area = zoneTagged("fishStoreArea");
        if (usable(Goal::Unload, area, 0)) return make(Goal::Unload, area, 0, false, "unload the trolley");
    }
    // The next tank and the land: a purchase that can be finished now goes first, then part
    // payments; once on a pad, every coin there is goes in.
    SceneObject* tankPad = nullptr;
    int next = gm.playerLevel, price = 0;
    if (shop.hasTanks && next >= 0 && static_cast<size_t>(next) < shop.tanks.size()) {
        price = next < static_cast<int>(shop.tankPrice.size()) ? shop.tankPrice[next] : 0;
        SceneObject* pad = shop.tanks[next].root ? shop.tanks[next].root->GetChild(0) : nullptr;
        if (pad && !HasTag(*pad, "tankSpawnArea")) pad = TaggedBelow(pad, "tankSpawnArea");
        if (pad && pad->ActiveInHierarchy() && usable(Goal::BuyTank, pad, next)) tankPad = pad;
    }
    SceneObject* landPad = gm.landExpansionStatus == 0 ? zoneTagged("landExpandArea") : nullptr;
    if (!usable(Goal::Expand, landPad, 0)) landPad = nullptr;
    auto buyTank = [&] {
        return make(Goal::BuyTank, tankPad, next, false, "buy tank " + std::to_string(next));
    };
    auto buyLand = [&] { return make(Goal::Expand, landPad, 0, false, "pay for the land"); };
    bool onPad = wasInside_ && (goal_ == Goal::BuyTank || goal_ == Goal::Expand);
    int coins = gm.coinAmount;
    if (coins > 0) {
        if (onPad && goal_ == Goal::BuyTank && tankPad) return buyTank();
        if (onPad && goal_ == Goal::Expand && landPad) return buyLand();
        if (tankPad && coins >= price) return buyTank();
        if (landPad && coins >= gm.expandPrice) return buyLand();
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
        SceneObject* counter = zoneTagged("FishSellArea");
        if (counter && now - waitingSince_ < settings_.waitForCustomers) {
            Target t = make(Goal::WaitCustomers, nullptr, 0, false, "wait for customers");
            // Beside the counter, not on it: stepping on now would find the line still empty.
            Circle c = Around(*counter, 1.5f);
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

    // Zones a chase must not run into: the station and the landing.
    std::vector<Circle> keepOut;
    if (station) keepOut.push_back(Around(*station, 3.0f));
    if (SceneObject* landing = gm.boatAreaW.Get(); landing && landing->ActiveInHierarchy())
        keepOut.push_back(Around(*landing, 2.5f));

    // The nearest fish the player may catch.
    SceneObject* best = nullptr;
    float bestDistance = 1e9f;
    ComponentList<FishStats> field = scene.ComponentsOf<FishStats>();
    for (size_t i = 0; i < field.size(); ++i) {
        FishStats* fish = field[i];
        if (!fish || !fish->Alive() || !fish->enabled) continue;
        SceneObject& o = fish->Object();
        // Only a nearer fish could be chosen: the far ones need no closer look.
        if (FlatDistance(o.Position(), here) * (chased_ == &o ? 0.7f : 1.0f) >= bestDistance) continue;
        if (o.tag != "collectible" || !o.ActiveInHierarchy() || o.Destroying() || fish->isCaught ||
            fish->fishLevel > gm.playerLevel || o.IsDescendantOf(boat))
            continue;
        // A fish already netted, or one that flees, cannot be caught now.
        auto* swim = o.GetComponent<FishMovement>();
        auto* body = o.GetComponent<Collider>();
        if ((swim && (swim->fleeing || !swim->canMove)) || (body && !body->enabled)) continue;
        // Neither the fish nor the point the boat sails on to past it may lie in a zone.
        Vec3 toFish = Flat(o.Position() - here);
        float away = glm::length(toFish);
        Vec3 past = o.Position() + (away > 1e-3f ? toFish / away : Vec3(0, 0, 1)) * kSailThrough;
        bool blocked = false;
        for (const Circle& c : keepOut)
            blocked = blocked || FlatDistance(c.center, o.Position()) < c.radius ||
                      FlatDistance(c.center, past) < c.radius;
        if (blocked) continue;
        bool ignored = false;
        for (const auto& [h, until] : ignoredFish_) ignored = ignored || (h == &o && now < until);
        if (ignored) continue;
        float d = FlatDistance(o.Position(), here);
        // Keep after the fish being chased unless another is much nearer.
        if (chased_ == &o) d *= 0.7f;
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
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

Vec3 Autoplay::AroundObstacles(Vec3 from, Vec3 to, const std::vector<Circle>& avoid) const {
    Vec3 way = Flat(to - from);
    float length = glm::length(way);
    if (length < 1e-4f) return to;
    Vec3 dir = way / length;
    Vec3 side{dir.z, 0, -dir.x};
    const Circle* first = nullptr;
    float firstAlong = length;
    for (const Circle& c : avoid) {
        Vec3 rel = Flat(c.center - from);
        float along = glm::dot(rel, dir);
        if (glm::length(rel) < c.radius) {
            // Already within its margin: go round it along the rim rather than further in.
            if (along <= 0) continue;
            Vec3 out = glm::normalize(-rel + Vec3(1e-5f, 0, 0));
            Vec3 rim{out.z, 0, -out.x};
            if (glm::dot(rim, dir) < 0) rim = -rim;
            Vec3 p = from + rim * 2.0f + out * 0.5f;
            return {p.x, to.y, p.z};
        }
        float across = glm::length(rel - dir * along);
        if (along <= 0 || along >= length + c.radius || across >= c.radius) continue;
        if (along < firstAlong) {
            firstAlong = along;
            first = &c;
        }
    }
    if (!first) return to;
    Vec3 rel = Flat(first->center - from);
    // Pass on the side the obstacle's centre is not.
    float s = glm::dot(rel, side) > 0 ? -1.0f : 1.0f;
    Vec3 point = first->center + side * (s * (first->radius + 0.75f));
    return {point.x, to.y, point.z};
}

void Autoplay::Tap(Scene& scene, Button* button) {
    if (!button) return;
    auto* rect = button->Object().GetComponent<RectTransform>();
    if (!rect) return;
    tapAt_ = rect->ScreenRect().Center();
    scene.Service<Input>().Push({PointerPhase::Down, kTapPointer, tapAt_});
    tapping_ = true;
}

void Autoplay::RunStationPanel(Scene& scene) {
    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    double now = scene.GetTime().time;
    thumb_.Let(scene);
    if (now < panelReadyAt_ || !su->canSwitch) return;
    int best = static_cast<int>(su->boatObjects.size()) - 1;
    panelReadyAt_ = now + kPanelPause;
    if (su->curBoatIndex != best) {
        doing_ = "choose a bigger boat";
        Tap(scene, su->btnRight.Get());
    } else {
        doing_ = "close the station";
        Tap(scene, su->btnCross.Get());
        stationDone_ = true;
    }
}

void Autoplay::Steer(Scene& scene, GameManager& gm, const Target& t) {
    double now = scene.GetTime().time;
    bool aboard = gm.inBoat;
    SceneObject* mover = aboard ? gm.boatObject.Get() : gm.player.Get();
    Vec3 here = mover->Position();

    if (t.goal != goal_ || t.index != goalIndex_) {
        goal_ = t.goal;
        goalIndex_ = t.index;
        goalSince_ = now;
        bestDistance_ = 1e9f;
        bestAt_ = now;
        detours_ = 0;
        detourUntil_ = -1;
        stepOutUntil_ = -1;
    }
    if (t.goal == Goal::None) {
        thumb_.Let(scene);
        return;
    }

    bool inside = t.zone && Inside(*t.zone, here, 0.3f);
    if (now < stepOutUntil_ && t.zone) {
        Vec3 away = Flat(here - Around(*t.zone, 0).center);
        if (glm::length(away) < 1e-3f) away = {1, 0, 0};
        away = glm::normalize(away);
        thumb_.Hold(scene, {away.x, away.z});
        return;
    }
    if (inside) {
        // A zone that changes nothing for a while is not working as the bot thinks: leave it be.
        long long progress = gm.coinAmount * 1000003LL + gm.playerCurrentItem * 1009LL +
                             gm.trolleyFishCount * 31LL + gm.playerLevel + gm.expandPrice * 7919LL;
        if (!wasInside_) insideSince_ = now;
        if (progress != lastProgress_ || !wasInside_) {
            lastProgress_ = progress;
            progressAt_ = now;
        }
        wasInside_ = true;
        if (now - progressAt_ > kNoEffect && t.goal != Goal::Station && t.goal != Goal::Land &&
            t.goal != Goal::Board) {
            Ban(t.goal, t.index, now, kBanSeconds);
            wasInside_ = false;
        }
        // Zones that act while one stands in them need standing still; zones that act on entering
        // have done their work, or need leaving and entering again.
        bool needsAgain = false;
        if (t.enter) {
            PlayerCollision* pc = gm.player->GetComponent<PlayerCollision>();
            // The zone reacts in the next physics step after the player steps in.
            if (t.goal == Goal::Store) needsAgain = pc && !pc->storing && now - insideSince_ > 0.3;
            if (t.goal == Goal::Collect) needsAgain = now - goalSince_ > 1.0;
            if (t.goal == Goal::Sell) {
                ShopView shop = ReadShop(scene);
                for (const ShopView::Customer& c : shop.queue)
                    if (c.object && std::find(paid_.begin(), paid_.end(), c.object) == paid_.end())
                        paid_.push_back(c.object);
            }
        }
        if (needsAgain) {
            stepOutUntil_ = now + kStepOut;
            goalSince_ = now;
        }
        thumb_.Let(scene);
        bestAt_ = now;
        return;
    }

    wasInside_ = false;
    float distance = FlatDistance(here, t.point);
    if (distance < bestDistance_ - 0.3f) {
        bestDistance_ = distance;
        bestAt_ = now;
    }
    // Zones that would act on the way: the boat zones not asked for, the pads, the station.
    std::vector<Circle> avoid;
    for (auto& h : zones_) {
        if (!h || !h->ActiveInHierarchy() || h.Get() == t.zone.Get()) continue;
        if (HasTag(*h, "boatZone") || HasTag(*h, "tankSpawnArea") || HasTag(*h, "landExpandArea"))
            avoid.push_back(Around(*h, aboard ? 2.0f : 0.8f));
    }
    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    if (aboard && su && t.goal != Goal::Station) avoid.push_back(Around(su->Object(), 3.0f));
    PlayerMovement* pm = gm.player->GetComponent<PlayerMovement>();
    if (pm && pm->cantMove) bestAt_ = now;  // frozen by the game, not stuck
    // A fish swims on: getting no nearer to it is no sign of being stuck, but not moving at all
    // while the stick is held is.
    if (glm::length(Flat(here - lastPlace_)) > kMovedFar || !thumb_.Held()) {
        lastPlace_ = here;
        lastMovedAt_ = now;
    }
    if (t.goal == Goal::Fish && now - lastMovedAt_ <= kStuckAfter) bestAt_ = now;
    if (now - bestAt_ > kStuckAfter && now >= detourUntil_) {
        if (++detours_ > kDetoursBeforeBan) {
            Ban(t.goal, t.index, now, kBanSeconds);
            detours_ = 0;
        }
        float side = (NextRandom() & 1) ? 1.0f : -1.0f;
        Vec3 to = glm::normalize(Flat(t.point - here) + Vec3(1e-4f, 0, 0));
        // Sideways and a little back, to the side that keeps clear of the zones to avoid.
        auto detour = [&](float sign) {
            return Vec2(to.z * sign, -to.x * sign) * 0.8f + Vec2(-to.x, -to.z) * 0.2f;
        };
        auto clear = [&](Vec2 d) {
            Vec3 ahead = here + Vec3(d.x, 0, d.y) * kDetourLookAhead;
            for (const Circle& c : avoid)
                if (FlatDistance(c.center, ahead) < c.radius) return false;
            return true;
        };
        if (!clear(detour(side)) && clear(detour(-side))) side = -side;
        detourDirection_ = detour(side);
        detourUntil_ = now + kDetour * (1 + (NextRandom() % 100) / 100.0);
        bestAt_ = now;
        bestDistance_ = 1e9f;
        lastMovedAt_ = now;
    }
    if (now < detourUntil_) {
        thumb_.Hold(scene, glm::normalize(detourDirection_));
        return;
    }
    if (distance < 0.25f && !t.zone) {
        thumb_.Let(scene);
        return;
    }

    Vec3 way = AroundObstacles(here, t.point, avoid);
    Vec3 d = Flat(way - here);
    if (glm::length(d) < 1e-4f) {
        thumb_.Let(scene);
        return;
    }
    d = glm::normalize(d);
    thumb_.Hold(scene, {d.x, d.z});
}

void Autoplay::BeforeFrame(Scene& scene) {
    GameManager* gm = scene.Instance<GameManager>();
    if (!gm || !gm->player || !gm->boatObject) return;
    Input& input = scene.Service<Input>();
    if (tapping_) {
        input.Push({PointerPhase::Up, kTapPointer, tapAt_});
        tapping_ = false;
        return;
    }
    double now = scene.GetTime().time;
    RefreshZones(scene);

    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    if (su && su->upgrading) {
        RunStationPanel(scene);
        return;
    }
    if (gm->inBoat && !wasInBoat_) {
        atSeaSince_ = now;
        lastFishSeen_ = now;
    }
    wasInBoat_ = gm->inBoat;

    Target t = gm->inBoat ? ChooseAtSea(scene, *gm) : ChooseOnLand(scene, *gm);
    doing_ = t.what;
    Steer(scene, *gm, t);
}

}  // namespace netful
