#pragma once
// What boarding and landing need of the game manager, checked at load when the scene has a player
// who boards: the boat and the places around it.
#include <string>

namespace netful {

class Scene;

std::string CheckBoardingPlaces(const Scene& scene);

}  // namespace netful
