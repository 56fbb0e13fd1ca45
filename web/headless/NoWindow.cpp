// The wasm build that node runs has no window: it plays headless only.
#include <cstdio>

#include "app/Game.h"
#include "platform/Audio.h"

namespace netful {

int RunWindowed(Runtime&, double, const FrameHooks&) {
    std::fprintf(stderr, "netful: this build has no window; run it with --headless, or open the web page\n");
    return kExitFailed;
}

int RunScreenshot(Runtime&, const std::string&, double, const FrameHooks&) {
    std::fprintf(stderr, "netful: this build draws nothing; take screenshots with the native build\n");
    return kExitFailed;
}

std::unique_ptr<AudioOutput> WindowedAudio() {
    return nullptr;
}

}  // namespace netful
