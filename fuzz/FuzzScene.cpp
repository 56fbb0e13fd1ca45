// Scene text in; a scene the loader takes must never crash the game. It is played with a saved
// game picked by the input's length (fresh, a tank bought, the land expansion paid with a full
// load): two seconds of a drag that pushes the joystick forward and to the right, every button of
// the scene clicked, and then the player (or the boat, aboard) taken to every trigger zone of the
// scene in turn, a third of a second in each, twice round.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace {

using namespace netful;

constexpr size_t kMostZones = 24;  // keeps an input's run short on scenes with many volumes

template <class T>
std::vector<Handle<T>> AllOf(Scene& scene) {
    std::vector<Handle<T>> found;
    std::vector<SceneObject*> open(scene.Roots().begin(), scene.Roots().end());
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        for (T* t : o->GetComponents<T>()) found.emplace_back(t);
        open.insert(open.end(), o->Children().begin(), o->Children().end());
    }
    return found;
}

void Drag(SceneFixture& fx) {
    Input* input = fx.GetScene().TryService<Input>();
    constexpr int kFrames = 120;
    for (int i = 0; i < kFrames; ++i) {
        if (input) {
            PointerPhase phase = i == 0             ? PointerPhase::Down
                                 : i == kFrames - 1 ? PointerPhase::Up
                                                    : PointerPhase::Move;
            float t = static_cast<float>(i);
            input->Push({phase, 0, {540.0f + 2.0f * t, 600.0f + 5.0f * t}});
        }
        if (i == 30 || i == 90) {
            // A click may destroy or hide other buttons: each is looked at again just before.
            for (auto& b : AllOf<Button>(fx.GetScene()))
                if (b) b->Click();
        }
        fx.Step();
    }
}

void VisitZones(SceneFixture& fx) {
    std::vector<Handle<SceneObject>> zones;
    for (auto& c : AllOf<Collider>(fx.GetScene()))
        if (c && c->isTrigger && zones.size() < kMostZones) zones.push_back(c->Object().Self());
    // Twice round, so that what the first round set off (boarding, say) meets its zones again once
    // their lockouts are over (landing).
    for (int round = 0; round < 2; ++round) {
        for (auto& zone : zones) {
            GameManager* gm = fx.GetScene().Instance<GameManager>();
            if (!zone || !gm) return;
            Handle<SceneObject> mover = gm->inBoat ? gm->boatObject : gm->player;
            if (!mover) return;
            mover->SetPosition(zone->Position());
            fx.Run(1.0 / 3);
        }
        fx.Run(3.0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SceneFixture fx(RegisterGameTypes);
    switch (size % 3) {
        case 1:
            fx.Prefs().SetInt("playerLevelKey", 1);
            fx.Prefs().SetInt("coinAmountKey", 5);
            fx.Prefs().SetInt("playerCurrentItemkey", 2);
            break;
        case 2:
            fx.Prefs().SetInt("playerLevelKey", 2);
            fx.Prefs().SetInt("landExpandStatuskey", 1);
            fx.Prefs().SetInt("playerCurrentItemkey", 20);
            fx.Prefs().SetInt("coinAmountKey", 500);
            break;
        default:
            break;
    }
    if (!fx.LoadText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    Drag(fx);
    VisitZones(fx);
    return 0;
}
