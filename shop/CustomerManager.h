#pragma once
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace netful {

class CustomerController;

// Spawns the customers that stored fish order and keeps the line at the sell counter.
class CustomerManager : public Behaviour {
public:
    ~CustomerManager() override;

    Handle<SceneObject> customerPrefab;     // template
    Handle<SceneObject> sellQueueStartPos;  // place 0 of the line; place k lies 1.25 k along world X
    Handle<SceneObject> CustomerSpawnPos;   // the entrance, where customers come in and leave
    int customerCountCurrent = 0;           // live customers
    int customerCountMax = 0;               // spawn limit, tested before each order's wait
    int totalCustomerSpawned = 0;           // nothing reads it
    int customerCountInQueue = 0;           // always the length of customersInQueue
    std::vector<Handle<SceneObject>> customersInQueue;  // in the order they reached the counter
    // Every live customer, in the order they came in.
    std::vector<Handle<CustomerController>> customers;
    // Orders that found the shop full, oldest first: each comes in as a customer leaves, so
    // every fish in a tank gets its buyer.
    struct Order {
        Vec3 target;
        int tankId = 0;
    };
    std::vector<Order> waitingOrders;
    int ordersOnTheirWay = 0;  // orders in their 2 s wait, each about to bring a customer

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;

    // One order: after 2 s a customer comes for tank `tankId`; at the limit the order waits
    // for a customer to leave.
    Routine SpawnCustomer(Vec3 target, int tankId);
    // Orders a customer for the fish of tank `tankId`, who stops just below the built tank.
    void OrderFor(int tankId);
    // Below the limit, counting the customers still on their way in.
    bool HasRoom() const;
    // Where a customer for tank `tankId` stops to take its fish.
    Vec3 TankTarget(int tankId) const;
    // At launch: one order for every fish the tanks were rebuilt with.
    Routine OrderForStockedTanks();

    // The line position of place `place`.
    Vec3 QueuePlace(int place) const;
    // A customer reached its place: it joins the end of the line.
    void JoinQueue(CustomerController& c);
    // A customer reached the exit: out of the line and out of the shop's count.
    void CustomerLeft(CustomerController& leaving);
    bool InQueue(const CustomerController& c) const;
    // Keeps every place number equal to the place its customer has or will take: those in the
    // line their list position, those still on their way the places after the line, in the
    // order they came in. So the numbers never run past the list.
    void Renumber();
};

}  // namespace netful
