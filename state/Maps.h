#pragma once
// The game's maps, by map id: the scene file of each, beside the first map's.
#include <string>
#include <string_view>

namespace netful {

inline constexpr std::string_view kMapScenes[] = {"island.json", "lagoon.json"};
inline constexpr int kMapCount = static_cast<int>(std::size(kMapScenes));

// The scene file of `map` beside `firstMapScene` (the island's path), or empty for no such map.
inline std::string MapScenePath(const std::string& firstMapScene, int map) {
    if (map < 0 || map >= kMapCount) return {};
    size_t slash = firstMapScene.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : firstMapScene.substr(0, slash + 1);
    return dir + std::string(kMapScenes[map]);
}

}  // namespace netful
