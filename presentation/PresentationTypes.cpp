#include "platform/Registry.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "state/GameTypes.h"

namespace netful {

void RegisterPresentationTypes(TypeRegistry& registry) {
    registry.Add<UIManager>("UIManager");
    registry.Add<SoundManager>("SoundManager");
}

}  // namespace netful
