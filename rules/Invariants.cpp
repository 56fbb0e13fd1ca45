/*
 * Walks a game state and gathers a fault for each check that fails, leaving the state as it was.
 * The wallet, the load, the tanks, the collection and the delivery boat go through one Faults
 * object, whose checks all end in Add, and its list is the result. Faults come in the order of the
 * checks, and an empty list means none failed.
 */
#include "rules/Invariants.h"

namespace netful {

namespace {

std::string Indexed(const std::string& base, size_t i) {
    return base + std::to_string(i);
}

class Faults {
public:
    void NotNegative(const std::string& name, int v) {
        // The key holds the field's name but not its value, so -1 and -2 coins give the same key
        // with different messages.
        if (v < 0) Add("negative " + name, name + " is " + std::to_string(v) + ", below 0");
    }
    void Table(const std::string& name, const std::vector<int>& values) {
        for (size_t i = 0; i < values.size(); ++i) NotNegative(Indexed(name, i), values[i]);
    }
    // Rare fish are some of the species' fish, never more.
    void RarePart(const std::string& name, int rare, int all, size_t i) {
        std::string at = Indexed(name, i);
        NotNegative(at, rare);
        // Tested apart from the sign, since one entry can fail both ways: -1 rare of -2 fish is
        // below 0 and also more than the species' count. The two faults get different keys.
        if (rare > all)
            Add(at, at + " is " + std::to_string(rare) + ", more than the species' " + std::to_string(all));
    }
    void Add(std::string key, std::string message) { out.push_back({std::move(key), std::move(message)}); }

    std::vector<Fault> out;
};

}  // namespace

std::vector<Fault> Invariants(const GameState& s, const Rules& rules) {
    Faults f;
    f.NotNegative("coinAmount", s.wallet.coins);
    f.Table("playerFishCounts", s.load.Counts());
    for (size_t i = 0; i < s.load.Species(); ++i)
        f.RarePart("playerRareFishCounts", s.load.RareOf(i), s.load.Of(i), i);

    const int capacity = rules.economy.tankCapacity;
    bool allBefore = true;
    for (size_t t = 0; t < s.tanks.list.size(); ++t) {
        const Tank& tank = s.tanks.list[t];
        f.NotNegative(Indexed("tankFishCounts", t), tank.fish);
        f.RarePart("tankRareFishCounts", tank.rareFish, tank.fish, t);
        f.NotNegative(Indexed("tankPrice", t), tank.price);
        if (tank.fish > capacity)
            f.Add("tank " + std::to_string(t) + " capacity",
                  Indexed("tankFishCounts", t) + " is " + std::to_string(tank.fish) +
                      ", more than a tank holds (" + std::to_string(capacity) + ")");
        // Tanks are bought in order, each once the one before it is.
        if (tank.bought && !allBefore)
            f.Add("tank " + std::to_string(t) + " order",
                  "tank " + std::to_string(t) + " is bought, but a tank before it is not");
        // Updated after the test, so a tank is held only against those before it. With tanks
        // bought, not bought, bought, bought, both 2 and 3 are faults, as allBefore never turns
        // true again.
        allBefore = allBefore && tank.bought;
    }

    f.Table("caughtCounts", s.collection.caught);
    f.Table("rareCaughtCounts", s.collection.rareCaught);
    f.Table("soldCounts", s.collection.sold);
    f.Table("rareSoldCounts", s.collection.rareSold);
    f.Table("deliveryCargo", s.delivery.cargo);
    f.Table("deliveryAshore", s.delivery.ashore);
    // The delivery boat is sold on the paid land, and only a bought one carries fish.
    if (s.delivery.bought && !s.land.bought)
        f.Add("delivery land", "the delivery boat is bought, the land not");
    if (!s.delivery.bought && s.delivery.Cargo() + s.delivery.Ashore() > 0)
        f.Add("delivery fish", "the delivery boat is not bought but holds " +
                                   std::to_string(s.delivery.Cargo() + s.delivery.Ashore()) + " fish");
    return f.out;
}

}  // namespace netful
