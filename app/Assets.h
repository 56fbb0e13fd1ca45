#pragma once
#include <string>

namespace netful {

// The game's assets folder: beside the binary, one level up, or where the build put them. Empty
// when none of these holds the island scene; `looked` lists the places tried.
std::string FindAssets(std::string& looked);

}  // namespace netful
