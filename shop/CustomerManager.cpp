/*
 * Turns orders for fish into customers and numbers their places at the counter. An order passes
 * through SpawnCustomer, which either parks it in waitingOrders or waits and then creates the
 * customer. The customers call back as they walk: QueuePlace and JoinQueue on the way to the line,
 * CustomerLeft at the exit, which frees a place and restarts a parked order. Whatever changes the
 * two customer lists ends in Renumber, so places and the line's count follow them.
 */
#include "shop/CustomerManager.h"

#include <algorithm>
#include <string>

#include "platform/Scene.h"
#include "shop/CustomerController.h"
#include "shop/TankStats.h"
#include "state/LevelManager.h"

namespace netful {

namespace {

constexpr float kOrderDelay = 2.0f;     // seconds from the order to the customer coming in
constexpr float kPlaceSpacing = 1.25f;  // units along world X between places in the line
constexpr float kTargetBelow = 2;       // units below the built tank, where the customer stops

}  // namespace

CustomerManager::~CustomerManager() {
    GetScene().Unpublish(this);
}

void CustomerManager::Reflect(Fields& f) {
    f("customerPrefab", customerPrefab);
    f("sellQueueStartPos", sellQueueStartPos);
    f("CustomerSpawnPos", CustomerSpawnPos);
    f("customerCountCurrent", customerCountCurrent);
    f("customerCountMax", customerCountMax);
    f("totalCustomerSpawned", totalCustomerSpawned);
    f("customerCountInQueue", customerCountInQueue);
}

void CustomerManager::ReflectState(Fields& f) {
    f("customersInQueue", customersInQueue);
    f("customers", customers);
    f("ordersOnTheirWay", ordersOnTheirWay);
    // Entry k of both lists describes the same order.
    std::vector<Vec3> orderTargets;
    std::vector<int> orderTanks;
    for (const Order& o : waitingOrders) {
        orderTargets.push_back(o.target);
        orderTanks.push_back(o.tankId);
    }
    f("waitingOrderTargets", orderTargets);
    f("waitingOrderTanks", orderTanks);
}

std::string CustomerManager::CheckDesign() const {
    if (!customerPrefab) return "field customerPrefab: null; name the customer template";
    // SpawnCustomer uses this component on each clone without testing for null.
    if (!customerPrefab->GetComponent<CustomerController>())
        return "field customerPrefab: '" + customerPrefab->name + "' has no CustomerController";
    if (!sellQueueStartPos) return "field sellQueueStartPos: null; name the line's first place";
    if (!CustomerSpawnPos) return "field CustomerSpawnPos: null; name the shop's entrance";
    return {};
}

void CustomerManager::StartUp() {
    // Lets each customer find the manager through Instance in its own FirstFrame.
    GetScene().Publish(this);
}

void CustomerManager::FirstFrame() {
    StartRoutine(OrderForStockedTanks());
}

Routine CustomerManager::OrderForStockedTanks() {
    // A frame later, once the tanks are rebuilt: the fish of the last game wait for buyers too.
    co_await Wait(0);
    LevelManager* lm = Instance<LevelManager>();
    if (!lm) co_return;
    // One order per live fish, so a tank holding three starts three routines; empty handles are
    // skipped.
    for (size_t t = 0; t < lm->tankPrefabs.size(); ++t)
        if (TankStats* tank = lm->tankPrefabs[t]->GetComponent<TankStats>())
            for (auto& fish : tank->items)
                if (fish) OrderFor(static_cast<int>(t));
}

Vec3 CustomerManager::TankTarget(int tankId) const {
    const LevelManager* lm = GetScene().Instance<LevelManager>();
    // With the entrance as its target, a customer for an unknown tank arrives at once, finds no
    // tank and leaves empty-handed.
    if (!lm || tankId < 0 || tankId >= static_cast<int>(lm->tankPrefabs.size()))
        return CustomerSpawnPos->Position();
    return lm->tankPrefabs[tankId]->GetChild(1)->Position() - Vec3(0, kTargetBelow, 0);
}

void CustomerManager::OrderFor(int tankId) {
    StartRoutine(SpawnCustomer(TankTarget(tankId), tankId));
}

Vec3 CustomerManager::QueuePlace(int place) const {
    return sellQueueStartPos->Position() + Vec3(kPlaceSpacing * static_cast<float>(place), 0, 0);
}

bool CustomerManager::HasRoom() const {
    // With a maximum of 5, three customers inside and two orders in their wait leave no room,
    // since 5 is not below 5.
    return customerCountCurrent + ordersOnTheirWay < customerCountMax;
}

// Both parameters are taken by value, so the routine still holds them after its wait.
Routine CustomerManager::SpawnCustomer(Vec3 target, int tankId) {
    // Customers still on their way take their places too: a burst of orders (a launch with full
    // tanks) must not send in a crowd past the limit.
    if (!HasRoom()) {
        waitingOrders.push_back(Order{target, tankId});
        co_return;
    }
    ordersOnTheirWay += 1;
    co_await Wait(kOrderDelay);
    // From here to the count's increase nothing suspends, so no other order can see this place as
    // free.
    ordersOnTheirWay -= 1;
    SceneObject* clone =
        GetScene().Instantiate(*customerPrefab, CustomerSpawnPos->Position(), customerPrefab->Rotation());
    CustomerController* c = clone->GetComponent<CustomerController>();
    c->targetPos = target;
    c->targetTankID = tankId;
    // Provisional: the Renumber below replaces it with the place after the line and the customers
    // ahead.
    c->customerID = customerCountCurrent;
    customerCountCurrent += 1;
    customers.emplace_back(c);
    Renumber();
}

void CustomerManager::Renumber() {
    // Dead handles go first because the loops below dereference every entry. With two in line, two
    // walking and one leaving empty-handed, the line gets 0 and 1, the walkers 2 and 3, and the
    // last keeps its old number.
    std::erase_if(customers, [](const Handle<CustomerController>& c) { return !c; });
    std::erase_if(customersInQueue, [](const Handle<SceneObject>& o) { return !o; });
    int place = 0;
    for (auto& o : customersInQueue)
        if (auto* c = o->GetComponent<CustomerController>()) c->customerID = place++;
    // Those still on their way take the places after the line, in the order they came in.
    for (auto& c : customers)
        if (!c->leftEmptyHanded && !InQueue(*c)) c->customerID = place++;
    customerCountInQueue = static_cast<int>(customersInQueue.size());
}

bool CustomerManager::InQueue(const CustomerController& c) const {
    return std::find(customersInQueue.begin(), customersInQueue.end(), &c.Object()) != customersInQueue.end();
}

void CustomerManager::JoinQueue(CustomerController& c) {
    customersInQueue.emplace_back(&c.Object());
    Renumber();
}

void CustomerManager::CustomerLeft(CustomerController& leaving) {
    customerCountCurrent -= 1;
    // The customer destroys its object only after this call, so its handles are still live and
    // Renumber alone would not drop them.
    std::erase_if(customersInQueue, [&](const Handle<SceneObject>& o) { return o == &leaving.Object(); });
    std::erase_if(customers, [&](const Handle<CustomerController>& c) { return c == &leaving; });
    Renumber();
    // One departure frees one place, so at most one order restarts, and it goes through the full
    // wait. The order is copied out because the erase destroys the front element.
    if (!waitingOrders.empty() && HasRoom()) {
        Order next = waitingOrders.front();
        waitingOrders.erase(waitingOrders.begin());
        StartRoutine(SpawnCustomer(next.target, next.tankId));
    }
}

}  // namespace netful
