#include "bot/Autoplay.h"

#include <algorithm>

#include "boat/ShipUpgrade.h"
#include "bot/ZoneShapes.h"
#include "platform/Scene.h"
#include "player/PlayerMovement.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/Tags.h"
#include "tools/ShopView.h"

// How the bot gets to its target: the stick toward it and round the zones on the way, a detour
// when it gets no nearer, and a step out and in again for zones that act on entering.

namespace netful {

namespace {

constexpr float kMovedFar = 1;         // units the mover must make, in kStuckAfter, not to be stuck
constexpr double kStuckAfter = 2.5;    // seconds without getting nearer
constexpr double kDetour = 1.2;        // seconds of going sideways around something
constexpr float kDetourLookAhead = 6;  // units: how far ahead a detour must keep out of zones
constexpr int kDetoursBeforeBan = 3;   // then the goal waits and the bot does something else
constexpr double kBanSeconds = 20;
constexpr double kStepOut = 0.8;  // seconds of walking out of a zone, to enter it again
constexpr double kNoEffect = 4;   // seconds in a zone that changes nothing before giving up on it

}  // namespace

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

    bool inside = t.zone && InsideZone(*t.zone, here, 0.3f);
    if (now < stepOutUntil_ && t.zone) {
        Vec3 away = Flat(here - AroundZone(*t.zone, 0).center);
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
        if (h->tag == tags::kBoatZone || h->tag == tags::kTankSpawnArea || h->tag == tags::kLandExpandArea ||
            h->tag == tags::kCashierPad)
            avoid.push_back(AroundZone(*h, aboard ? 2.0f : 0.8f));
    }
    ShipUpgrade* su = scene.Instance<ShipUpgrade>();
    if (aboard && su && t.goal != Goal::Station) avoid.push_back(AroundZone(su->Object(), 3.0f));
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
        float side = (random_.Next() & 1) ? 1.0f : -1.0f;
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
        // A detour that left the bot stuck again went the wrong way: a wall may stand there that
        // the zones do not show, so the next takes the other side, whatever the zones say.
        if (detours_ > 1) side = -detourSide_;
        detourSide_ = side;
        detourDirection_ = detour(side);
        detourUntil_ = now + kDetour * (1 + (random_.Next() % 100) / 100.0);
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

    Vec3 way = WayAround(here, t.point, avoid);
    Vec3 d = Flat(way - here);
    if (glm::length(d) < 1e-4f) {
        thumb_.Let(scene);
        return;
    }
    d = glm::normalize(d);
    thumb_.Hold(scene, {d.x, d.z});
}

}  // namespace netful
