// The purchase pads' wait: a pad pays only once the player has stood on it for a moment, so that
// walking across one takes nothing, and a ring over the player's head fills meanwhile.
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "shop/PlayerCollision.h"

namespace netful {

bool PlayerCollision::StandOnPad(Collider& pad) {
    bool pays = padStand.Step(pad.Object(), Object().Position(), GameTime().fixedDeltaTime, padDwell);
    ShowPadRing();
    return pays;
}

void PlayerCollision::LeavePad(Collider& pad) {
    padStand.Leave(pad.Object());
    ShowPadRing();
}

// Over the player's head, where the player's body cannot hide it: the wait filling, then what is
// still due.
void PlayerCollision::ShowPadRing() {
    if (!padRing) return;
    SceneObject* pad = padStand.Pad();
    padRing->SetActive(pad != nullptr);
    if (!pad) return;
    if (padRing->ChildCount() > 0)
        if (auto* fill = padRing->GetChild(0)->GetComponent<Image>())
            fill->fillAmount = padStand.Fill(padDwell);
    const Text* price = pad->ChildCount() > 1 ? pad->GetChild(1)->GetComponent<Text>() : nullptr;
    if (padRing->ChildCount() > 1)
        if (auto* due = padRing->GetChild(1)->GetComponent<Text>()) due->text = price ? price->text : "";
}

}  // namespace netful
