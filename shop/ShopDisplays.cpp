/*
 * Copies counts that the caller has already changed into the player's labels and signs, and passes
 * clip names to the sound manager. Nothing is cached: each call looks its targets up afresh and
 * leaves the display as it was when one is absent. Change the counts first, then call.
 */
#include "shop/ShopDisplays.h"

#include "platform/UI.h"
#include "player/PlayerMovement.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "state/FishManager.h"
#include "state/GameManager.h"

namespace netful {

void ShowLoadLightened(GameManager& gm) {
    if (UIManager* um = gm.Instance<UIManager>(); um && um->txtPlayerCurrentItemCount)
        um->txtPlayerCurrentItemCount->text = gm.CarriedCountText();
    if (gm.player)
        if (auto* pm = gm.player->GetComponent<PlayerMovement>(); pm && pm->imgMaxLoad)
            pm->imgMaxLoad->SetActive(false);
}

void ShowSlotCount(FishManager& fm, int species) {
    // The range test is against the slots, so a species passed here must have an entry in
    // playerFishCounts too.
    if (species < 0 || species >= static_cast<int>(fm.inventorySlots.size())) return;
    SceneObject* slot = fm.inventorySlots[species].Get();
    if (!slot || slot->ChildCount() < 1) return;
    SceneObject* item = slot->GetChild(0);
    // The count label is the item's second child; with fewer children there is no text to rewrite.
    if (item->ChildCount() < 2) return;
    if (auto* label = item->GetChild(1)->GetComponent<Text>())
        label->text = std::to_string(fm.playerFishCounts[species]);
}

void PlayClip(Scene& scene, const std::string& clip) {
    if (SoundManager* sm = scene.Instance<SoundManager>()) sm->PlaySFX(clip);
}

}  // namespace netful
