/*
 * Registers this folder's behaviours, along with Seagull and LandExpand, in the type registry,
 * giving each one a string name spelled exactly like its class.
 */
#include "platform/Registry.h"
#include "presentation/SaveWarning.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "presentation/WaterScroll.h"
#include "presentation/WelcomeBack.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterPresentationTypes(TypeRegistry& registry) {
    registry.Add<UIManager>("UIManager");
    registry.Add<WelcomeBack>("WelcomeBack");
    registry.Add<SaveWarning>("SaveWarning");
    registry.Add<SoundManager>("SoundManager");
    registry.Add<WaterScroll>("WaterScroll");
    registry.Add<Seagull>("Seagull");
    registry.Add<LandExpand>("LandExpand");
}

}  // namespace netful
