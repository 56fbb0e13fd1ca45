#pragma once
// What things cost and pay, and what holds how much. The defaults are a game with nothing
// designed; a scene gives the real values.
#include <vector>

namespace netful {

struct Economy {
    int startCoins = 100;         // coins of a new game
    int marketPay = 150;          // coins the market pays for a trolley fish of any kind
    int rareFactor = 1;           // a rare fish pays this many times its species' fish, anywhere
    int tankCapacity = 0;         // fish one display tank holds
    std::vector<int> tankPrices;  // coins, in the order the tanks are bought
    // Tanks go on sale one after another (the first map): a bought tank puts the next on sale,
    // up to the one after kLastRevealingTank.
    bool tanksInTurn = true;
    int landPrice = 0;          // coins
    int deliveryBoatPrice = 0;  // coins; sold once the land is paid
    int designedCapacity = 0;   // fish the boat carries before one is chosen at the station
    std::vector<int> boats;     // fish each boat of the station carries, by boat index
    int cashierPrice = 0;       // coins; on sale from the second tank
    // While the player is away the hired cashier sells one fish every awaySecondsPerCustomer of
    // the time away, counting no more than awayCapSeconds of it.
    int awayCapSeconds = 7200;
    int awaySecondsPerCustomer = 60;

    static constexpr int kLastRevealingTank = 2;

    bool operator==(const Economy&) const = default;
};

}  // namespace netful
