#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "backend/GlRenderer.h"
#include "backend/Window.h"
#include "engine/core/Printable.h"
#include "engine/core/WholeFile.h"
#include "engine/runtime/Runtime.h"
#include "platform/Screen.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace netful {

namespace {

constexpr int kShotWidth = 540;  // pixels: the portrait window's default
constexpr int kShotHeight = 960;
constexpr double kDrawnBefore = 0.25;  // seconds drawn before the shot, so walkers are caught mid-step
const Color kClear{0.12f, 0.53f, 0.78f, 1};

void Say(const std::string& message) {
    std::fprintf(stderr, "netful: %s\n", Printable(message).c_str());
}

// stb hands the encoded picture over in pieces; it is written once it is whole.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

int RunScreenshot(Runtime& runtime, const std::string& file, double at, const FrameHooks& hooks) {
    // SDL's offscreen driver gives a GL context with no display and no window manager.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    std::unique_ptr<Window> window = Window::Open("Netful", kShotWidth, kShotHeight, error);
    if (!window) {
        Say("--screenshot: no offscreen GL context: " + error);
        return kExitFailed;
    }
    Window::KeepLibrariesLoaded();
    std::unique_ptr<GlRenderer> renderer =
        GlRenderer::Create(Window::GlFunction, GlRenderer::DefaultFontPaths(), error);
    if (!renderer) {
        Say("--screenshot: cannot draw: " + error);
        return kExitFailed;
    }
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    if (Screen* screen = runtime.GetScene().TryService<Screen>()) {
        screen->width = static_cast<float>(width);
        screen->height = static_cast<float>(height);
    }
    auto step = [&] {
        if (hooks.before) hooks.before();
        runtime.Step(Runtime::kFrameTime);
        if (hooks.after) hooks.after(Runtime::kFrameTime);
    };
    // The scene is asked for at every frame: the game may switch to another on the way.
    auto now = [&runtime] { return runtime.GetScene().GetTime().time + 0.5 * Runtime::kFrameTime; };
    while (now() < at - kDrawnBefore) step();
    while (now() < at) {
        step();
        renderer->Draw(runtime.GetScene(), width, height, kClear);
    }
    renderer->Draw(runtime.GetScene(), width, height, kClear);
    std::vector<uint8_t> pixels = renderer->ReadPixels(width, height);
    std::string png;
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, pixels.data(), width * 4)) {
        Say("--screenshot '" + file + "': cannot encode the picture");
        return kExitFailed;
    }
    if (!WriteWholeFile(file, png, error)) {
        Say("--screenshot '" + file + "': cannot write it: " + error);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace netful
