// Draws one frame of a fixture scene in an offscreen GL context and reads pixels back. Colours are
// checked within a tolerance, not against a stored image.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "backend/GlRenderer.h"
#include "backend/Window.h"
#include "engine/runtime/SceneFixture.h"
#include "platform/Screen.h"
#include "tests/backend/OffscreenGl.h"

using namespace netful;

namespace {

constexpr int kWidth = 180;  // pixels, 9:16 like the game
constexpr int kHeight = 320;
const Color kClear{0.2f, 0.2f, 0.2f, 1};

using netful::testing::KeepLibrariesLoaded;
using netful::testing::Rgb;

class RenderedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // No display is needed: SDL's offscreen driver makes a GL context of its own.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window_ = Window::Open("test", kWidth, kHeight, error);
        if (!window_) GTEST_SKIP() << "no GL context on this machine: " << error;
        KeepLibrariesLoaded();
        renderer_ = GlRenderer::Create(Window::GlFunction, GlRenderer::DefaultFontPaths(), error);
        ASSERT_NE(renderer_, nullptr) << error;
        window_->DrawableSize(width_, height_);
    }

    void Draw(const std::string& fixture) {
        ASSERT_TRUE(fx_.Load(FixturePath(fixture))) << fx_.Error();
        Screen& screen = fx_.GetScene().Service<Screen>();
        screen.width = static_cast<float>(width_);
        screen.height = static_cast<float>(height_);
        fx_.Step();
        renderer_->Draw(fx_.GetScene(), width_, height_, kClear);
        pixels_ = renderer_->ReadPixels(width_, height_);
    }

    // The pixel at a fraction of the frame across and down from its top-left corner.
    Rgb At(float across, float down) const {
        int x = std::min(static_cast<int>(across * width_), width_ - 1);
        int y = std::min(static_cast<int>(down * height_), height_ - 1);
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }

    SceneFixture fx_;
    std::unique_ptr<Window> window_;  // declared first: the renderer goes before its context
    std::unique_ptr<GlRenderer> renderer_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult Looks(Rgb got, bool ok, const char* what) {
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << what << ", got (" << got.r << ", " << got.g << ", " << got.b << ")";
}

}  // namespace

TEST_F(RenderedFrame, ShowsTheOutlinedCubeTheGroundTheInterfaceAndTheClearColour) {
    Draw("render_frame.json");
    const Rgb clear{51, 51, 51};

    // Lit, the cube stays red and the ground green (the ground is seen from above only if its
    // faces wind the right way for culling).
    Rgb cube = At(0.5f, 0.5f);
    EXPECT_TRUE(Looks(cube, cube.r > 100 && cube.g < 30 && cube.b < 30, "red"));
    Rgb ground = At(0.5f, 0.97f);
    EXPECT_TRUE(Looks(ground, ground.g > 100 && ground.r < 30 && ground.b < 30, "green"));

    // The cube's face ends at 0.67 across and 0.40 down; its outline is 40 reference pixels wide.
    EXPECT_TRUE(Looks(At(0.68f, 0.42f), Near(At(0.68f, 0.42f), {255, 255, 255}), "the outline's white"));
    EXPECT_TRUE(Looks(At(0.5f, 0.38f), Near(At(0.5f, 0.38f), {255, 255, 255}), "the outline's white"));

    EXPECT_TRUE(Looks(At(0.02f, 0.01f), Near(At(0.02f, 0.01f), {0, 0, 255}), "the corner image's blue"));
    EXPECT_TRUE(Looks(At(0.3f, 0.05f), Near(At(0.3f, 0.05f), clear), "the clear colour beside the image"));
    EXPECT_TRUE(Looks(At(0.9f, 0.2f), Near(At(0.9f, 0.2f), clear), "the clear colour above the scene"));

    // The bar spans the right 37% of the screen; filled halfway, only its left half shows.
    Rgb filled = At(1 - 0.37f * 0.75f, 0.5f), empty = At(1 - 0.37f * 0.25f, 0.5f);
    EXPECT_TRUE(Looks(filled, Near(filled, {255, 255, 0}), "yellow in the filled half"));
    EXPECT_TRUE(Looks(empty, Near(empty, clear), "the clear colour in the empty half"));

    const RenderStats& stats = renderer_->Stats();
    EXPECT_EQ(stats.meshesDrawn, 2);
    EXPECT_EQ(stats.meshesCulled, 1);  // the cube behind the camera
}

TEST_F(RenderedFrame, DrawsLabelsWithTheBakedFont) {
    if (!renderer_->HasText()) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core)";
    Draw("render_frame.json");
    // The label's box: the left 28% of the screen, 300 of 1920 reference pixels about the middle.
    int white = 0, total = 0;
    for (float down = 0.43f; down < 0.57f; down += 0.01f)
        for (float across = 0.0f; across < 0.27f; across += 0.01f) {
            ++total;
            if (Near(At(across, down), {255, 255, 255}, 30)) ++white;
        }
    EXPECT_GT(white, total / 5) << "a large white W should cover a good part of its box";
    EXPECT_LT(white, total * 4 / 5) << "the glyph's shape, not a filled box";
}
