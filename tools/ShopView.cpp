/*
 * Copies tank and customer state out of a scene into a plain ShopView, so callers need none of the
 * shop's own classes. Each half is compiled only when its headers are found, and filled only when
 * the scene has that manager; until then the defaults stand. Numbers and lists are copies, while
 * tank roots and customer objects still refer into the live scene.
 */
#include "tools/ShopView.h"

#include "platform/Behaviour.h"
#include "platform/Scene.h"

#if __has_include("state/LevelManager.h")
#include "state/LevelManager.h"
#define NETFUL_HAS_TANKS 1
#endif
#if __has_include("shop/TankStats.h")
#include "shop/TankStats.h"
// Tested apart from the tanks: without it each tank is still listed, with tankID and both item
// counts at 0.
#define NETFUL_HAS_TANK_STATS 1
#endif
#if __has_include("shop/CustomerManager.h") && __has_include("shop/CustomerController.h")
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#define NETFUL_HAS_CUSTOMERS 1
#endif

namespace netful {

int ShopView::TanksBought() const {
    int n = 0;
    // Only a status of exactly 1 counts: {1, 0, 2, 1} gives 2.
    for (int s : tankStatus) n += s == 1;
    return n;
}

ShopView ReadShop([[maybe_unused]] Scene& scene) {
    ShopView v;
#ifdef NETFUL_HAS_TANKS
    if (auto* lm = scene.Instance<LevelManager>()) {
        v.hasTanks = true;
        v.mapID = lm->mapID;
        v.tankStatusKey = lm->tankStatusKey;
        v.tankPriceKey = lm->tankPriceKey;
        v.tankStatus = lm->tankStatus;
        v.tankPrice = lm->tankPrice;
        for (auto& h : lm->tankPrefabs) {
            ShopView::Tank t;
            // May be null; the entry is pushed all the same, so an index here matches the one in
            // tankPrefabs.
            t.root = h.Get();
#ifdef NETFUL_HAS_TANK_STATS
            if (auto* stats = t.root ? t.root->GetComponent<TankStats>() : nullptr) {
                t.tankID = stats->tankID;
                t.items = static_cast<int>(stats->items.size());
                // Five listed with two gone gives items 5 and deadItems 2.
                for (auto& fish : stats->items) t.deadItems += !fish;
            }
#endif
            v.tanks.push_back(t);
        }
    }
#endif
#ifdef NETFUL_HAS_CUSTOMERS
    if (auto* cm = scene.Instance<CustomerManager>()) {
        v.hasCustomers = true;
        v.customerCountCurrent = cm->customerCountCurrent;
        v.customerCountMax = cm->customerCountMax;
        v.customerCountInQueue = cm->customerCountInQueue;
        for (auto& h : cm->customersInQueue) {
            ShopView::Customer c;
            c.object = h;
            if (auto* cc = h ? h->GetComponent<CustomerController>() : nullptr) {
                c.found = true;
                c.customerID = cc->customerID;
                c.leaving = cc->moveToExit;
            }
            // Pushed even when no customer was found, to keep queue positions true.
            v.queue.push_back(c);
        }
        ComponentList<CustomerController> customers = scene.ComponentsOf<CustomerController>();
        // Built from the scene rather than the queue, so a live queued customer can appear in both
        // lists.
        for (size_t i = 0; i < customers.size(); ++i)
            if (CustomerController* cc = customers[i]; cc && cc->Alive()) {
                ShopView::Customer c;
                c.object = &cc->Object();
                c.found = true;
                c.customerID = cc->customerID;
                c.leaving = cc->moveToExit;
                v.all.push_back(c);
            }
    }
#endif
    return v;
}

}  // namespace netful
