/*
 * Checks a running scene once a frame for states that should be impossible and hands each newly
 * appeared fault to a callback. AfterFrame has Collect gather all the faults that hold now, from
 * the managers, the shop view and the save, then compares their keys with those of the last frame,
 * so a lasting fault is told once. Collect also remembers the carried count and the moment of
 * landing, because two checks depend on what came before. SceneSwitched has to be called on a
 * change of scene, or these memories would be compared with the wrong one.
 */
#include "tools/InvariantCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <utility>

#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "rules/Invariants.h"
#include "rules/Queries.h"
#include "rules/SaveSchema.h"
#include "shop/Cashier.h"
#include "shop/DeliveryBoat.h"
#include "shop/TimeAway.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/MapPreferences.h"
#include "state/SceneRules.h"
#include "tools/ShopView.h"

namespace netful {

namespace {

// Long enough for the landing to end and the catch to be stacked on the trolley.
constexpr double kLandingSettles = 1.5;  // seconds after stepping off the boat
// Bounds only the list First() returns; Count() goes on rising past it.
constexpr size_t kKeptViolations = 50;

// Puts the tank number in the key, so that faults in two tanks open and close apart from each
// other.
std::string Indexed(const std::string& base, size_t i) {
    return base + std::to_string(i);
}

// What the launch sold for time away: never more fish than the tanks held, nor more time than the
// cap, nor more customers than came in the time counted, nor anything for a clock set back.
template <class Fault>
void CheckAway(const TimeAway& away, Fault&& fault) {
    const AwaySales& paid = away.paid;
    if (paid.secondsCounted < 0 || paid.secondsCounted > away.awayCapSeconds)
        fault("away time", "time away counted " + std::to_string(paid.secondsCounted) +
                               " s, past the cap of " + std::to_string(away.awayCapSeconds) + " s");
    // A clock that stood still counts like one set back: zero seconds may sell nothing either.
    if (away.awayClaimed <= 0 && paid.customers > 0)
        fault("away backwards", "a clock " + std::to_string(away.awayClaimed) + " s away sold " +
                                    std::to_string(paid.customers) + " fish");
    // Multiplied in long long, so that a huge customer count cannot overflow and slip through.
    // With one customer every 20 s, 3 customers need 60 s: 60 counted passes, 59 is a fault.
    if (static_cast<long long>(paid.customers) * away.secondsPerCustomer > paid.secondsCounted)
        fault("away customers", std::to_string(paid.customers) + " customers in " +
                                    std::to_string(paid.secondsCounted) + " s away, one every " +
                                    std::to_string(away.secondsPerCustomer) + " s");
    for (size_t i = 0; i < paid.sold.size(); ++i) {
        // A tank past the end of the stock list held nothing, so even one fish sold from it is a
        // fault. The rare sales are a part of the tank's sales and may not exceed them.
        int had = i < away.stockBefore.size() ? away.stockBefore[i] : 0;
        if (paid.sold[i] > had || paid.rareSold[i] > paid.sold[i])
            fault(Indexed("away stock", i), "time away sold " + std::to_string(paid.sold[i]) +
                                                " fish from tank " + std::to_string(i) + ", which held " +
                                                std::to_string(had));
    }
}

}  // namespace

InvariantCheck::InvariantCheck(std::function<void(const Violation&)> report) : report_(std::move(report)) {
    // An empty callback is replaced here, so AfterFrame can call report_ without testing it.
    if (!report_)
        report_ = [](const Violation& v) {
            std::fprintf(stderr, "netful: check: frame %lld at %.3f s: %s\n", v.frame, v.time,
                         v.message.c_str());
        };
}

// Appends every fault that holds now, whether or not it was reported before. It also moves
// lastCarried_, wasInBoat_ and landedAt_ on by one frame, so a second call in the same frame would
// compare the frame with itself and miss a passed limit. Without a GameManager it returns early
// and leaves them as they were.
void InvariantCheck::Collect(Scene& scene, std::vector<Fault>& out) {
    GameManager* gm = scene.Instance<GameManager>();
    FishManager* fm = scene.Instance<FishManager>();
    if (!gm) return;
    // Static, so the references below stay valid and nothing is copied when there is no
    // FishManager.
    static const std::vector<int> kNone;
    const std::vector<int>& species = fm ? fm->playerFishCounts : kNone;
    const std::vector<int>& tanks = fm ? fm->tankFishCounts : kNone;
    ShopView shop = ReadShop(scene);
    auto fault = [&](std::string key, std::string message) {
        out.push_back({std::move(key), std::move(message)});
    };
    // The name serves as key and as text: a playerLevel of -1 gives the key "negative
    // playerLevel".
    auto notNegative = [&](const std::string& name, int v) {
        if (v < 0) fault("negative " + name, name + " is " + std::to_string(v) + ", below 0");
    };

    // The game's own invariants, on the state the managers hold.
    const Rules rules = DesignRules(scene);
    const GameState state = ReadGameState(scene);
    // These faults join the same list, so their keys must differ from those made here: AfterFrame
    // tells faults apart by key alone.
    for (auto& f : Invariants(state, rules)) fault(std::move(f.key), std::move(f.message));

    if (const TimeAway* away = scene.Instance<TimeAway>()) CheckAway(*away, fault);
    notNegative("playerLevel", gm->playerLevel);
    notNegative("playerCurrentItem", gm->playerCurrentItem);
    notNegative("trolleyFishCount", gm->trolleyFishCount);
    notNegative("boatStackCount", gm->boatStackCount);
    // Compared only when the scene has tanks to count.
    if (shop.hasTanks && gm->playerLevel != Level(state))
        fault("level", "playerLevel " + std::to_string(gm->playerLevel) + " but " +
                           std::to_string(Level(state)) + " tanks are bought");
    if (shop.hasCustomers) {
        notNegative("customerCountCurrent", shop.customerCountCurrent);
        notNegative("customerCountInQueue", shop.customerCountInQueue);
    }

    int sum = std::accumulate(species.begin(), species.end(), 0);
    // Without a FishManager the sum is 0 for want of data, so the check is skipped.
    if (fm && gm->playerCurrentItem != sum)
        fault("carried sum", "playerCurrentItem " + std::to_string(gm->playerCurrentItem) +
                                 " is not the sum of playerFishCounts, " + std::to_string(sum));
    // Passing the limit is a catch beyond it; a load brought back from a launch with a bigger boat
    // is over the design limit without having passed it.
    if (lastCarried_ >= 0 && gm->playerCurrentItem > gm->playerCapacity &&
        gm->playerCurrentItem > lastCarried_)
        fault("carried limit", "playerCurrentItem " + std::to_string(gm->playerCurrentItem) +
                                   " is past playerCapacity " + std::to_string(gm->playerCapacity));
    // Must come after the limit check, which needs the count of the frame before.
    lastCarried_ = gm->playerCurrentItem;

    double now = scene.GetTime().time;
    // Only the step from boat to land starts the settling time; later frames ashore leave it
    // running.
    if (wasInBoat_ && !gm->inBoat) landedAt_ = now;
    wasInBoat_ = gm->inBoat;
    // Besides the carried fish, the trolley holds what the delivery boat put ashore.
    const DeliveryBoat* delivery = scene.Instance<DeliveryBoat>();
    int brought = delivery ? delivery->AshoreTotal() : 0;
    // At sea, and for the first 1.5 s ashore, the two counts may differ, since the catch is still
    // on its way to the trolley.
    if (!gm->inBoat && now - landedAt_ >= kLandingSettles &&
        gm->trolleyFishCount != gm->playerCurrentItem + brought)
        fault("trolley", "on land the trolley holds " + std::to_string(gm->trolleyFishCount) + " fish for " +
                             std::to_string(gm->playerCurrentItem) + " carried" +
                             (brought ? " and " + std::to_string(brought) + " brought ashore" : ""));
    int liveOnTrolley = 0;
    for (auto& h : gm->trolleyStackObjects) liveOnTrolley += static_cast<bool>(h);
    // Three numbers must agree: the count, the live handles and the length of the list. A count of
    // 3 with a list of 4, one of them dead, is a fault although the live ones match.
    if (liveOnTrolley != gm->trolleyFishCount ||
        gm->trolleyStackObjects.size() != static_cast<size_t>(liveOnTrolley))
        fault("trolley list", "trolleyFishCount " + std::to_string(gm->trolleyFishCount) + " but " +
                                  std::to_string(liveOnTrolley) + " live of " +
                                  std::to_string(gm->trolleyStackObjects.size()) + " trolley fish");

    for (size_t i = 0; i < shop.tanks.size(); ++i) {
        const ShopView::Tank& t = shop.tanks[i];
        std::string name = "tank " + std::to_string(i);
        if (t.deadItems > 0)
            fault(name + " dead",
                  name + " lists " + std::to_string(t.deadItems) + " fish that no longer exist");
        // Only a surplus is a fault: a tank may show fewer fish than its stored count. The bounds
        // test comes first because tankID is used as an index.
        if (t.tankID >= 0 && static_cast<size_t>(t.tankID) < tanks.size() && t.items > tanks[t.tankID])
            fault(name + " over", name + " holds " + std::to_string(t.items) +
                                      " fish, more than its stored " + std::to_string(tanks[t.tankID]));
    }

    if (shop.hasCustomers) {
        if (shop.customerCountInQueue != static_cast<int>(shop.queue.size()))
            fault("queue count", "customerCountInQueue " + std::to_string(shop.customerCountInQueue) +
                                     " but " + std::to_string(shop.queue.size()) + " customers in the queue");
        for (size_t i = 0; i < shop.queue.size(); ++i) {
            const ShopView::Customer& c = shop.queue[i];
            // The number is compared only for a live customer, so an empty place gives one fault
            // and not two.
            if (!c.object || !c.found)
                fault("queue " + std::to_string(i),
                      "queue place " + std::to_string(i) + " holds no live customer");
            else if (c.customerID != static_cast<int>(i))
                fault("queue " + std::to_string(i), "the customer at queue place " + std::to_string(i) +
                                                        " has number " + std::to_string(c.customerID));
        }
    }

    if (Preferences* store = scene.TryService<Preferences>()) {
        // The save as this map sees it: off the first map, its own keys behind its prefix (the
        // scene's service is that view once the map's manager has started, the store before).
        if (auto* view = dynamic_cast<MapPreferences*>(store)) store = &view->Under();
        // Built for every map but used only off the first, whose keys stand in the store without a
        // prefix.
        MapPreferences mapView(*store, rules.map);
        Preferences* prefs = rules.map == 0 ? store : &mapView;
        // A key the store lacks reads as `fallback`, so it is a fault only when the game's value
        // differs from that.
        auto stored = [&](const std::string& key, int fallback, int value) {
            int s = prefs->GetInt(key, fallback);
            if (s != value)
                fault("store " + key, "the store holds " + key + " = " + std::to_string(s) + ", the game " +
                                          std::to_string(value));
        };
        // Every value of the game against the store, key by key as the schema lists them. The
        // level and the load are the managers' own counts; the boat chosen lives only in the store.
        std::map<std::string, int> game;
        for (auto& [key, value] : SaveValues(state, rules)) game[key] = value;
        // These two must follow the loop, as they overwrite what SaveValues gave for the same
        // keys.
        game[kLevelKey.key] = gm->playerLevel;
        game[kCarriedKey.key] = gm->playerCurrentItem;
        game.erase(kBoatKey.key);
        // A schema key with no value in `game`, such as the boat's, is passed over.
        for (const SaveKey& key : SaveSchema())
            for (size_t i = 0; i < KeyEntries(key, rules); ++i)
                if (auto it = game.find(KeyText(key, i)); it != game.end())
                    stored(it->first, AbsentValue(key, rules, i), it->second);
    }
}

void InvariantCheck::SceneSwitched(double now) {
    // A fault that also holds in the new scene is then reported again, as its own.
    open_.clear();
    wasInBoat_ = false;
    // Turns the limit check off for the first frame collected, so that a load brought into the
    // scene is not taken for a catch.
    lastCarried_ = -1;
    landedAt_ = now;
    unstarted_ = true;
}

void InvariantCheck::AfterFrame(Scene& scene) {
    // Reads and clears the flag at once, so exactly one frame is skipped after a switch.
    if (std::exchange(unstarted_, false)) return;
    std::vector<Fault> faults;
    Collect(scene, faults);
    std::vector<std::string> now;
    for (Fault& f : faults) {
        // Known faults are listed too, or they would look new in the next frame. A fault present
        // in frames 5 and 6, gone in 7 and back in 8 is reported at 5 and 8.
        now.push_back(f.key);
        if (std::find(open_.begin(), open_.end(), f.key) != open_.end()) continue;
        Violation v{scene.GetTime().frameCount, scene.GetTime().time, std::move(f.message)};
        ++count_;
        if (first_.size() < kKeptViolations) first_.push_back(v);
        report_(v);
    }
    // Replaced only after the loop, as the search above needs the last frame's keys throughout.
    open_ = std::move(now);
}

}  // namespace netful
