#include "shop/CustomerManager.h"

#include <algorithm>
#include <string>

#include "platform/Scene.h"
#include "shop/CustomerController.h"

namespace netful {

namespace {

constexpr float kOrderDelay = 2.0f;     // seconds from the order to the customer coming in
constexpr float kPlaceSpacing = 1.25f;  // units along world X between places in the line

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

std::string CustomerManager::CheckDesign() const {
    if (!customerPrefab) return "field customerPrefab: null; name the customer template";
    if (!customerPrefab->GetComponent<CustomerController>())
        return "field customerPrefab: '" + customerPrefab->name + "' has no CustomerController";
    if (!sellQueueStartPos) return "field sellQueueStartPos: null; name the line's first place";
    if (!CustomerSpawnPos) return "field CustomerSpawnPos: null; name the shop's entrance";
    return {};
}

void CustomerManager::StartUp() {
    GetScene().Publish(this);
}

Vec3 CustomerManager::QueuePlace(int place) const {
    return sellQueueStartPos->Position() + Vec3(kPlaceSpacing * static_cast<float>(place), 0, 0);
}

Routine CustomerManager::SpawnCustomer(Vec3 target, int tankId) {
    if (customerCountCurrent >= customerCountMax) co_return;
    co_await Wait(kOrderDelay);
    SceneObject* clone =
        GetScene().Instantiate(*customerPrefab, CustomerSpawnPos->Position(), customerPrefab->Rotation());
    CustomerController* c = clone->GetComponent<CustomerController>();
    c->targetPos = target;
    c->targetTankID = tankId;
    c->customerID = customerCountCurrent;
    customerCountCurrent += 1;
    customers.emplace_back(c);
    Renumber();
}

void CustomerManager::Renumber() {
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
    std::erase_if(customersInQueue, [&](const Handle<SceneObject>& o) { return o == &leaving.Object(); });
    std::erase_if(customers, [&](const Handle<CustomerController>& c) { return c == &leaving; });
    Renumber();
}

}  // namespace netful
