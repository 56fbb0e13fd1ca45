#pragma once
// What a run achieved, counted frame by frame from the game state, and the one JSON line that
// --report prints at exit.
#include <string>
#include <utility>
#include <vector>

#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace netful {

class Scene;

struct RunTally {
    long long fishCaught = 0;       // fish that reached the player's carried counts
    long long fishStored = 0;       // fish put into a display tank by hand
    long long fishSold = 0;         // trolley fish sold to the market, and fish customers paid for
    long long customersServed = 0;  // customers who paid and left
    long long coinsEarned = 0;      // every rise of the coins
    long long rareCaught = 0;       // rare fish that reached the carried counts
    // Game seconds at which the run first owned 1, 2, 3 and 4 tanks, the new land, another boat.
    std::vector<std::pair<std::string, double>> milestones;
    // Per map id: the game second this run first found the map won (every tank and the land), or
    // below 0.
    std::vector<double> mapWonAt;
};

// Watches one scene; call AfterFrame once after every frame.
class RunCounter {
public:
    void AfterFrame(Scene& scene);
    // The game went on in another scene: its counts are taken afresh, as at the start of a run.
    void SceneSwitched() {
        started_ = false;
        leaving_.clear();
    }
    const RunTally& Tally() const { return tally_; }

private:
    RunTally tally_;
    bool started_ = false;
    long long carriedSpecies_ = 0;
    std::vector<int> tankCounts_;
    int coins_ = 0;
    long long rareCaught_ = 0;                  // the collection's rare catches, last frame
    long long sold_ = 0;                        // the collection's sales, last frame
    std::vector<Handle<SceneObject>> leaving_;  // customers who paid, until they are gone
    std::vector<Handle<SceneObject>> paid_;     // every customer seen leaving, so one pays once
    void Milestone(const std::string& name, double time);
};

struct RunSummary {
    double gameSeconds = 0;
    double wallSeconds = 0;
    long long frames = 0;
    int level = 0;
    int coins = 0;
    int carried = 0;
    int tanksBought = 0;
    bool landExpanded = false;
    int boat = 0;
    RunTally tally;
    long long invariantViolations = 0;
    // The cashier: hired at all, the game second it was hired this run (< 0: not this run), and
    // the customers it served.
    bool cashierHired = false;
    double cashierHiredAt = -1;
    int cashierServed = 0;
    // What the launch paid for time away: the seconds claimed and counted, customers and coins.
    long long awayClaimed = 0;
    long long awayCounted = 0;
    int awayCustomers = 0;
    int awayCoins = 0;
    // Every map, by id: its tanks owned and land paid (the scene's own for the map played now,
    // the save's for the others) and when this run won it.
    struct Map {
        int id = 0;
        int tanks = 0;
        bool land = false;
        double wonAt = -1;  // below 0: not won this run
    };
    std::vector<Map> maps;
};

// The state of the scene now, with the counts of the run so far.
RunSummary Summarize(Scene& scene, const RunTally& tally, double wallSeconds, long long violations);
// {"gameSeconds":600.000,"wallSeconds":1.204,...} on one line, no newline; the milestones reached
// follow the keys as "milestones":{"tank1":41.2,...}, then the maps as
// "maps":[{"id":0,"tanks":4,"land":true,"wonAt":951.7},...].
std::string ReportJson(const RunSummary& s);

}  // namespace netful
