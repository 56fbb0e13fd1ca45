/*
 * Keeps the layer names and one 32-bit mask per layer, in which bit b of mask a tells whether
 * layers a and b meet. Set builds and checks everything in locals and moves it into the members at
 * the end, which is why a failed call changes nothing. Each successful Set takes a new version,
 * even when names and pairs are the same as before.
 */
#include "engine/physics/LayerTable.h"

#include <algorithm>

namespace netful::physics {

namespace {
uint32_t NextVersion() {
    static uint32_t counter = 0;
    return ++counter;
}
}  // namespace

// A new table has the one layer, and mask 1 makes it meet itself.
LayerTable::LayerTable() : names_{"Default"}, masks_{1u}, version_(NextVersion()) {}

int LayerTable::Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerTable::Set(std::vector<std::string> names,
                            const std::vector<std::pair<std::string, std::string>>& ignored) {
    // With the partition below, {"Fish", "Default", "Zone"} becomes {"Default", "Fish", "Zone"}; a
    // second "Default" is kept here and caught by the duplicate check.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    // "Default" keeps index 0 wherever the list put it.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n == "Default"; });
    // Must come before the masks are built, as a layer's index is also its bit in a 32-bit mask.
    if (names.size() > static_cast<size_t>(kMaxLayers))
        return "there are " + std::to_string(names.size()) + " layers (with Default); at most " +
               std::to_string(kMaxLayers) + " are possible; merge some layers";
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) return "layer " + std::to_string(i) + " has no name; name it or remove it";
        for (size_t j = 0; j < i; ++j)
            if (names[j] == names[i]) return "layer '" + names[i] + "' is listed twice; list it once";
    }
    // Searches the incoming names; Find would search the old table, which is still in place here.
    auto find = [&](const std::string& n) -> int {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n) return static_cast<int>(i);
        return -1;
    };
    // Shifting a 32-bit value by 32 is undefined, so a full table gets its own case. Three layers
    // give 7.
    const uint32_t all = names.size() == 32 ? 0xffffffffu : (1u << names.size()) - 1u;
    std::vector<uint32_t> masks(names.size(), all);
    for (auto& [a, b] : ignored) {
        int ia = find(a), ib = find(b);
        if (ia < 0 || ib < 0) {
            std::string bad = ia < 0 ? a : b;
            std::string list;
            for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
            return "the ignored pair ('" + a + "', '" + b + "') names '" + bad + "', which is not a layer (" +
                   list + "); add it to the layers or fix the name";
        }
        // Both masks change, so Meet answers the same in either order. With three layers, ignoring
        // 1 and 2 turns mask 1 from 7 into 3 and mask 2 into 5. A pair naming one layer twice
        // stops that layer from meeting itself.
        masks[static_cast<size_t>(ia)] &= ~(1u << ib);
        masks[static_cast<size_t>(ib)] &= ~(1u << ia);
    }
    names_ = std::move(names);
    masks_ = std::move(masks);
    version_ = NextVersion();
    return {};
}

std::string LayerTable::List() const {
    std::string list;
    for (auto& n : names_) list += (list.empty() ? "" : ", ") + n;
    return list;
}

}  // namespace netful::physics
