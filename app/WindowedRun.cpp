#include <cstdio>

#include "app/Frame.h"
#include "app/Game.h"
#include "backend/GlRenderer.h"
#include "backend/SdlAudioOutput.h"
#include "backend/Window.h"
#include "engine/core/Printable.h"
#include "engine/runtime/Runtime.h"
#include "platform/Input.h"
#include "platform/Screen.h"

namespace netful {

namespace {

constexpr int kWindowWidth = 540;  // pixels: a 9:16 portrait window, like a phone
constexpr int kWindowHeight = 960;

}  // namespace

std::unique_ptr<AudioOutput> WindowedAudio() {
    return std::make_unique<SdlAudioOutput>();
}

int RunWindowed(Runtime& runtime, double seconds, const FrameHooks& hooks) {
    std::string error;
    std::unique_ptr<Window> window = Window::Open("Netful", kWindowWidth, kWindowHeight, error);
    if (!window) {
        std::fprintf(stderr, "netful: cannot open a window: %s; use --headless to run without one\n",
                     Printable(error).c_str());
        return kExitFailed;
    }
    Window::KeepLibrariesLoaded();
    // Declared after the window, so it lets go of its GL objects while the context still exists.
    std::unique_ptr<GlRenderer> renderer =
        GlRenderer::Create(Window::GlFunction, GlRenderer::DefaultFontPaths(), error);
    if (!renderer) {
        std::fprintf(stderr, "netful: cannot draw in the window: %s; use --headless to run without one\n",
                     Printable(error).c_str());
        return kExitFailed;
    }
    // The input and the screen outlive the scenes the game switches between.
    Input* input = runtime.GetScene().TryService<Input>();
    Screen* screen = runtime.GetScene().TryService<Screen>();
    FrameClock clock;
    while (window->PumpEvents(input, screen)) {
        int width = 0, height = 0;
        window->DrawableSize(width, height);
        float dt = clock.Next(window->Seconds());
        if (hooks.before) hooks.before();
        PlayFrame(runtime, *renderer, dt, width, height);
        if (hooks.after) hooks.after(dt);
        window->Present(runtime.GetScene().Pacing());
        if (seconds >= 0 && runtime.GetScene().GetTime().time >= seconds) break;
    }
    return kExitOk;
}

}  // namespace netful
