#pragma once
// What the tools read of the tanks and the customers, in one place: the shop's classes are read
// only where they are built into this game, and everything reads as absent otherwise.
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace netful {

class Scene;

struct ShopView {
    struct Tank {
        int tankID = 0;
        SceneObject* root = nullptr;
        int items = 0;      // fish listed in the tank
        int deadItems = 0;  // of those, references to fish that no longer exist
    };
    struct Customer {
        Handle<SceneObject> object;
        int customerID = 0;
        bool leaving = false;
        bool found = false;  // the queued object carries a customer
    };

    bool hasTanks = false;  // a tank manager is in the scene
    int mapID = 0;
    std::string tankStatusKey, tankPriceKey;
    std::vector<int> tankStatus, tankPrice;
    std::vector<Tank> tanks;  // by index of the tank list

    bool hasCustomers = false;  // a customer manager is in the scene
    int customerCountCurrent = 0;
    int customerCountMax = 0;
    int customerCountInQueue = 0;
    std::vector<Customer> queue;  // the sell queue, in list order
    std::vector<Customer> all;    // every live customer, walking, queued or leaving

    int TanksBought() const;
};

ShopView ReadShop(Scene& scene);

}  // namespace netful
