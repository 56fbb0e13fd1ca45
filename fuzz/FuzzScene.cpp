// Scene text in; a scene the loader takes must never crash the game. It is played for two seconds
// with a saved game picked by the input's length (fresh, a tank bought, the land expansion paid
// with a full load), a drag that pushes the joystick forward and to the right, and every button
// of the scene clicked twice on the way.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "state/GameTypes.h"

namespace {

void ClickEveryButton(netful::Scene& scene) {
    std::vector<netful::Handle<netful::Button>> buttons;
    std::vector<netful::SceneObject*> open(scene.Roots().begin(), scene.Roots().end());
    while (!open.empty()) {
        netful::SceneObject* o = open.back();
        open.pop_back();
        for (netful::Button* b : o->GetComponents<netful::Button>()) buttons.emplace_back(b);
        open.insert(open.end(), o->Children().begin(), o->Children().end());
    }
    // A click may destroy or hide other buttons: each is looked at again just before.
    for (auto& b : buttons)
        if (b) b->Click();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netful::SceneFixture fx(netful::RegisterGameTypes);
    switch (size % 3) {
        case 1:
            fx.Prefs().SetInt("playerLevelKey", 1);
            fx.Prefs().SetInt("coinAmountKey", 5);
            break;
        case 2:
            fx.Prefs().SetInt("playerLevelKey", 2);
            fx.Prefs().SetInt("landExpandStatuskey", 1);
            fx.Prefs().SetInt("playerCurrentItemkey", 20);
            break;
        default:
            break;
    }
    if (!fx.LoadText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    netful::Input* input = fx.GetScene().TryService<netful::Input>();
    constexpr int kFrames = 120;
    for (int i = 0; i < kFrames; ++i) {
        if (input) {
            netful::PointerPhase phase = i == 0             ? netful::PointerPhase::Down
                                         : i == kFrames - 1 ? netful::PointerPhase::Up
                                                            : netful::PointerPhase::Move;
            float t = static_cast<float>(i);
            input->Push({phase, 0, {540.0f + 2.0f * t, 600.0f + 5.0f * t}});
        }
        if (i == 30 || i == 90) ClickEveryButton(fx.GetScene());
        fx.Step();
    }
    return 0;
}
