#pragma once
// The fish the player carries, per species, with how many of them are the rare form. The total
// carried is the sum of the species' counts, always: there is no second number to disagree.
#include <cstddef>
#include <vector>

namespace netful {

class Load {
public:
    Load() = default;
    explicit Load(size_t species) : counts_(species, 0), rare_(species, 0) {}
    // A load as a save or a scene holds it, values unchecked (the invariants say what is wrong);
    // the rare table is fitted to the species'.
    static Load FromCounts(std::vector<int> counts, std::vector<int> rare);

    size_t Species() const { return counts_.size(); }
    int Carried() const;
    int Of(size_t s) const { return s < counts_.size() ? counts_[s] : 0; }
    int RareOf(size_t s) const { return s < rare_.size() ? rare_[s] : 0; }
    const std::vector<int>& Counts() const { return counts_; }
    const std::vector<int>& RareCounts() const { return rare_; }

    // One more fish of species s, of the rare form if `rare`.
    void Add(size_t s, bool rare);
    // One fish of species s leaves: never below 0, and the rare ones never more than the
    // species' count. False when there was none.
    bool Take(size_t s, bool rare);
    // `n` fish of species s that are not rare leave (the delivery boat's take).
    void TakeCommon(size_t s, int n);

    bool operator==(const Load&) const = default;

private:
    std::vector<int> counts_;
    std::vector<int> rare_;
};

}  // namespace netful
