#include "shop/ShopDisplays.h"

#include "presentation/SoundManager.h"

namespace netful {

void PlayClip(Scene& scene, const std::string& clip) {
    if (SoundManager* sm = scene.Instance<SoundManager>()) sm->PlaySFX(clip);
}

}  // namespace netful
