#pragma once
// The zones' checks at load.
#include <string>

namespace netful {

class Scene;

// What boarding and landing need of the game manager when the scene has a player who boards: the
// boat and the places around it.
std::string CheckBoardingPlaces(const Scene& scene);
// Every volume tagged as a zone carries that zone's behaviour, so a zone never does nothing
// silently.
std::string CheckZoneBehaviours(const Scene& scene);

}  // namespace netful
