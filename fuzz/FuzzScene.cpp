// Scene text in, a loaded scene played for a second with a drag across the screen: a scene the
// loader takes must never crash the game.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/runtime/SceneFixture.h"
#include "platform/Input.h"
#include "state/GameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netful::SceneFixture fx(netful::RegisterGameTypes);
    if (!fx.LoadText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    netful::Input* input = fx.GetScene().TryService<netful::Input>();
    constexpr int kFrames = 60;
    for (int i = 0; i < kFrames; ++i) {
        if (input) {
            netful::PointerPhase phase = i == 0             ? netful::PointerPhase::Down
                                         : i == kFrames - 1 ? netful::PointerPhase::Up
                                                            : netful::PointerPhase::Move;
            input->Push(
                {phase, 0, {540.0f + 8.0f * static_cast<float>(i), 1200.0f - 10.0f * static_cast<float>(i)}});
        }
        fx.Step();
    }
    return 0;
}
