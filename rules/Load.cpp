/*
 * Changes the two per-species tables together, so that a fish leaving keeps the rare count within
 * the species' count. Both tables have one length, so checking s against counts_ covers rare_ too.
 */
#include "rules/Load.h"

#include <algorithm>
#include <numeric>

#include "platform/SaturatingInt.h"

namespace netful {

Load Load::FromCounts(std::vector<int> counts, std::vector<int> rare) {
    Load load;
    // Rare entries past the species are dropped and lacking ones become 0.
    rare.resize(counts.size(), 0);
    load.counts_ = std::move(counts);
    load.rare_ = std::move(rare);
    return load;
}

int Load::Carried() const {
    // The 0LL makes the sum run in long long; a plain 0 would sum in int and could overflow before
    // the clamp.
    long long sum = std::accumulate(counts_.begin(), counts_.end(), 0LL);
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void Load::Add(size_t s, bool rare) {
    if (s >= counts_.size()) return;
    counts_[s] = SaturatingAdd(counts_[s], 1);
    if (rare) rare_[s] = SaturatingAdd(rare_[s], 1);
}

bool Load::Take(size_t s, bool rare) {
    if (s >= counts_.size() || counts_[s] < 1) return false;
    counts_[s] -= 1;
    if (rare) rare_[s] = std::max(0, rare_[s] - 1);
    // Needed when a common fish is asked for and only rare ones are held: 3 fish with 3 rare
    // become 2 and 2.
    rare_[s] = std::min(rare_[s], counts_[s]);
    return true;
}

void Load::TakeCommon(size_t s, int n) {
    if (s >= counts_.size() || n <= 0) return;
    counts_[s] = std::max(0, counts_[s] - n);
    rare_[s] = std::min(rare_[s], counts_[s]);
}

}  // namespace netful
