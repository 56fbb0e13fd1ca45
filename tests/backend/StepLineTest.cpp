// The guidance's step line on the shipped maps, laid out with the game's own font: on every
// phone shape each step reads on one line, on the screen, and clear of the HUD's buttons (and the
// boat station's, which open under it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/FontAtlas.h"
#include "backend/GlRenderer.h"
#include "engine/runtime/SceneFixture.h"
#include "guidance/Guidance.h"
#include "platform/Screen.h"
#include "platform/UI.h"
#include "state/GameTypes.h"

namespace netful {
namespace {


bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class StepLine : public ::testing::TestWithParam<const char*> {};

TEST_P(StepLine, EveryStepFitsOneLineClearOfTheButtonsOnEveryPhone) {
    FontAtlas font;
    std::string error;
    for (const std::string& path : GlRenderer::DefaultFontPaths())
        if (font.Load(path, error)) break;
    if (!font.Loaded()) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core): " << error;

    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.Load(std::string(NETFUL_ASSETS "/scenes/") + GetParam())) << fx.Error();
    fx.Step();
    Guidance* guide = fx.GetScene().Instance<Guidance>();
    ASSERT_NE(guide, nullptr);
    Text* line = fx.Get<Text>("/UI/Game/Step");
    ASSERT_NE(line, nullptr);
    auto* lineRect = line->Object().GetComponent<RectTransform>();
    // The station's panel shows under the line while the boat is in.
    fx.Find("/UI/ShipUpgrade")->SetActive(true);
    std::vector<const SceneObject*> hud;  // what the line must keep clear of
    for (const char* p : {"/UI/Game/BtnSettings", "/UI/Game/BtnCollection", "/UI/Game/LevelBadge",
                          "/UI/Game/CoinBar", "/UI/ShipUpgrade/BtnCross", "/UI/ShipUpgrade/Title"}) {
        const SceneObject* o = fx.Find(p);
        ASSERT_NE(o, nullptr) << p;
        hud.push_back(o);
    }

    // Window pixels of phones from the smallest to the largest, with and without a notch.
    struct Phone {
        float width, height, insetTop;
    } phones[] = {{640, 1136, 40}, {1080, 2400, 0}, {780, 1688, 94}, {1290, 2796, 177}};
    for (const Phone& phone : phones) {
        Screen& screen = fx.GetScene().Service<Screen>();
        screen.FitWindow(phone.width, phone.height);
        screen.insetTop = phone.insetTop;
        for (const std::string& step : guide->stepText) {
            SCOPED_TRACE(std::to_string(static_cast<int>(phone.width)) + "x" +
                         std::to_string(static_cast<int>(phone.height)) + " \"" + step + "\"");
            line->text = step;
            fx.Step();
            line->text = step;  // the guidance may have written its own step over it
            Rect box = lineRect->ScreenRect();
            Rect ink{Vec2(1e9f), Vec2(-1e9f)};
            for (const FontAtlas::Quad& q : font.Layout(step, line->fontSize, box, line->alignment)) {
                ink.min = glm::min(ink.min, q.min);
                ink.max = glm::max(ink.max, q.max);
            }
            ASSERT_LT(ink.min.x, ink.max.x) << "nothing laid out";
            EXPECT_LE(ink.max.y - ink.min.y, font.LineHeight(line->fontSize)) << "it breaks onto two lines";
            Vec2 size = screen.ReferenceSize();
            EXPECT_TRUE(ink.min.x >= 0 && ink.max.x <= size.x && ink.max.y <= size.y) << "off the screen";
            for (const SceneObject* b : hud)
                EXPECT_FALSE(Overlap(ink, b->GetComponent<RectTransform>()->ScreenRect()))
                    << "the line runs under " << b->Path();
        }
    }
}

// The lagoon has steps of its own ("Go fish: save for land").
INSTANTIATE_TEST_SUITE_P(Maps, StepLine, ::testing::Values("island.json", "lagoon.json"));

}  // namespace
}  // namespace netful
