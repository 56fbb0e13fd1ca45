// The look, read back from drawn frames: features of the pixels (coverage, colour, shape), never
// stored images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/SceneFixture.h"
#include "platform/Camera.h"
#include "platform/Render.h"
#include "state/GameTypes.h"
#include "tests/backend/OffscreenGl.h"

using namespace netful;
using netful::testing::OffscreenGl;
using netful::testing::Rgb;

namespace {

// Half-open, so width is x1 - x0. Thumbnail divides by both sides, so a box given to it must not
// be empty, and it must lie inside the frame because Pixel does no bounds check.
struct Box {
    int x0, y0, x1, y1;  // pixels, from the top-left, end exclusive
};

// The largest gap in one channel, not the sum: (51, 51, 51) against (80, 51, 40) gives 29.
// Coverage and Mask count a pixel as drawn above 24, so slight shading noise around the background
// does not count.
int Differ(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The share of the box's pixels that are not the background.
double Coverage(const OffscreenGl& gl, Box box, Rgb background) {
    int hit = 0, total = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x, ++total)
            if (Differ(gl.Pixel(x, y), background) > 24) ++hit;
    // An empty box gives 0 instead of dividing by zero.
    return total ? static_cast<double>(hit) / total : 0;
}

// Mean colours of a 6 by 6 grid over the box: a coarse picture of what is drawn there.
std::vector<float> Thumbnail(const OffscreenGl& gl, Box box) {
    const int n = 6;
    std::vector<float> out(n * n * 3, 0);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            // The exclusive end keeps the cell index below n: in a box 37 pixels wide the last
            // offset is 36, and 36 * 6 / 37 is 5. Integer division makes some cells a pixel wider
            // than others.
            int cx = (x - box.x0) * n / (box.x1 - box.x0), cy = (y - box.y0) * n / (box.y1 - box.y0);
            Rgb p = gl.Pixel(x, y);
            float* c = &out[static_cast<size_t>((cy * n + cx) * 3)];
            c[0] += static_cast<float>(p.r);
            c[1] += static_cast<float>(p.g);
            c[2] += static_cast<float>(p.b);
        }
    // The average number of pixels in a cell, not each cell's own count. A 37 by 37 box gives
    // about 38, while its cells hold 36 to 49, so compare only thumbnails of boxes with the same
    // size.
    float per = static_cast<float>((box.x1 - box.x0) * (box.y1 - box.y0)) / (n * n);
    for (float& v : out) v /= per;
    return out;
}

// The largest difference of one part of two thumbnails.
float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    // A maximum rather than a mean, so one clearly different cell is enough to tell two pictures
    // apart. Both vectors must have the same length.
    float d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

// One flag per pixel, row by row from the top. Overlap compares masks index by index, so both must
// come from frames of one size.
std::vector<bool> Mask(const OffscreenGl& gl, Rgb background) {
    std::vector<bool> m(static_cast<size_t>(gl.Width() * gl.Height()));
    for (int y = 0; y < gl.Height(); ++y)
        for (int x = 0; x < gl.Width(); ++x)
            m[static_cast<size_t>(y * gl.Width() + x)] = Differ(gl.Pixel(x, y), background) > 24;
    return m;
}

// Shared pixels over pixels in either mask: 1 for the same outline, 0 for outlines that never
// meet. Masks of 1000 and 900 pixels sharing 800 give 800 / 1100, about 0.73.
double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    // Two empty masks count as identical, so two models that both drew nothing fail a check for a
    // low overlap.
    return either ? static_cast<double>(both) / either : 1;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own context and
// renderer, and a renderer setting changed in one does not reach the next.
class Look : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_.Ok()) GTEST_SKIP() << "no GL context on this machine: " << gl_.Error();
    }
    // Records the failure and returns false instead of using an ASSERT, which needs a function
    // returning void. Lambdas that return a number can then leave early, and the test still fails
    // whatever value they hand back.
    bool Load(SceneFixture& fx, const std::string& json) {
        if (!fx.LoadText(json)) {
            ADD_FAILURE() << fx.Error();
            return false;
        }
        return true;
    }
    // The game's 9:16 shape at a sixth of its 1080 by 1920 reference size, so 6 reference pixels
    // make one pixel here.
    OffscreenGl gl_{180, 320};
};

const Color kClear{0.2f, 0.2f, 0.2f, 1};
// kClear in bytes: 0.2 * 255 is 51. Change both together, or Coverage and Mask will take the
// background for something drawn.
const Rgb kClearRgb{51, 51, 51};

// The placement is pasted in as raw JSON members between two commas, so it must hold at least one
// member and no comma at either end.
std::string Object(const std::string& name, const std::string& mesh, const std::string& placement,
                   const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", )" + placement +
           R"(, "components": [{"type": "MeshRenderer", "fields": {"mesh": ")" + mesh + R"("}})" + extra +
           "]}";
}

}  // namespace

TEST_F(Look, EveryHudIconIsDrawnAndUnlikeTheOthers) {
    const std::vector<std::string> icons = {
        "LevelBadge", "Coin",     "Gear",  "Book",  "ArrowLeft", "ArrowRight", "Cross",   "Hand",
        "MaxLoad",    "Banknote", "Fish1", "Fish2", "Fish3",     "Fish4",      "BarFill", "Panel"};
    // Four to a row, in cells of 270 reference pixels (45 pixels at this size), as small as the
    // HUD draws them on a phone.
    std::string json =
        R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)";
    for (size_t i = 0; i < icons.size(); ++i) {
        int col = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
        // Anchored to the top-left corner with y pointing up, hence the negative row offsets. Icon
        // 5 is in column 1, row 1, so its centre is at (405, -405).
        json +=
            std::string(i ? "," : "") + R"({"name": "I)" + std::to_string(i) +
            R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [)" +
            std::to_string(135 + 270 * col) + ", " + std::to_string(-135 - 270 * row) +
            R"(], "sizeDelta": [220, 220]}}, {"type": "Image", "fields": {"sprite": ")" + icons[i] +
            R"("}}]})";
    }
    json += "]}]}";
    SceneFixture fx;
    ASSERT_TRUE(Load(fx, json));
    fx.Step();
    gl_.Draw(fx.GetScene(), kClear);

    std::vector<std::vector<float>> thumbs;
    for (size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(icons[i]);
        int col = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
        // The 45-pixel cell less 4 pixels on each side leaves 37, just about the 220 / 6 = 36.7
        // pixels that the icon spans.
        Box cell{col * 45 + 4, row * 45 + 4, col * 45 + 41, row * 45 + 41};
        EXPECT_GT(Coverage(gl_, cell, kClearRgb), 0.25) << "the icon is drawn";
        thumbs.push_back(Thumbnail(gl_, cell));
    }
    // Each pair once, 120 for the sixteen icons. A pair passes when some cell differs by more than
    // 40 of 255 in one channel.
    for (size_t i = 0; i < icons.size(); ++i)
        for (size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_GT(Distance(thumbs[i], thumbs[j]), 40.0f) << icons[i] << " looks like " << icons[j];
}

TEST_F(Look, ModelsHaveTheirOwnSilhouettes) {
    // Each model scaled to about the same size, seen from the side and a little above. Boxes by
    // design (tanks, notes, pads) are left out: their look is in their colours.
    const std::vector<std::string> meshes = {
        "Cube",    "Player", "Customer", "BoatSmall", "BoatLarge", "NetSmall", "Fish1",
        "Fish2",   "Fish3",  "Fish4",    "Trolley",   "Counter",   "Palm",     "Rock",
        "Seagull", "Dock",   "Fish9",    "Fish10",    "Fish11",    "Fish12",   "Coral"};
    RenderAssets assets;
    std::vector<std::vector<bool>> masks;
    for (const std::string& mesh : meshes) {
        SCOPED_TRACE(mesh);
        Bounds b = assets.MeshBounds(mesh);
        float size = 2 * std::max({b.extents.x, b.extents.y, b.extents.z});
        // Extents are half sizes, so size is the longest full side. A longest extent of 0.5 gives
        // size 1 and scale 2.4.
        float scale = 2.4f / size;
        // Moves the model against its bounds' centre so that it sits in the middle of the view: a
        // centre 0.5 up at scale 2.4 puts the object at y = -1.2. The turn about Y leaves that
        // height alone.
        std::string at = "[" + std::to_string(-b.center.x * scale) + ", " +
                         std::to_string(-b.center.y * scale) + ", " + std::to_string(-b.center.z * scale) +
                         "]";
        SceneFixture fx;
        // From 1.5 up and 5 back, the origin is atan(1.5 / 5), about 16.7 degrees down, so the
        // 17-degree tilt looks straight at the model.
        ASSERT_TRUE(Load(
            fx,
            R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 1.5, -5], "rotation": [17, 0, 0],
                                 "components": [{"type": "Camera", "fields": {"fieldOfView": 45}}]},
                                )" +
                Object("M", mesh,
                       R"("position": )" + at + R"(, "rotation": [0, 60, 0], "scale": )" +
                           std::to_string(scale)) +
                "]}"));
        fx.Step();
        gl_.Draw(fx.GetScene(), kClear);
        masks.push_back(Mask(gl_, kClearRgb));
        int shown = 0;
        for (bool m : masks.back()) shown += m;
        // Needed beside the pair check below: an empty mask has no overlap with a drawn one, so a
        // missing model would pass there as a unique outline.
        EXPECT_GT(shown, 400) << "the model is drawn";
    }
    for (size_t i = 0; i < meshes.size(); ++i)
        for (size_t j = i + 1; j < meshes.size(); ++j)
            EXPECT_LT(Overlap(masks[i], masks[j]), 0.85) << meshes[i] << " has the outline of " << meshes[j];
}

// A map lights itself with a SceneLight; one left at its defaults lights as a scene with none.
TEST_F(Look, ASceneLightLightsTheSceneAndItsDefaultsAreTheIslands) {
    // The light is pasted after the block's object, so it is either empty or starts with its own
    // comma.
    auto draw = [&](const std::string& light) {
        SceneFixture fx;
        std::string json =
            R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 3, -5], "rotation": [30, 0, 0],
                                 "components": [{"type": "Camera", "fields": {"fieldOfView": 45}}]},
                                )" +
            Object("Block", "Cube", R"("position": [0, 0, 0], "scale": 2)") + light + "]}";
        EXPECT_TRUE(Load(fx, json));
        fx.Step();
        gl_.Draw(fx.GetScene(), kClear);
        return Thumbnail(gl_, {0, 0, gl_.Width(), gl_.Height()});
    };
    std::vector<float> none = draw(""),
                       island = draw(R"(, {"name": "Light", "components": [{"type": "SceneLight"}]})"),
                       red = draw(R"(, {"name": "Light", "components": [{"type": "SceneLight", "fields": {
                                         "sun": [1, 0, 0, 1], "sunStrength": 1, "sky": [1, 0, 0, 1], "ground": [1, 0, 0, 1]}}]})");
    // Exact equality is fair here: the sums are whole numbers small enough for a float to hold
    // exactly, so equal frames give equal thumbnails.
    EXPECT_EQ(Distance(none, island), 0);
    // The white block's middle, lit red: red stays, green and blue go.
    size_t middle = (3 * 6 + 3) * 3;
    // Cell 21 is column 3, row 3, which starts at the frame's centre. Its red is at index 63, with
    // green and blue in the next two.
    EXPECT_GT(red[middle], none[middle] - 30);
    EXPECT_LT(red[middle + 1], none[middle + 1] / 2);
    EXPECT_LT(red[middle + 2], none[middle + 2] / 2);
}

TEST_F(Look, TheWaterOffsetMovesTheWatersPixels) {
    auto scene = [](const std::string& speeds) {
        return R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 12, 0], "rotation": [90, 0, 0],
                   "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
                  {"name": "Sea", "scale": 4, "components": [
                    {"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "Water", "color": [0.16, 0.6, 0.86]}},
                    {"type": "WaterScroll", "fields": {)" +
               speeds + "}}]}]}";
    };
    // Gives the share of pixels that changed between two frames of one scene. The -1 for a failed
    // load would pass the still-water check, but Load has already failed the test.
    auto changed = [&](const std::string& speeds) {
        SceneFixture fx(RegisterGameTypes);
        if (!Load(fx, scene(speeds))) return -1.0;
        fx.Step();
        gl_.Draw(fx.GetScene(), kClear);
        // A copy, because the next Draw replaces the pixels held by gl_.
        std::vector<uint8_t> before = gl_.Pixels();
        fx.Run(2.0);
        gl_.Draw(fx.GetScene(), kClear);
        int moved = 0, total = 0;
        // Steps over RGBA pixels and compares only the colour channels. The break counts a pixel
        // once however many of its channels moved.
        for (size_t i = 0; i < before.size(); i += 4, ++total)
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(before[i + k] - gl_.Pixels()[i + k]) > 6) {
                    ++moved;
                    break;
                }
        return static_cast<double>(moved) / total;
    };
    EXPECT_GT(
        changed(R"("scrollSpeed": 0.1, "scrollSpeedY": 0.05, "scrollSpeed2": -0.07, "scrollSpeedY2": 0.08)"),
        0.3);
    EXPECT_LT(changed(R"("scrollSpeed": 0, "scrollSpeedY": 0, "scrollSpeed2": 0, "scrollSpeedY2": 0)"), 0.01)
        << "still water stays still: what moved was the offset";
}

TEST_F(Look, ASeeThroughTankShowsItsFish) {
    auto tank = [](bool withFish) {
        std::string fish =
            withFish
                ? "," + Object("Fish", "Fish1",
                               R"("position": [0, 0.9, 0], "rotation": [0, 90, 0], "scale": [0.6, 0.5, 1.1])")
                : "";
        return R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 2.5, -4], "rotation": [22, 0, 0],
                   "components": [{"type": "Camera", "fields": {"fieldOfView": 40}}]},
                  )" +
               Object("Tank", "Tank", R"("position": [0, 0.8, 0], "scale": [2, 1.6, 2])") + "," +
               Object("Water", "TankWater", R"("position": [0, 0.75, 0], "scale": [1.9, 1.3, 1.9])") + fish +
               "]}";
    };
    // Warmth is red minus blue, averaged over the 36 cells of a box in the middle of the frame.
    // Grey gives 0 and a blue tint goes below it.
    auto orange = [&](bool withFish) {
        SceneFixture fx;
        if (!Load(fx, tank(withFish))) return 0.0f;
        fx.Step();
        gl_.Draw(fx.GetScene(), kClear);
        std::vector<float> t = Thumbnail(gl_, {60, 130, 120, 190});
        float warm = 0;
        for (size_t i = 0; i < t.size(); i += 3) warm += t[i] - t[i + 2];
        return warm / static_cast<float>(t.size() / 3);
    };
    float empty = orange(false), full = orange(true);
    // Comparing with the same tank without a fish takes out the tint of the glass and water.
    EXPECT_GT(full - empty, 40) << "the orange fish shows through the glass and the water";
}

TEST_F(Look, ManyCopiesOfOneMeshAreOneCallAndLookTheSameAsOneCallEach) {
    std::string json =
        R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 30, -2], "rotation": [85, 0, 0],
                           "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]})";
    // Twenty fish to a row in fifteen rows; i / 20 is a whole-number division, so z goes from -9
    // to 14 * 1.3 - 9 = 9.2. Species and turn vary from one fish to the next, so batches must
    // gather copies that are not neighbours.
    for (int i = 0; i < 300; ++i)
        json += "," + Object("F" + std::to_string(i), "Fish" + std::to_string(i % 4 + 1),
                             R"("position": [)" + std::to_string(i % 20 - 10) + ", 0, " +
                                 std::to_string(i / 20 * 1.3f - 9) + R"(], "rotation": [0, )" +
                                 std::to_string(i * 37 % 360) + ", 0]");
    json += "]}";
    SceneFixture fx;
    ASSERT_TRUE(Load(fx, json));
    fx.Step();
    gl_.Draw(fx.GetScene(), kClear);
    // Stats and pixels are copied because the second draw replaces both. The scene is not stepped
    // in between, so only the way of drawing differs.
    const RenderStats instanced = gl_.Renderer().Stats();
    std::vector<uint8_t> pixels = gl_.Pixels();
    EXPECT_EQ(instanced.meshesDrawn, 300);
    // Four species with four tail poses each: at most sixteen calls for the fish.
    EXPECT_LE(instanced.batches, 16);
    EXPECT_LE(instanced.drawCalls, 20);

    gl_.Renderer().SetInstancing(false);
    gl_.Draw(fx.GetScene(), kClear);
    gl_.Renderer().SetInstancing(true);
    EXPECT_GE(gl_.Renderer().Stats().drawCalls, 300);
    // A plain comparison, so a failure does not print both buffers of 230,400 bytes.
    EXPECT_TRUE(pixels == gl_.Pixels()) << "both ways draw the same picture";
}

TEST(Letterbox, ALandscapeWindowShowsThePortraitGameBetweenBarsAndTouchesMapIntoIt) {
    Screen screen;
    // The game's column is 900 * 9 / 16 = 506.25 wide, and half of the remaining 1093.75 is the
    // left bar, 546.875. This part needs no GL, so it runs before the skip.
    screen.FitWindow(1600, 900);
    EXPECT_NEAR(screen.width, 506.25f, 0.01f);
    EXPECT_NEAR(screen.left, 546.875f, 0.01f);
    Vec2 middle = screen.WindowToReference({800, 450});
    EXPECT_NEAR(middle.x, 540, 0.5f);
    EXPECT_NEAR(middle.y, 960, 0.5f);
    // (100 - 546.875) * 1080 / 506.25 is about -953, well left of the game's edge at 0.
    EXPECT_LT(screen.WindowToReference({100, 450}).x, 0) << "a touch on the bar is off the game";

    OffscreenGl gl(320, 180);
    if (!gl.Ok()) GTEST_SKIP() << "no GL context on this machine: " << gl.Error();
    SceneFixture fx;
    ASSERT_TRUE(fx.LoadText(
        R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                                     {"type": "Image", "fields": {"color": [1, 1, 0]}}]}]}]})"))
        << fx.Error();
    fx.Step();
    // Must stay fitted until the draw. OffscreenGl::Draw would set the screen to the full frame
    // and lose the bars, so the renderer is called directly, and the pixels are read from it too.
    fx.GetScene().Service<Screen>().FitWindow(static_cast<float>(gl.Width()),
                                              static_cast<float>(gl.Height()));
    Scene& scene = fx.GetScene();
    gl.Renderer().Draw(scene, gl.Width(), gl.Height(), {0.2f, 0.2f, 0.2f, 1});
    std::vector<uint8_t> px = gl.Renderer().ReadPixels(gl.Width(), gl.Height());
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * gl.Width() + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    Rgb centre = at(160, 90), bar = at(10, 90), otherBar = at(310, 90);
    EXPECT_TRUE(centre.r > 200 && centre.g > 200 && centre.b < 60)
        << "the game's full-screen yellow fills the column";
    EXPECT_TRUE(bar.r < 60 && bar.g < 80) << "a dark bar on the left";
    EXPECT_TRUE(otherBar.r < 60 && otherBar.g < 80) << "and on the right";
    // The column is 9:16 of the height: about 101 pixels wide here.
    EXPECT_TRUE(at(112, 90).r > 200 && at(207, 90).r > 200);
    // The column runs from about 109.4 to 210.6, so 112 and 207 fall just inside it and 106 and
    // 214 just outside. A column a few pixels too wide, too narrow or off centre fails.
    EXPECT_TRUE(at(106, 90).r < 60 && at(214, 90).r < 60);
}

TEST_F(Look, CharactersStandOnASoftShadow) {
    // The ground just in front of the feet, on the camera's side, where the body hides nothing.
    auto ground = [&](const std::string& who) {
        SceneFixture fx;
        if (!Load(
                fx,
                R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 6, -2], "rotation": [70, 0, 0],
                     "components": [{"type": "Camera", "fields": {"fieldOfView": 40}}]},
                    {"name": "Floor", "scale": [20, 1, 20], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Land", "color": [0.95, 0.82, 0.55]}}]})" +
                    who + "]}"))
            return 0;
        fx.Step();
        gl_.Draw(fx.GetScene(), kClear);
        Camera* cam = MainCamera(fx.GetScene());
        // The point is projected through the scene's own camera, so the sample follows the ground
        // if the camera is moved.
        Vec3 v = cam->WorldToViewport({0, 0, -0.52f},
                                      static_cast<float>(gl_.Width()) / static_cast<float>(gl_.Height()));
        // The viewport measures y from the bottom and At from the top, hence the flip: 0.4 up is
        // 0.6 down.
        Rgb p = gl_.At(v.x, 1 - v.y);
        return p.r + p.g + p.b;
    };
    int bare = ground("");
    for (const char* mesh : {"Player", "Customer"}) {
        SCOPED_TRACE(mesh);
        // Both values are sums of three channels, so 30 is about 10 levels in each. If both loads
        // failed, 0 < -30 would not hold either.
        EXPECT_LT(ground("," + Object("Who", mesh, R"("position": [0, 0, 0])")), bare - 30)
            << "a shadow darkens the ground at its feet";
    }
}
