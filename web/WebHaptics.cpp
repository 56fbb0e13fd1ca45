#include "web/WebHaptics.h"

#include <emscripten.h>

namespace netful {

namespace {

// clang-format off
EM_JS(int, netful_can_vibrate, (), {
    return typeof navigator.vibrate === "function" && navigator.maxTouchPoints > 0 ? 1 : 0;
});
EM_JS(void, netful_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (e) { /* a refused buzz is no loss */ }
});
// clang-format on

}  // namespace

bool WebHaptics::CanVibrate() const {
    return netful_can_vibrate() != 0;
}

void WebHaptics::Vibrate(int milliseconds) {
    netful_vibrate(milliseconds);
}

}  // namespace netful
