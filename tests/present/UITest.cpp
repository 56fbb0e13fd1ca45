/*
 * Checks how anchored rectangles land on the screen and which button a press reaches. The fixture
 * has a full-screen panel with two corner buttons and, drawn over it, a centred window with a
 * third. Coordinates are reference pixels, 1080 by 1920 unless a test resizes the screen, with y
 * growing upwards. Some tests ask for the button at a point, straight after an edit and with no
 * frame between; others push pointer events, step frames and read the names that the listeners
 * recorded.
 */
#include "PresentFixture.h"

namespace netful::testing {

namespace {

class Hud : public PresentScene {
protected:
    Hud() {
        canvas = MakeCanvas();
        panelGame =
            MakeRect("panelGame", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->Object().Self();
        btnSettings = MakeButton("btnSettings", panelGame.Get(), {1, 1}, {1, 1}, {-20, -20}, {200, 100});
        btnCollection = MakeButton("btnCollection", panelGame.Get(), {0, 0}, {0, 0}, {40, 40}, {300, 120});
        panelSettings =
            MakeRect("panelSettings", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600})
                ->Object()
                .Self();
        btnCross = MakeButton("btnCross", panelSettings.Get(), {0, 0}, {0, 0}, {10, 10}, {100, 50});
    }
    // A button whose pivot sits at its anchor's corner (top-right anchors get a top-right pivot).
    Button* MakeButton(const char* name, SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
        RectTransform* rt = MakeRect(name, parent, amin, amax, amin, pos, size);
        rt->Object().AddComponent<Image>();
        auto* b = rt->Object().AddComponent<Button>();
        // Only the pointer to the name is captured, so the name must outlive the button, as the
        // string literals passed here do.
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    Button* Hit(float x, float y) { return HitTestButton(scene, {x, y}); }
    // Press and release fall in separate frames, so the press has been handled before the release
    // arrives.
    void Tap(Vec2 down, Vec2 up) {
        input().Push({PointerPhase::Down, 0, down});
        Frames(1);
        input().Push({PointerPhase::Up, 0, up});
        Frames(1);
    }

    SceneObject* canvas;
    Handle<SceneObject> panelGame, panelSettings;
    Button *btnSettings, *btnCollection, *btnCross;
    std::vector<std::string> clicks;
};

}  // namespace

TEST_F(Hud, AnchorsPlaceButtonsAgainstTheScreenEdges) {
    LayoutInterface(scene);
    Rect r = btnSettings->Object().GetComponent<RectTransform>()->ScreenRect();
    // Anchor and pivot are both the top-right corner (1080, 1920). The offset (-20, -20) puts the
    // maximum at (1060, 1900), and taking off the size of 200 by 100 gives this minimum.
    EXPECT_EQ(r.min, Vec2(860, 1800));
    EXPECT_EQ(r.max, Vec2(1060, 1900));
    // btnCollection spans (40, 40) to (340, 160), so x 339 hits and 341 misses. The window's
    // lower-left corner is (540 - 300, 960 - 300) = (240, 660), so btnCross spans (250, 670) to
    // (350, 720). The point (540, 960) is inside the window but on no button.
    struct Case {
        Vec2 point;
        Button* hit;
    } cases[] = {
        {{950, 1850}, btnSettings},  {{1070, 1850}, nullptr}, {{41, 41}, btnCollection},
        {{339, 159}, btnCollection}, {{341, 100}, nullptr},   {{300, 695}, btnCross},
        {{540, 960}, nullptr},       {{-5, 1850}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(Hit(c.point.x, c.point.y), c.hit) << c.point.x << ", " << c.point.y;
}

TEST_F(Hud, ATallerScreenKeepsTopAnchoredButtonsAtTheTop) {
    Screen& screen = scene.Service<Screen>();
    screen.width = 1080;
    screen.height = 2340;
    // The screen is 420 taller, so the button now spans y 2220 to 2320 and its old place is empty.
    // The centre rises by half of that, the 210 added below.
    EXPECT_EQ(Hit(950, 1850), nullptr);
    EXPECT_EQ(Hit(950, 2270), btnSettings);
    EXPECT_EQ(Hit(300, 695 + 210), btnCross) << "centred panels move with the centre";
}

// A notch and a home bar: the safe-area panel's buttons move in by the insets (window pixels at
// half the reference scale here), a plain full-screen panel's stay at the edges.
TEST_F(Hud, ASafeAreaPanelKeepsItsButtonsClearOfTheNotchAndTheHomeBar) {
    Screen& screen = scene.Service<Screen>();
    screen.FitWindow(540, 960);
    // One window pixel is 1080 / 540 = 2 reference pixels, hence the doubled insets: the top inset
    // of 44 lowers the settings button's upper edge from 1900 to 1812.
    struct Case {
        bool safeArea;
        Vec2 settingsMax, collectionMin;
    } cases[] = {
        {false, {1060, 1900}, {40, 40}},
        {true, {1060 - 2 * 6, 1900 - 2 * 44}, {40 + 2 * 10, 40 + 2 * 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.safeArea);
        panelGame->GetComponent<RectTransform>()->safeArea = c.safeArea;
        screen.insetTop = 44;
        screen.insetRight = 6;
        screen.insetBottom = 17;
        screen.insetLeft = 10;
        LayoutInterface(scene);
        EXPECT_EQ(btnSettings->Object().GetComponent<RectTransform>()->ScreenRect().max, c.settingsMax);
        EXPECT_EQ(btnCollection->Object().GetComponent<RectTransform>()->ScreenRect().min, c.collectionMin);
        EXPECT_EQ(btnCross->Object().GetComponent<RectTransform>()->ScreenRect().min, Vec2(250, 670))
            << "a centred window does not move";
    }
    // In a landscape window's column the bars beside it already keep the sides clear.
    screen.FitWindow(1920, 960);
    // The panel still has safeArea set from the loop's last case, so an unchanged right edge of
    // 1060 shows that these side insets added nothing.
    screen.insetLeft = screen.insetRight = 40;
    LayoutInterface(scene);
    EXPECT_EQ(btnSettings->Object().GetComponent<RectTransform>()->ScreenRect().max.x, 1060);
}

// Each state is undone before the next is tried, so every miss has a single cause.
TEST_F(Hud, HiddenPanelsAndUnclickableButtonsTakeNoPress) {
    panelSettings->SetActive(false);
    EXPECT_EQ(Hit(300, 695), nullptr);
    panelSettings->SetActive(true);
    btnCross->interactable = false;
    EXPECT_EQ(Hit(300, 695), nullptr);
    btnCross->interactable = true;
    btnCross->enabled = false;
    EXPECT_EQ(Hit(300, 695), nullptr) << "its image still catches the press";
}

TEST_F(Hud, TheTopmostElementTakesThePress) {
    // Later siblings are drawn over earlier ones; an image over a button catches its presses,
    // unless it lets them through; a label inside a button counts as the button.
    RectTransform* cover = MakeRect("cover", panelGame.Get(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {150, 150});
    // The cover spans (930, 1770) to (1080, 1920) and is a later sibling of btnSettings. It hides
    // the button at x 1000 but leaves it free at x 900.
    Image* img = cover->Object().AddComponent<Image>();
    EXPECT_EQ(Hit(1000, 1850), nullptr);
    EXPECT_EQ(Hit(900, 1850), btnSettings);
    img->raycastTarget = false;
    EXPECT_EQ(Hit(1000, 1850), btnSettings);

    RectTransform* label =
        MakeRect("label", &btnSettings->Object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The label fills the button and catches presses itself, so the hit has to be passed up to the
    // button that holds it.
    label->Object().AddComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(Hit(1000, 1850), btnSettings);

    SceneObject* overlay = MakeCanvas("Overlay");
    // Sort order decides between canvases: at 5 the full-screen image takes the press, and at -1
    // it lies beneath the HUD, whose order is left at its default.
    overlay->GetComponent<Canvas>()->sortOrder = 5;
    MakeRect("blocker", overlay, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
        ->Object()
        .AddComponent<Image>();
    EXPECT_EQ(Hit(1000, 1850), nullptr) << "a canvas sorted higher lies over the HUD";
    overlay->GetComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(Hit(1000, 1850), btnSettings);
}

TEST_F(Hud, MovingTheTransformMovesTheRectangle) {
    // A position tween writes the world position, in reference pixels on a screen canvas.
    Frames(1);
    // The button's pivot is its lower-left corner, so the position becomes the rectangle's
    // minimum. Measured from the window's corner at (240, 660), that is the anchoredPosition (300,
    // 300) expected below.
    btnCross->Object().SetPosition({540, 960, 0});
    Frames(1);
    auto* rt = btnCross->Object().GetComponent<RectTransform>();
    EXPECT_EQ(rt->ScreenRect().min, Vec2(540, 960));
    EXPECT_EQ(rt->anchoredPosition, Vec2(300, 300));
    // The link works the other way too: (240 + 20, 660 + 20) gives the minimum (260, 680).
    rt->anchoredPosition = {20, 20};
    Frames(1);
    EXPECT_EQ(rt->ScreenRect().min, Vec2(260, 680));
}

TEST_F(Hud, ClonesKeepThePositionTheyAreMadeAt) {
    Frames(1);
    SceneObject* popup = scene.CreateTemplate("popup");
    auto* rt = popup->AddComponent<RectTransform>();
    rt->anchoredPosition = {100, 0};
    rt->sizeDelta = {50, 50};
    // The position given here wins over the template's anchoredPosition. The plain clone below
    // keeps the template's offset of 100 from the panel's centre: 540 + 100 = 640.
    SceneObject* atPlace = scene.Instantiate(*popup, {700, 500, 0}, Quat(1, 0, 0, 0), panelGame.Get());
    SceneObject* plain = scene.Instantiate(*popup, panelGame.Get());
    Frames(1);
    EXPECT_EQ(atPlace->GetComponent<RectTransform>()->ScreenRect().Center(), Vec2(700, 500));
    EXPECT_EQ(plain->GetComponent<RectTransform>()->ScreenRect().Center(), Vec2(640, 960));
}

TEST_F(Hud, APressReleasedOverTheSameButtonClicksIt) {
    Tap({950, 1850}, {960, 1860});
    EXPECT_EQ(clicks, std::vector<std::string>{"btnSettings"});
    // The point (540, 960) is on no button, so this tap leaves the button before release and the
    // next one only ends on it. Neither adds a click.
    Tap({950, 1850}, {540, 960});
    Tap({540, 960}, {950, 1850});
    EXPECT_EQ(clicks.size(), 1u) << "a press must start and end on the button";
}

TEST_F(Hud, ListenersMayHidePanelsDuringTheClick) {
    btnCross->AddListener([this] { panelSettings->SetActive(false); });
    Tap({300, 695}, {300, 695});
    EXPECT_FALSE(panelSettings->ActiveSelf());
    // The first tap's listener has hidden the window, so a second tap at the same point finds no
    // button and records no second name.
    Tap({300, 695}, {300, 695});
    EXPECT_EQ(clicks, std::vector<std::string>{"btnCross"});
}

}  // namespace netful::testing
