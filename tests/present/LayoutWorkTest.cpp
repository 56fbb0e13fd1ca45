// The interface is laid out only when something layout reads changed, and then on that frame.
#include <functional>

#include <gtest/gtest.h>

#include "PresentFixture.h"
#include "engine/present/PresentSystem.h"
#include "platform/Presentation.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace netful::testing {

namespace {

// A screen canvas with a full-screen panel holding a corner button, and a centred window holding
// a labelled box at its bottom-left; laid out and settled.
struct Hud {
    Hud() {
        InstallPresentation(scene, std::make_unique<RecordingAudioOutput>());
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        panel = Rect("panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        corner = Rect("corner", &panel->Object(), {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
        window = Rect("window", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
        inWindow = Rect("inWindow", &window->Object(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50});
        label = inWindow->Object().AddComponent<Text>();
        Frames(3);
    }
    RectTransform* Rect(const char* name, SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 at,
                        Vec2 size) {
        return AddRect(scene, name, parent, amin, amax, pivot, at, size);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(1.0f / 60);
    }
    uint64_t Passes() { return scene.Service<present::PresentSystem>().layout.passes; }
    // Every rectangle's transform and anchoredPosition, as layout left them.
    std::vector<std::pair<Vec3, Vec2>> Placement() {
        std::vector<std::pair<Vec3, Vec2>> out;
        ComponentList<RectTransform> rects = scene.ComponentsOf<RectTransform>();
        for (size_t i = 0; i < rects.size(); ++i)
            if (rects[i])
                out.emplace_back(rects[i]->Object().LocalPosition(), rects[i]->anchoredPosition.get());
        return out;
    }

    Scene scene;
    SceneObject* canvas;
    RectTransform *panel, *corner, *window, *inWindow;
    Text* label;
};

}  // namespace

TEST(LayoutWork, AStillInterfaceIsNotLaidOut) {
    Hud h;
    // A label floating over a player, who will board a boat.
    SceneObject* player = h.scene.CreateObject("Player");
    SceneObject* boat = h.scene.CreateObject("Boat");
    SceneObject* over = h.scene.CreateObject("Over", player);
    over->AddComponent<Canvas>()->renderMode = Canvas::Mode::World;
    RectTransform* tag = h.Rect("tag", over, {0, 1}, {0, 1}, {0, 0}, {5, -5}, {40, 20});
    h.Frames(3);
    const Vec3 tagAt = tag->Object().LocalPosition();
    const uint64_t passes = h.Passes();
    h.Frames(120);
    // Nothing layout reads: a text, a colour, a switch, a panel shown and hidden, a pulse's
    // scale, a hit test.
    h.label->text = "Full!";
    h.label->color = {1, 0, 0, 1};
    h.window->Object().AddComponent<Button>()->interactable = false;
    h.window->Object().SetActive(false);
    h.Frames(1);
    h.window->Object().SetActive(true);
    h.window->Object().SetLocalScale({1.2f, 1.2f, 1});
    EXPECT_EQ(HitTestButton(h.scene, {540, 960}), nullptr);
    // Nor what moves the world around the interface: the player boarding, sailing, turning.
    player->SetParent(boat);
    boat->SetPosition({10, 0, 30});
    over->SetLocalEulerAngles({0, 90, 0});
    h.Frames(60);
    EXPECT_EQ(h.Passes(), passes);
    EXPECT_EQ(tag->Object().LocalPosition(), tagAt);
}

// A fish laid with its lock's world canvas lays out its own rectangles, and the rest of the
// interface keeps where it was laid, as a whole pass would leave it.
TEST(LayoutWork, ACloneWithACanvasLaysOutOnlyItsOwnRectangles) {
    Hud h;
    SceneObject* fish = h.scene.CreateTemplate("Fish");
    SceneObject* lock = h.scene.CreateObject("Lock", fish);
    lock->AddComponent<Canvas>()->renderMode = Canvas::Mode::World;
    lock->AddComponent<RectTransform>()->sizeDelta = Vec2(2, 1);
    AddRect(h.scene, "bar", lock, {0, 0}, {1, 0}, {0, 0}, {0, 0.5f}, {0, 0.2f});
    h.Frames(2);
    const uint64_t laid = h.scene.Service<present::PresentSystem>().layout.laidOut;
    SceneObject* laidFish = h.scene.Instantiate(*fish);
    h.Frames(1);
    EXPECT_EQ(h.scene.Service<present::PresentSystem>().layout.laidOut - laid, 2u);
    const auto placed = h.Placement();
    ++InterfaceEdits::count;
    LayoutInterface(h.scene);
    EXPECT_EQ(h.Placement(), placed);
    EXPECT_EQ(Vec2(laidFish->Find("Lock/bar")->LocalPosition()), Vec2(-1, 0));
}

// Fish laid and netted in numbers, their places in the order left as gaps and closed up, a lock
// moved into the interface and a rectangle given to a fish above its lock: after each frame the kept
// order has every parent first and every link right, and what it laid is what a whole pass gives.
TEST(LayoutWork, TheOrderKeptAsFishComeAndGoIsTheOrderMadeAfresh) {
    Hud h;
    SceneObject* fish = h.scene.CreateTemplate("Fish");
    SceneObject* lock = h.scene.CreateObject("Lock", fish);
    lock->AddComponent<Canvas>()->renderMode = Canvas::Mode::World;
    lock->AddComponent<RectTransform>()->sizeDelta = Vec2(2, 1);
    AddRect(h.scene, "bar", lock, {0, 0}, {1, 0}, {0, 0}, {0, 0.5f}, {0, 0.2f});
    h.Frames(2);
    const auto& order = h.scene.Service<present::PresentSystem>().layout;
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        h.Frames(1);
        size_t interfaceObjects = 0;
        ComponentList<RectTransform> rects = h.scene.ComponentsOf<RectTransform>();
        for (size_t i = 0; i < rects.size(); ++i) interfaceObjects += rects[i] != nullptr;
        EXPECT_EQ(order.Live(), interfaceObjects);  // every canvas here has a rectangle
        for (size_t i = 0; i < order.objects.size(); ++i) {
            if (!order.objects[i]) continue;
            EXPECT_LT(order.parent[i], static_cast<int32_t>(i));
            EXPECT_EQ(order.parent[i], order.SlotOf(order.objects[i]->Parent()));
        }
        const auto laid = h.Placement();
        ++InterfaceEdits::count;
        LayoutInterface(h.scene);
        EXPECT_EQ(h.Placement(), laid);
    };
    std::vector<SceneObject*> laid;
    for (int i = 0; i < 40; ++i)
        laid.push_back(h.scene.Instantiate(*fish, {float(i), 0, 0}, Quat(1, 0, 0, 0)));
    check("forty laid");
    for (size_t i = 0; i < laid.size(); i += 3) h.scene.Destroy(laid[i]);
    check("every third netted");
    const size_t withGaps = order.objects.size();
    for (size_t i = 1; i < laid.size(); i += 3) h.scene.Destroy(laid[i]);
    for (int i = 0; i < 5; ++i) laid.push_back(h.scene.Instantiate(*fish));
    check("two in three netted, five laid");
    EXPECT_LT(order.objects.size(), withGaps) << "the gaps closed up";
    laid.back()->Find("Lock/bar")->SetParent(&h.window->Object(), false);
    check("a fish's bar moved into the window");
    laid[laid.size() - 3]->AddComponent<RectTransform>()->sizeDelta = Vec2(8, 8);
    h.scene.Instantiate(*fish);
    check("a fish given a rectangle above its lock, another laid");
}

// Hit tests look through screen canvases only, and see one the moment its mode becomes screen.
TEST(LayoutWork, AHitTestFollowsACanvasModeSwitch) {
    Hud h;
    Button* button = h.corner->Object().AddComponent<Button>();
    const Vec2 at = (h.corner->ScreenRect().min + h.corner->ScreenRect().max) * 0.5f;
    Canvas* canvas = h.canvas->GetComponent<Canvas>();
    for (int round = 0; round < 2; ++round) {
        canvas->renderMode = Canvas::Mode::World;
        h.Frames(1);
        EXPECT_EQ(HitTestButton(h.scene, at), nullptr);
        canvas->renderMode = Canvas::Mode::Screen;
        h.Frames(1);
        EXPECT_EQ(HitTestButton(h.scene, at), button);
    }
}

// Each change is laid out on the next frame: the result equals a pass over everything, and the
// frames after it do no work.
TEST(LayoutWork, EachChangeIsLaidOutOnTheFrameItHappens) {
    struct Case {
        const char* name;
        std::function<void(Hud&)> change;
        std::function<Vec2(Hud&)> read;
        Vec2 want;
    } cases[] = {
        {"taller screen",
         [](Hud& h) { h.scene.Service<Screen>().height = 2340; },
         [](Hud& h) { return h.corner->ScreenRect().max; },
         {1060, 2320}},
        {"safe area",
         [](Hud& h) {
             h.scene.Service<Screen>().insetTop = 44;
             h.panel->safeArea = true;
         },
         [](Hud& h) { return h.corner->ScreenRect().max; },
         {1060, 1900 - 44}},
        {"anchoredPosition",
         [](Hud& h) {
             h.corner->anchoredPosition = {-40, -40};
         },
         [](Hud& h) { return h.corner->ScreenRect().max; },
         {1040, 1880}},
        {"SetAnchoredPosition",
         [](Hud& h) {
             h.inWindow->SetAnchoredPosition({20, 30});
         },
         [](Hud& h) { return h.inWindow->ScreenRect().min; },
         {260, 690}},
        {"sizeDelta of a parent",
         [](Hud& h) {
             h.window->sizeDelta = {800, 600};
         },
         [](Hud& h) { return h.inWindow->ScreenRect().min; },
         {150, 670}},
        {"anchors",
         [](Hud& h) { h.corner->anchorMin = h.corner->anchorMax = Vec2(0, 1); },
         [](Hud& h) { return h.corner->ScreenRect().max; },
         {-20, 1900}},
        {"pivot",
         [](Hud& h) { h.corner->pivot = Vec2(0, 0); },
         [](Hud& h) { return h.corner->ScreenRect().min; },
         {1060, 1900}},
        {"moved transform (a tween)",
         [](Hud& h) {
             h.inWindow->Object().SetPosition({540, 960, 0});
         },
         [](Hud& h) { return h.inWindow->anchoredPosition.get(); },
         {300, 300}},
        {"parent's transform moved",
         [](Hud& h) {
             h.window->Object().SetLocalPosition({100, 0, 0});
         },
         [](Hud& h) { return h.window->anchoredPosition.get(); },
         {100, 0}},
        {"reparented",
         [](Hud& h) { h.inWindow->Object().SetParent(&h.panel->Object(), false); },
         [](Hud& h) { return h.inWindow->ScreenRect().min; },
         {10, 10}},
        {"new rectangle",
         [](Hud& h) {
             h.Rect("new", &h.window->Object(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
         },
         [](Hud& h) {
             return h.window->Object().Find("new")->GetComponent<RectTransform>()->ScreenRect().max;
         },
         {840, 1260}},
        {"a canvas come",
         [](Hud& h) {
             SceneObject* o = h.scene.CreateObject("Overlay");
             o->AddComponent<RectTransform>();
             o->AddComponent<Canvas>();
         },
         [](Hud& h) { return h.scene.Find("/Overlay")->GetComponent<RectTransform>()->sizeDelta.get(); },
         {1080, 1920}},
        {"a rectangle gone, its child kept",
         [](Hud& h) {
             h.scene.Destroy(h.window);
             h.Frames(1);  // gone at the frame's end
         },
         [](Hud& h) { return Vec2(h.inWindow->Object().LocalPosition()); },
         {10, 10}},
        {"a canvas made a world canvas",
         [](Hud& h) {
             h.canvas->GetComponent<Canvas>()->renderMode = Canvas::Mode::World;
             h.canvas->SetLocalPosition({0, 0, 0});
         },
         [](Hud& h) { return h.window->ScreenRect().min; },
         {-300, -300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hud h;
        const uint64_t before = h.Passes();
        c.change(h);
        h.Frames(1);
        EXPECT_EQ(c.read(h), c.want);
        EXPECT_GT(h.Passes(), before);
        const auto laid = h.Placement();
        ++InterfaceEdits::count;  // everything, afresh
        LayoutInterface(h.scene);
        EXPECT_EQ(h.Placement(), laid) << "what the frame laid out is what a whole pass gives";
        h.Frames(2);  // a moved rectangle may settle by a last rounding step
        const uint64_t settled = h.Passes();
        h.Frames(30);
        EXPECT_EQ(h.Passes(), settled) << "then still again";
    }
}

}  // namespace netful::testing
