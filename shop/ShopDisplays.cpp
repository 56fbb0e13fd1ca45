/*
 * Throws a short-lived copy of the money prefab from the player to a pad, for show only: no coins
 * change here.
 */
#include "shop/ShopDisplays.h"

#include "platform/Tween.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kFlourishLife = 0.3f;      // seconds
constexpr float kFlourishAcross = 0.25f;   // seconds to the pad
constexpr float kFlourishHop = 2;          // units
constexpr float kFlourishHopTime = 0.15f;  // seconds per half of the hop

}  // namespace

void MoneyFlourish(GameManager& gm, SceneObject& pad) {
    if (!gm.moneyStackPrefab || !gm.player) return;
    Scene& scene = gm.GetScene();
    SceneObject& prefab = *gm.moneyStackPrefab;
    SceneObject* note = scene.Instantiate(prefab, gm.player->Position(), prefab.Rotation());
    // The 0.3 s life covers the 0.25 s flight and both 0.15 s halves of the hop.
    scene.Destroy(note, kFlourishLife);
    Tweens& tweens = TweensOf(gm);
    Vec3 to = pad.Position();
    tweens.MoveX(*note, to.x, kFlourishAcross);
    // Up 2 units and back down, so the note ends at its starting height, not the pad's.
    tweens.MoveY(*note, note->Position().y + kFlourishHop, kFlourishHopTime).SetLoops(2, LoopType::Yoyo);
    tweens.MoveZ(*note, to.z, kFlourishAcross);
}

}  // namespace netful
