#include "shop/MoneyStack.h"

#include <cstddef>

#include "platform/Scene.h"
#include "platform/Tween.h"
#include "shop/CustomerController.h"
#include "shop/CustomerManager.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 3;
constexpr float kColumnStep = 0.5f;  // units along world X
constexpr float kLayerStep = 0.2f;   // units up
constexpr float kRowStep = -0.4f;    // units along world Z
constexpr float kFlyTime = 0.2f;     // seconds from the customer to the slot
constexpr float kNoteGap = 0.1f;     // seconds between notes
constexpr float kReleaseDelay = 1;   // seconds after the last note

}  // namespace

Routine CreateMoneyStack(Handle<GameManager> game, Handle<SceneObject> spawnPos, int count) {
    for (int layer = 0; layer < count; ++layer)
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                if (!spawnPos || !game) co_return;
                GameManager& gm = *game;
                SceneObject* note = gm.GetScene().Instantiate(*gm.moneyStackPrefab, spawnPos->Position(),
                                                              gm.moneyStackPrefab->Rotation());
                Vec3 s = gm.moneyStackStartPos->Position();
                Vec3 slot{s.x + kColumnStep * column, s.y + kLayerStep * layer, s.z + kRowStep * row};
                TweensOf(*note).Move(*note, slot, kFlyTime);
                note->SetParent(gm.moneyStashCollectArea.Get(), true);
                co_await Wait(kNoteGap);
            }
    co_await Wait(kReleaseDelay);
    // A player who stood on the stash while the stack was laid would never see it collected
    // without stepping off and on again: it comes to them, once all its notes have landed.
    if (game && game->player)
        if (auto* pc = game->player->GetComponent<PlayerCollision>(); pc && pc->atStash) pc->CollectNotes();
    // The customer who paid is released by itself, not by the place number it had at the sale:
    // customers leaving meanwhile move the others up.
    if (!spawnPos) co_return;
    if (auto* c = spawnPos->GetComponent<CustomerController>()) c->moveToExit = true;
}

}  // namespace netful
