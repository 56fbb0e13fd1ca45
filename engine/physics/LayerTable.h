#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace netful::physics {

// Layer names and which pairs of layers meet. Layer 0 is "Default".
class LayerTable {
public:
    static constexpr int kMaxLayers = 32;

    LayerTable();
    // Empty on success, otherwise what is wrong (the table is then unchanged).
    std::string Set(std::vector<std::string> names,
                    const std::vector<std::pair<std::string, std::string>>& ignored);
    int Find(std::string_view name) const;  // -1 when unknown
    bool Meet(int a, int b) const { return (masks_[static_cast<size_t>(a)] >> b) & 1u; }
    uint32_t Mask(int layer) const { return masks_[static_cast<size_t>(layer)]; }
    int Count() const { return static_cast<int>(names_.size()); }
    const std::vector<std::string>& Names() const { return names_; }
    // Changes whenever the table does, and differs between tables, so a cached index can be
    // checked against it.
    uint32_t Version() const { return version_; }
    std::string List() const;  // "Default, Fish, Zone" for messages

private:
    std::vector<std::string> names_;
    std::vector<uint32_t> masks_;
    uint32_t version_;
};

}  // namespace netful::physics
