#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Routine.h"
#include "rules/AwayEarnings.h"
#include "state/ScenePart.h"

namespace netful {

// The shop's time while the game is closed: the clock is stamped into the save about once a
// second, and at launch a hired cashier has sold, for the time since the last stamp, what the
// away rules say. The sale, its coins and the new stamp go into the store in the launch's first
// frame together, so a crash after it, or a second launch, never pays the same time twice.
class TimeAway : public Behaviour, public ScenePart {
public:
    ~TimeAway() override;

    // Seconds since kStampEpoch, so that the stamp fits a stored int until about 2093.
    std::string lastSeenTimeKey = "lastSeenTimeKey";
    int awayCapSeconds = 7200;    // time away past this counts for nothing
    int secondsPerCustomer = 60;  // a customer comes this often while away, with nobody restocking
    float stampEvery = 1;         // seconds of play between stamps
    // A clock that jumps this far between two stamps was stopped (a page hidden, a phone asleep):
    // the shop sold meanwhile, as after a launch.
    int backAfterSeconds = 60;

    // What this launch paid for time away (all 0 when nothing).
    int64_t awayClaimed = 0;  // what the clock (or --away) said, before the cap
    AwaySales paid;
    std::vector<int> stockBefore;  // the tanks' fish before the sale
    bool settled = false;
    bool welcomeShown = false;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    // How long away counts and how often a customer comes meanwhile, by design.
    void ReadDesign(Rules& rules) const override;
    void CheckAgainst(const Economy& block, std::string& out) const override;
    // The save is repaired: the time away is sold from it.
    void AfterRepair() override { Settle(); }
    void StartUp() override;
    void FirstFrame() override;
    void FrameStep() override;

    // Sells the time away out of the stored tanks, before any behaviour restores them; once a
    // launch. Called from the save's repair.
    void Settle();
    // The stamp as it stands now.
    int64_t Now();
    // Back after `seconds` with the game still loaded: the tanks' fish are sold from the scene.
    void SellWhileStopped(int64_t seconds);

    static constexpr int64_t kStampEpoch = 1735689600;  // 2025-01-01 UTC

private:
    Routine LayNotes();
    // The card and the notes at the stash for what `paid` sold.
    void Welcome();
    void Stamp(int64_t at);

    int64_t launchedAt_ = 0;  // the stamp at launch
    // A clock or a stand-in for one: without either (headless runs) the stamp is left as it was,
    // so a save played headless is not taken for one last seen in 2025.
    bool keepsTime_ = false;
    int64_t lastStamp_ = 0;
    float sinceStamp_ = 0;
};

}  // namespace netful
