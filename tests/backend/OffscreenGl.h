#pragma once
// An offscreen GL context and renderer for tests that draw a scene and read its pixels back.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/GlRenderer.h"
#include "backend/Window.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace netful::testing {

inline void KeepLibrariesLoaded() {
    Window::KeepLibrariesLoaded();
}

struct Rgb {
    int r, g, b;
};

class OffscreenGl {
public:
    // Empty Error() when it worked; no display is needed (SDL's offscreen driver).
    OffscreenGl(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = Window::Open("test", width, height, error_);
        if (!window_) return;
        KeepLibrariesLoaded();
        renderer_ = GlRenderer::Create(Window::GlFunction, GlRenderer::DefaultFontPaths(), error_);
        window_->DrawableSize(width_, height_);
    }
    bool Ok() const { return renderer_ != nullptr; }
    const std::string& Error() const { return error_; }
    GlRenderer& Renderer() { return *renderer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws the scene at the context's size and keeps the pixels.
    void Draw(Scene& scene, Color clear = {0.2f, 0.2f, 0.2f, 1}) {
        Screen& screen = scene.Service<Screen>();
        screen.width = static_cast<float>(width_);
        screen.height = static_cast<float>(height_);
        renderer_->Draw(scene, width_, height_, clear);
        pixels_ = renderer_->ReadPixels(width_, height_);
    }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    Rgb Pixel(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel at a fraction of the frame across and down from its top-left corner.
    Rgb At(float across, float down) const {
        int x = std::min(static_cast<int>(across * width_), width_ - 1);
        int y = std::min(static_cast<int>(down * height_), height_ - 1);
        return Pixel(x, y);
    }

private:
    std::unique_ptr<Window> window_;  // declared first: the renderer goes before its context
    std::unique_ptr<GlRenderer> renderer_;
    std::string error_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace netful::testing
