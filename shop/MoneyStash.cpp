#include "shop/MoneyStash.h"

#include <vector>

#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kCollectTime = 0.2f;  // seconds for a note to fly to the player
constexpr float kCountUpTime = 0.6f;  // seconds the coin label counts up the collected notes

}  // namespace

void MoneyStash::PlayerEnters(PlayerCollision& pc, Collider&) {
    pc.atStash = true;
    pc.CollectNotes();
}

void MoneyStash::PlayerLeaves(PlayerCollision& pc, Collider&) {
    pc.atStash = false;
}

// The coin label counts up what the notes bring as they reach the player.
void PlayerCollision::CountUpCollected() {
    if (gm->coinsAtStash <= 0) return;
    Handle<GameManager> game(gm);
    Tweens& tweens = TweensOf(*this);
    tweens.Kill(*gm);
    tweens
        .Float(
            *gm, [game] { return game ? static_cast<float>(game->coinsAtStash) : 0.0f; },
            [game](float left) {
                if (!game) return;
                game->coinsAtStash = static_cast<int>(left + 0.5f);
                if (UIManager* um = game->Instance<UIManager>()) um->ShowCoins();
            },
            0, kCountUpTime)
        .SetDelay(kCollectTime)
        .SetEase(Ease::Linear);
}

void PlayerCollision::CollectNotes() {
    if (UIManager* um = Instance<UIManager>()) um->ShowCoins();
    CountUpCollected();
    SceneObject* notes = gm->moneyStashCollectArea.Get();
    if (!notes || gm->player->ChildCount() < 1) return;
    if (notes->ChildCount() > 0)
        Sound(GetScene(), Moment::NotesToPlayer);
    Vec3 to = gm->player->GetChild(0)->Position();
    // Taken out of the stash as they go, so that a second collection in their flight (another
    // stack laid meanwhile) does not send them again; they keep their place in the world.
    std::vector<SceneObject*> going;
    for (int i = 0; i < notes->ChildCount(); ++i) going.push_back(notes->GetChild(i));
    for (SceneObject* note : going) {
        note->SetParent(nullptr, true);
        TweensOf(*this).Move(*note, to, kCollectTime);
        GetScene().Destroy(note, kCollectTime);
    }
}

}  // namespace netful
