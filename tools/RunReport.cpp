/*
 * Counts what a run achieves by comparing each frame's totals with those of the frame before, then
 * turns the result into one line of JSON. RunCounter::AfterFrame adds the rises to its tally and
 * notes when goals are first reached; it has to see every frame, since changes that cancel out
 * between two calls are lost. Summarize joins that tally with the scene's present state and, for
 * the maps not being played, the save. ReportJson only formats the summary and reads nothing from
 * the game.
 */
#include "tools/RunReport.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "boat/ShipUpgrade.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "rules/Queries.h"
#include "rules/SaveSchema.h"
#include "shop/Cashier.h"
#include "shop/TimeAway.h"
#include "state/FishManager.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/MapPreferences.h"
#include "state/Maps.h"
#include "state/SceneRules.h"
#include "tools/ShopView.h"

namespace netful {

// Works in a fixed order: read the totals, add the differences, then keep the totals for the next
// frame. Without a GameManager the frame is left out and the old totals stay.
void RunCounter::AfterFrame(Scene& scene) {
    GameManager* gm = scene.Instance<GameManager>();
    FishManager* fm = scene.Instance<FishManager>();
    if (!gm) return;
    ShopView shop = ReadShop(scene);
    static const std::vector<int> kNone;
    const std::vector<int>& species = fm ? fm->playerFishCounts : kNone;
    const std::vector<int>& tanks = fm ? fm->tankFishCounts : kNone;
    // In long long: the counts come from a save and are only bounded once it is repaired.
    long long carried = std::accumulate(species.begin(), species.end(), 0LL);
    const std::vector<int>& rare = fm ? fm->rareCaughtCounts : kNone;
    long long rareCaught = std::accumulate(rare.begin(), rare.end(), 0LL);
    // Every sale, at the market or the counter, counts once in the collection; a fish stored by
    // hand also leaves the trolley, so the trolley's count alone would count it twice.
    const std::vector<int>& sold = fm ? fm->soldCounts : kNone;
    const std::vector<int>& rareSold = fm ? fm->rareSoldCounts : kNone;
    // Common and rare sales are kept in separate lists, so both are added up.
    long long soldAll = std::accumulate(sold.begin(), sold.end(), 0LL) +
                        std::accumulate(rareSold.begin(), rareSold.end(), 0LL);
    // The first frame becomes its own baseline, so every difference below is 0 and what the save
    // already held is not credited to the run.
    if (!started_) {
        rareCaught_ = rareCaught;
        sold_ = soldAll;
        started_ = true;
        carriedSpecies_ = carried;
        tankCounts_ = tanks;
        coins_ = gm->coinAmount;
    }
    // Spending never lowers the tally: coins going 100, 130, 80 add 30 and then 0. Within one
    // frame only the net change shows, so earning 30 while spending 50 adds nothing.
    tally_.coinsEarned += std::max(0LL, static_cast<long long>(gm->coinAmount) - coins_);
    // The collection's counts only rise, and the run counts from the save it started on.
    tally_.rareCaught += std::max(0LL, rareCaught - rareCaught_);
    rareCaught_ = rareCaught;
    coins_ = gm->coinAmount;
    // Catches raise the species counts and only storing lowers them; both never fall in one
    // frame, since one happens at sea and the other on land.
    long long stored = 0;
    // Compared tank by tank, so that a sale from one does not hide a fish put into another: tanks
    // going from 4 and 2 to 6 and 1 give 2 stored. A tank new to the list has no earlier count and
    // is compared from the next frame on.
    for (size_t i = 0; i < tanks.size() && i < tankCounts_.size(); ++i)
        stored += std::max(0LL, static_cast<long long>(tanks[i]) - tankCounts_[i]);
    tally_.fishStored += stored;
    // Storing lowers the carried count, so it is added back. Carried 8 to 5 with 3 stored gives 0
    // caught; carried 5 to 7 with none stored gives 2.
    tally_.fishCaught += std::max(0LL, carried - carriedSpecies_ + stored);
    tally_.fishSold += std::max(0LL, soldAll - sold_);
    sold_ = soldAll;

    for (const ShopView::Customer& c : shop.all) {
        if (!c.leaving) continue;
        // A customer is leaving for many frames, so paid_ is searched to enter it into leaving_
        // only once.
        bool known = std::find(paid_.begin(), paid_.end(), c.object) != paid_.end();
        if (known) continue;
        paid_.push_back(c.object);
        leaving_.push_back(c.object);
    }
    for (auto it = leaving_.begin(); it != leaving_.end();) {
        // A handle that still points to a live object means the customer is on its way out; it is
        // counted as served in the frame its object is found gone.
        if (*it) {
            ++it;
            continue;
        }
        ++tally_.customersServed;
        // erase returns the next element, so the iterator is not advanced here as well.
        it = leaving_.erase(it);
    }
    // Only handles of vanished customers are dropped. Removing a live one would let it be entered,
    // and later counted, a second time.
    paid_.erase(std::remove_if(paid_.begin(), paid_.end(), [](const Handle<SceneObject>& h) { return !h; }),
                paid_.end());

    // Saved only now, because the differences above need the previous frame's values.
    carriedSpecies_ = carried;
    tankCounts_ = tanks;

    double now = scene.GetTime().time;
    // The tanks themselves are counted where the scene has them; otherwise the level serves as
    // their number.
    int owned = shop.hasTanks ? shop.TanksBought() : gm->playerLevel;
    // Starts from 1 each frame, so tanks bought together all get a milestone. A run that loads a
    // save with 3 tanks gets "tank1" to "tank3" at its first counted frame.
    for (int k = 1; k <= owned; ++k) Milestone("tank" + std::to_string(k), now);
    if (gm->landExpansionStatus == 1) Milestone("land", now);
    // A boat still being upgraded does not count yet, and index 0 is the one that earns no
    // milestone.
    if (ShipUpgrade* su = scene.Instance<ShipUpgrade>(); su && !su->upgrading && su->curBoatIndex != 0)
        Milestone("boat", now);
    const LevelManager* lm = scene.Instance<LevelManager>();
    int map = lm ? lm->mapID : 0;
    if (map >= 0 && map < kMapCount) {
        // Grows the list once and fills it with -1 for "not won"; later calls change nothing, so
        // times already noted survive.
        tally_.mapWonAt.resize(kMapCount, -1);
        double& wonAt = tally_.mapWonAt[static_cast<size_t>(map)];
        // Only the first win is kept, and the test of wonAt spares reading the whole state again
        // once the map is won.
        if (wonAt < 0 && MapWon(ReadGameState(scene))) wonAt = now;
    }
}

// Keeps the first time given for a name and ignores the rest, which lets AfterFrame call it every
// frame for goals long reached. The order of the list is the order in which they were reached.
void RunCounter::Milestone(const std::string& name, double time) {
    for (const auto& m : tally_.milestones)
        if (m.first == name) return;
    tally_.milestones.emplace_back(name, time);
}

// Managers may be absent: their fields then keep the defaults of RunSummary. It changes neither
// the scene nor the tally, which is copied.
RunSummary Summarize(Scene& scene, const RunTally& tally, double wallSeconds, long long violations) {
    RunSummary s;
    s.gameSeconds = scene.GetTime().time;
    s.wallSeconds = wallSeconds;
    s.frames = scene.GetTime().frameCount;
    s.tally = tally;
    s.invariantViolations = violations;
    if (GameManager* gm = scene.Instance<GameManager>()) {
        s.level = gm->playerLevel;
        s.coins = gm->coinAmount;
        s.carried = gm->playerCurrentItem;
        s.landExpanded = gm->landExpansionStatus == 1;
        s.tanksBought = gm->playerLevel;
    }
    ShopView shop = ReadShop(scene);
    // Overrides the level taken above whenever the tanks can be counted, the same preference
    // AfterFrame uses for its milestones.
    if (shop.hasTanks) s.tanksBought = shop.TanksBought();
    if (ShipUpgrade* su = scene.Instance<ShipUpgrade>()) s.boat = su->curBoatIndex;
    if (const Cashier* cashier = scene.Instance<Cashier>()) {
        s.cashierHired = cashier->hired;
        s.cashierHiredAt = cashier->hiredAt;
        s.cashierServed = cashier->served;
    }
    if (const TimeAway* away = scene.Instance<TimeAway>()) {
        s.awayClaimed = away->awayClaimed;
        s.awayCounted = away->paid.secondsCounted;
        s.awayCustomers = away->paid.customers;
        s.awayCoins = away->paid.coins;
    }
    const LevelManager* lm = scene.Instance<LevelManager>();
    const int here = lm ? lm->mapID : 0;
    Preferences* store = scene.TryService<Preferences>();
    // Off the first map the scene sees the save through its map's view; every map's keys are in
    // the store under it.
    if (auto* view = dynamic_cast<MapPreferences*>(store)) store = &view->Under();
    for (int m = 0; m < kMapCount; ++m) {
        RunSummary::Map entry;
        entry.id = m;
        // The map being played is taken from the live scene, the others from their keys in the
        // save. A key not stored there reads as 0, so a map never visited shows no tanks and no
        // land.
        if (m == here) {
            entry.tanks = s.tanksBought;
            entry.land = s.landExpanded;
        } else if (store) {
            MapPreferences view(*store, m);
            entry.tanks = view.GetInt(kLevelKey.key, 0);
            entry.land = view.GetInt(kLandBoughtKey.key, 0) == 1;
        }
        // The list is empty until a frame has been counted; wonAt then stays at -1.
        if (static_cast<size_t>(m) < tally.mapWonAt.size()) entry.wonAt = tally.mapWonAt[static_cast<size_t>(m)];
        s.maps.push_back(entry);
    }
    return s;
}

// Builds the line piece by piece in one buffer, so each piece is copied to `out` before the next
// is printed.
std::string ReportJson(const RunSummary& s) {
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "{\"gameSeconds\":%.3f,\"wallSeconds\":%.3f,\"frames\":%lld,\"level\":%d,\"coins\":%d,"
        "\"carried\":%d,\"tanksBought\":%d,\"landExpanded\":%s,\"boat\":%d,\"fishCaught\":%lld,"
        "\"fishStored\":%lld,\"fishSold\":%lld,\"customersServed\":%lld,\"invariantViolations\":%lld}",
        s.gameSeconds, s.wallSeconds, s.frames, s.level, s.coins, s.carried, s.tanksBought,
        s.landExpanded ? "true" : "false", s.boat, s.tally.fishCaught, s.tally.fishStored, s.tally.fishSold,
        s.tally.customersServed, s.invariantViolations);
    std::string out = buf;
    // Takes off the closing brace so that more keys can follow; the last piece at the end puts it
    // back.
    out.pop_back();
    std::snprintf(buf, sizeof buf, ",\"coinsEarned\":%lld,\"rareCaught\":%lld", s.tally.coinsEarned,
                  s.tally.rareCaught);
    out += buf;
    out += ",\"milestones\":{";
    for (size_t i = 0; i < s.tally.milestones.size(); ++i) {
        // The comma goes before every entry but the first. Names are written without escaping, so
        // a milestone's name must hold no quotes or backslashes.
        std::snprintf(buf, sizeof buf, "%s\"%s\":%.1f", i ? "," : "", s.tally.milestones[i].first.c_str(),
                      s.tally.milestones[i].second);
        out += buf;
    }
    out += "},\"maps\":[";
    for (size_t i = 0; i < s.maps.size(); ++i) {
        const RunSummary::Map& m = s.maps[i];
        // A negative time means it did not happen in this run and is written as null, so a reader
        // cannot mistake -1 for a time. A win at 951.68 s is written as 951.7.
        std::string wonAt = "null";
        if (m.wonAt >= 0) {
            std::snprintf(buf, sizeof buf, "%.1f", m.wonAt);
            wonAt = buf;
        }
        std::snprintf(buf, sizeof buf, "%s{\"id\":%d,\"tanks\":%d,\"land\":%s,\"wonAt\":%s}", i ? "," : "", m.id,
                      m.tanks, m.land ? "true" : "false", wonAt.c_str());
        out += buf;
    }
    out += "]";
    std::string hiredAt = "null";
    // A cashier hired in an earlier run gives "hired":true with "hiredAt":null.
    if (s.cashierHiredAt >= 0) {
        std::snprintf(buf, sizeof buf, "%.1f", s.cashierHiredAt);
        hiredAt = buf;
    }
    // The two braces at the end close "away" and then the whole object.
    std::snprintf(buf, sizeof buf,
                  ",\"cashier\":{\"hired\":%s,\"hiredAt\":%s,\"served\":%d},"
                  "\"away\":{\"claimed\":%lld,\"counted\":%lld,\"customers\":%d,\"coins\":%d}}",
                  s.cashierHired ? "true" : "false", hiredAt.c_str(), s.cashierServed, s.awayClaimed,
                  s.awayCounted, s.awayCustomers, s.awayCoins);
    out += buf;
    return out;
}

}  // namespace netful
