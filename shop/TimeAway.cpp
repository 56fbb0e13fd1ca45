/*
 * Sells fish for time in which the shop was not running, provided a cashier is hired. Settle does
 * it at launch on the stored counts, and SellWhileStopped does it in a loaded game on the fish in
 * the scene, when FrameStep finds a long gap since the last stamp. Both hand the stock and prices
 * to SellWhileAway and keep the result in paid, from which Welcome shows the card and lays the
 * notes. Settle has to run before the tanks are restored from the save, or they would be filled
 * with fish already sold.
 */
#include "shop/TimeAway.h"

#include <algorithm>
#include <climits>

#include "platform/Preferences.h"
#include "platform/Saturating.h"
#include "platform/Scene.h"
#include "platform/WallClock.h"
#include "presentation/UIManager.h"
#include "presentation/WelcomeBack.h"
#include "shop/Cashier.h"
#include "shop/MoneyStack.h"
#include "shop/TankStats.h"
#include "state/FishManager.h"
#include "state/FishStats.h"
#include "state/GameManager.h"
#include "state/LevelManager.h"
#include "state/SaveRepair.h"

namespace netful {

namespace {

constexpr int kCoinsPerLayer = 500;  // coins away that lay one more layer of notes at the stash
constexpr int kMostLayers = 3;

std::string Key(const std::string& base, size_t i) {
    return base + std::to_string(i);
}

// Narrows a 64-bit count to the nearest int instead of letting it wrap.
int Held(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// Takes back the registration made in StartUp, so the scene is not left with a pointer to a
// destroyed object.
TimeAway::~TimeAway() {
    GetScene().Unpublish(this);
}

void TimeAway::ReadDesign(Rules& r) const {
    r.economy.awayCapSeconds = awayCapSeconds;
    r.economy.awaySecondsPerCustomer = secondsPerCustomer;
}

void TimeAway::CheckAgainst(const Economy& block, std::string& out) const {
    Disagree(out, *this, "TimeAway", "awayCapSeconds", std::to_string(awayCapSeconds), "awayCapSeconds",
             std::to_string(block.awayCapSeconds), awayCapSeconds == block.awayCapSeconds);
    Disagree(out, *this, "TimeAway", "secondsPerCustomer", std::to_string(secondsPerCustomer),
             "awaySecondsPerCustomer", std::to_string(block.awaySecondsPerCustomer),
             secondsPerCustomer == block.awaySecondsPerCustomer);
}

void TimeAway::Reflect(Fields& f) {
    f("awayCapSeconds", awayCapSeconds);
    f("secondsPerCustomer", secondsPerCustomer);
    f("stampEvery", stampEvery);
    f("backAfterSeconds", backAfterSeconds);
}

// The two 64-bit values go out as clamped int copies; the fields themselves keep their full range.
void TimeAway::ReflectState(Fields& f) {
    int claimed = Held(awayClaimed);
    int counted = Held(paid.secondsCounted);
    f("awayClaimed", claimed);
    f("awayCounted", counted);
    f("awayCustomers", paid.customers);
    f("awayCoins", paid.coins);
    f("awaySold", paid.sold);
    f("stockBefore", stockBefore);
    f("settled", settled);
    f("welcomeShown", welcomeShown);
}

// Reports only the first problem found. A cap of 0 is accepted.
std::string TimeAway::CheckDesign() const {
    if (awayCapSeconds < 0)
        return "field awayCapSeconds: " + std::to_string(awayCapSeconds) + "; give 0 or more seconds";
    if (secondsPerCustomer < 1)
        return "field secondsPerCustomer: " + std::to_string(secondsPerCustomer) +
               "; customers come at most once a second (1 or more)";
    // Written as a negated comparison so that a NaN is refused too.
    if (!(stampEvery > 0))
        return "field stampEvery: " + std::to_string(stampEvery) + "; give seconds above 0";
    if (backAfterSeconds < 1)
        return "field backAfterSeconds: " + std::to_string(backAfterSeconds) + "; give 1 or more seconds";
    return {};
}

void TimeAway::StartUp() {
    GetScene().Publish(this);
}

// Without a wall clock, time moves on from the launch stamp by the game's own time: launched at
// 4600 and 30 s into play gives 4630.
int64_t TimeAway::Now() {
    if (WallClock* clock = GetScene().TryService<WallClock>()) return clock->NowSeconds() - kStampEpoch;
    return launchedAt_ + static_cast<int64_t>(GameTime().time);
}

void TimeAway::Stamp(int64_t at) {
    // Never back: time the shop has been paid for is not paid again after the clock is set back.
    lastStamp_ = std::max(lastStamp_, std::clamp<int64_t>(at, 0, INT_MAX));
    // The clamp above makes this cast lossless, and a clock set before the epoch stores no
    // negative stamp.
    GetScene().Service<Preferences>().SetInt(lastSeenTimeKey, static_cast<int>(lastStamp_));
}

void TimeAway::Settle() {
    // Both AfterRepair and FirstFrame lead here; the flag lets only the first call sell.
    if (settled) return;
    settled = true;
    Scene& scene = GetScene();
    Preferences& prefs = scene.Service<Preferences>();
    const bool seenBefore = prefs.HasKey(lastSeenTimeKey);
    const int64_t stored = seenBefore ? std::max(0, prefs.GetInt(lastSeenTimeKey, 0)) : 0;
    lastStamp_ = stored;
    const AwayStandIn* standIn = scene.TryService<AwayStandIn>();
    WallClock* clock = scene.TryService<WallClock>();
    int64_t away = 0;
    if (standIn) {
        away = standIn->seconds;
        launchedAt_ = stored + away;
    } else if (clock) {
        // If the clock was set back, away comes out negative: stored 5000 and a clock at 4000 give
        // -1000. The sale below is then skipped, and Stamp keeps 5000.
        launchedAt_ = clock->NowSeconds() - kStampEpoch;
        // A first launch (or a save from before the stamp) was never seen leaving.
        away = seenBefore ? launchedAt_ - stored : 0;
    } else {
        launchedAt_ = stored;
    }
    keepsTime_ = standIn || clock;
    awayClaimed = away;

    const Cashier* cashier = scene.Instance<Cashier>();
    FishManager* fm = scene.Instance<FishManager>();
    GameManager* gm = scene.Instance<GameManager>();
    // Read from the save rather than from the cashier's own flag, as this can run before
    // behaviours have restored their state.
    const bool hired = cashier && prefs.GetInt(cashier->hiredKey, 0) == 1;
    if (hired && fm && gm && away > 0) {
        AwayStock stock;
        AwayRules rules;
        size_t tanks = fm->tankFishCounts.size();
        for (size_t i = 0; i < tanks; ++i) {
            // The three lists are filled in step, so index i means the same species in each.
            // Negative stored counts are taken as 0.
            stock.tankFish.push_back(std::max(0, prefs.GetInt(Key(fm->tankFishCountsKey, i), 0)));
            stock.tankRare.push_back(std::max(0, prefs.GetInt(Key(fm->tankRareFishCountsKey, i), 0)));
            rules.prices.push_back(fm->FishPrice(static_cast<int>(i), false));
        }
        rules.rarePriceFactor = fm->rarePriceFactor;
        rules.secondsPerCustomer = secondsPerCustomer;
        rules.capSeconds = awayCapSeconds;
        stockBefore = stock.tankFish;
        paid = SellWhileAway(stock, rules, away);
        for (size_t i = 0; i < tanks; ++i) {
            if (paid.sold[i] == 0) continue;
            // The stored rare count is first limited to the fish in the tank: with 5 fish, 7
            // marked rare and 2 rare ones sold, 3 rare are left, matching the 3 fish that remain.
            int rareLeft = std::min(stock.tankRare[i], stock.tankFish[i]) - paid.rareSold[i];
            prefs.SetInt(Key(fm->tankFishCountsKey, i), stock.tankFish[i] - paid.sold[i]);
            prefs.SetInt(Key(fm->tankRareFishCountsKey, i), rareLeft);
            std::string soldKey = Key(fm->soldCountsKey, i), rareKey = Key(fm->rareSoldCountsKey, i);
            // Ordinary and rare sales have separate counters, so the rare ones are taken out of
            // the total before it is added.
            int ordinary = paid.sold[i] - paid.rareSold[i];
            prefs.SetInt(soldKey, SaturatingAdd(std::max(0, prefs.GetInt(soldKey, 0)), ordinary));
            prefs.SetInt(rareKey, SaturatingAdd(std::max(0, prefs.GetInt(rareKey, 0)), paid.rareSold[i]));
        }
        if (paid.coins > 0) {
            // A save with no coin entry counts as holding 100 coins, and the pay is added to
            // those.
            int coins = std::max(0, prefs.GetInt(gm->coinAmountKey, 100));
            prefs.SetInt(gm->coinAmountKey, SaturatingAdd(coins, paid.coins));
            // Waits at the stash as money to collect.
            gm->coinsAtStash = SaturatingAdd(gm->coinsAtStash, paid.coins);
        }
    }
    // In this same frame as the sale: a crash loses both or neither.
    if (keepsTime_) Stamp(launchedAt_);
}

void TimeAway::FirstFrame() {
    // The repair may already reach Settle through AfterRepair; the direct call after it covers the
    // case where it did not.
    RepairSaveOnce(GetScene());
    Settle();
    StartRoutine(LayNotes());
}

Routine TimeAway::LayNotes() {
    // A frame on, once the game state has its stash and the interface its panels.
    co_await Wait(0);
    Welcome();
}

// Serves both kinds of sale and reads only paid, so paid must be filled first. No customers means
// no card and no notes; customers without coins still get the card.
void TimeAway::Welcome() {
    if (paid.customers < 1) return;
    if (WelcomeBack* welcome = Instance<WelcomeBack>()) {
        welcome->Show(paid.secondsCounted, paid.customers, paid.coins);
        welcomeShown = welcome->Shown();
    }
    GameManager* gm = Instance<GameManager>();
    if (!gm || paid.coins < 1 || !gm->moneyStackPrefab || !gm->moneyStackStartPos ||
        !gm->moneyStashCollectArea)
        return;
    // Whole division plus one: 499 coins lay 1 layer, 500 lay 2, and from 1000 on it stays at 3.
    int layers = std::clamp(paid.coins / kCoinsPerLayer + 1, 1, kMostLayers);
    StartRoutine(CreateMoneyStack(gm, gm->moneyStackStartPos, layers));
}

// Measures the gap from the last stamp, not from frame time. With the default 60, a stamp at 1000
// and a clock now at 1090 sells 90 s, while a gap of 59 s is just stamped over.
void TimeAway::FrameStep() {
    if (!keepsTime_) return;
    sinceStamp_ += GameTime().deltaTime;
    if (sinceStamp_ < stampEvery) return;
    sinceStamp_ = 0;
    int64_t now = Now();
    if (now - lastStamp_ >= backAfterSeconds) SellWhileStopped(now - lastStamp_);
    // Comes after the sale and also runs when nothing was sold, so the same gap is not counted
    // again at the next stamp.
    Stamp(now);
}

// Works on the loaded game, so fish, counters and coins change in the live objects. The early
// return leaves paid as it was; past it, the launch's figures are replaced.
void TimeAway::SellWhileStopped(int64_t seconds) {
    Scene& scene = GetScene();
    const Cashier* cashier = scene.Instance<Cashier>();
    FishManager* fm = scene.Instance<FishManager>();
    GameManager* gm = scene.Instance<GameManager>();
    LevelManager* lm = scene.Instance<LevelManager>();
    if (!cashier || !cashier->hired || !fm || !gm || !lm) return;
    // What is in the glass now: a fish a customer already carries is that customer's to pay for.
    AwayStock stock;
    AwayRules rules;
    std::vector<TankStats*> tanks;
    for (size_t t = 0; t < fm->tankFishCounts.size(); ++t) {
        TankStats* tank = t < lm->tankPrefabs.size() && lm->tankPrefabs[t]
                              ? lm->tankPrefabs[t]->GetComponent<TankStats>()
                              : nullptr;
        // A species without a tank still gets an entry, null here and 0 fish below, to keep all
        // the lists indexed by species.
        tanks.push_back(tank);
        int fish = 0, rare = 0;
        for (const auto& f : tank ? tank->items : std::vector<Handle<SceneObject>>{})
            if (f && !f->Destroying()) {
                ++fish;
                const FishStats* stats = f->GetComponent<FishStats>();
                rare += stats && stats->isRare ? 1 : 0;
            }
        stock.tankFish.push_back(fish);
        stock.tankRare.push_back(rare);
        rules.prices.push_back(fm->FishPrice(static_cast<int>(t), false));
    }
    rules.rarePriceFactor = fm->rarePriceFactor;
    rules.secondsPerCustomer = secondsPerCustomer;
    rules.capSeconds = awayCapSeconds;
    awayClaimed = seconds;
    stockBefore = stock.tankFish;
    paid = SellWhileAway(stock, rules, seconds);
    if (paid.customers < 1) return;
    for (size_t t = 0; t < tanks.size(); ++t) {
        // These are the numbers still to remove, counted down as fish are found; the walk stops
        // early once both reach 0.
        int ordinary = paid.sold[t] - paid.rareSold[t], rare = paid.rareSold[t];
        // Newest first, the ordinary ones before the rare, as the sum above sold them.
        for (size_t i = tanks[t] ? tanks[t]->items.size() : 0; i-- > 0 && (ordinary > 0 || rare > 0);) {
            Handle<SceneObject> fish = tanks[t]->items[i];
            if (!fish || fish->Destroying()) continue;
            const FishStats* stats = fish->GetComponent<FishStats>();
            bool isRare = stats && stats->isRare;
            int& left = isRare ? rare : ordinary;
            if (left < 1) continue;
            left -= 1;
            // Walking from the back makes this erase harmless: only entries already visited move
            // down.
            tanks[t]->items.erase(tanks[t]->items.begin() + static_cast<std::ptrdiff_t>(i));
            fm->TakeFromTank(static_cast<int>(t), isRare);
            fm->CountSold(static_cast<int>(t), isRare);
            scene.Destroy(fish.Get());
        }
    }
    fm->SetTankFishCount();
    // Unlike Settle, this adds to the loaded amount, which StoreCoins is then called on; writing
    // only the save would leave the running game without the pay.
    gm->coinAmount = SaturatingAdd(scene, "coins", gm->coinAmount, paid.coins);
    gm->coinsAtStash = SaturatingAdd(scene, "coins", gm->coinsAtStash, paid.coins);
    gm->StoreCoins();
    if (UIManager* um = Instance<UIManager>()) um->ShowCoins();
    Welcome();
}

}  // namespace netful
