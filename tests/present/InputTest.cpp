/*
 * Feeds touches to an on-screen joystick and checks its axes, and feeds text to the input script
 * parser. Touches come either from a script, parsed by Play and then timed against game time by
 * Until, or from events pushed straight into the input for the next frame. Both ways need at least
 * one frame to run before the checks. The two parser tests at the end need no scene and look at
 * the parse result alone.
 */
#include <string_view>

#include "PresentFixture.h"

namespace netful::testing {

namespace {

class Joystick : public PresentScene {
protected:
    Joystick() {
        canvas = MakeCanvas();
        stick = scene.CreateObject("Joystick", canvas)->AddComponent<VirtualJoystick>();
        // With a radius of 100 an axis value is the drag in pixels divided by 100, which the
        // expected values below rely on.
        stick->radius = 100;
        stick->background = scene.CreateObject("Background", &stick->Object());
        // The handle hangs under the background, so hiding or moving the background takes the
        // handle with it.
        stick->handle = scene.CreateObject("Handle", stick->background.Get());
        // Anchors and pivot are all the top right corner, so on a 1080 by 1920 screen the button
        // covers x 880 to 1080 and y 1720 to 1920.
        RectTransform* b = MakeRect("btn", canvas, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 200});
        button = b->Object().AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
    }
    // A failed ASSERT leaves just this helper: the test is marked failed, but its body runs on
    // with no script playing.
    void Play(const char* text) {
        InputScriptParse parsed = ParseInputScript(text);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        input().PlayScript(parsed.script);
    }
    // Runs frames until game time reaches t (seconds).
    void Until(double t) {
        while (scene.GetTime().time + 1e-6 < t) Frames(1);
    }
    Vec2 Axes() const { return {stick->Horizontal(), stick->Vertical()}; }

    SceneObject* canvas;
    VirtualJoystick* stick;
    Button* button;
    int clicks = 0;
};

// Values such as 0.6 and 0.8 have no exact float form, so axes are compared within a small
// tolerance. EXPECT lets both axes report when both are wrong.
void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

}  // namespace

TEST_F(Joystick, ScriptedDragSetsClampedAxesAndReleaseClearsThem) {
    Play(R"(# a drag from the lower middle of the screen
        0.10 down 0 540 400
        0.20 move 0 590 400
        0.30 move 0 540 300
        0.40 move 0 840 800
        0.50 up   0 840 800
    )");
    Frames(1);
    EXPECT_FALSE(stick->background->ActiveSelf()) << "hidden until pressed";
    // Until stops at the first frame whose time is at most a microsecond short of 0.1, so rounding
    // in summed frame times does not cost an extra frame.
    Until(0.1);
    EXPECT_TRUE(stick->Held());
    EXPECT_EQ(stick->Center(), Vec2(540, 400));
    EXPECT_TRUE(stick->background->ActiveSelf());
    EXPECT_EQ(Vec2(stick->background->Position()), Vec2(540, 400)) << "appears where the finger went down";
    ExpectNear(Axes(), {0, 0}, "pressed, not dragged");
    Until(0.2);
    ExpectNear(Axes(), {0.5f, 0}, "half the radius to the right");
    Until(0.3);
    ExpectNear(Axes(), {0, -1}, "a full radius down");
    Until(0.4);
    // The drag is (300, 400) from the centre, 500 long and five times the radius. Scaling the
    // vector as a whole gives (0.6, 0.8), where clamping each axis alone would give (1, 1). The
    // handle stops on the circle too, at (540 + 60, 400 + 80).
    ExpectNear(Axes(), {0.6f, 0.8f}, "far past the radius: clamped to the unit circle");
    EXPECT_EQ(Vec2(stick->handle->Position()), Vec2(600, 480));
    Until(0.5);
    ExpectNear(Axes(), {0, 0}, "released");
    EXPECT_FALSE(stick->Held());
    EXPECT_FALSE(stick->background->ActiveSelf());
}

// Finger 1 stays down throughout, so it would show up both while finger 0 holds the joystick and
// after finger 0 lets go at 0.5.
TEST_F(Joystick, OnlyTheFingerThatStartedItSteers) {
    Play(R"(
        0.1 down 0 300 300
        0.2 down 1 700 700
        0.3 move 1 900 700
        0.4 move 0 300 400
        0.5 up 0 300 400
        0.6 move 1 900 900
    )");
    Until(0.3);
    ExpectNear(Axes(), {0, 0}, "the second finger is ignored");
    Until(0.4);
    ExpectNear(Axes(), {0, 1}, "the first finger steers");
    Until(0.6);
    EXPECT_FALSE(stick->Held()) << "the second finger does not take over";
}

// The whole drag stays inside the button, and its 100 pixels would be a full push to the left had
// the joystick taken the press. The release then still counts as one click.
TEST_F(Joystick, APressOnAButtonDoesNotStartTheJoystick) {
    Play(R"(
        0.1 down 0 1000 1850
        0.2 move 0 900 1850
        0.3 up 0 1000 1850
    )");
    Until(0.2);
    EXPECT_FALSE(stick->Held());
    Until(0.3);
    EXPECT_EQ(clicks, 1);
}

// No Up event is pushed, so hiding the object is the one thing that can bring the axis back to 0.
TEST_F(Joystick, HidingItWhileHeldLetsGo) {
    input().Push({PointerPhase::Down, 0, {500, 500}});
    input().Push({PointerPhase::Move, 0, {600, 500}});
    Frames(1);
    EXPECT_EQ(stick->Horizontal(), 1);
    stick->Object().SetActive(false);
    Frames(1);
    EXPECT_EQ(stick->Horizontal(), 0);
}

TEST_F(Joystick, SnappingAndDeadZone) {
    stick->snapX = stick->snapY = true;
    // The dead zone is a share of the radius: a drag of (10, 10) is about 0.14 long and gives
    // nothing. Past it each axis snaps by itself, so (90, 10) loses its small y, while (-60, 60)
    // becomes (-1, 1), which lies outside the unit circle.
    stick->deadZone = 0.2f;
    struct Case {
        Vec2 drag;
        Vec2 axes;
    } cases[] = {
        {{10, 10}, {0, 0}},    // inside the dead zone
        {{90, 10}, {1, 0}},    // nearly right
        {{10, -90}, {0, -1}},  // nearly down
        {{-60, 60}, {-1, 1}},  // diagonal
    };
    // Each case presses with a new finger id and ends with an Up and a frame of its own, so no
    // drag carries over into the next case.
    int id = 0;
    for (const Case& c : cases) {
        input().Push({PointerPhase::Down, id, {500, 500}});
        input().Push({PointerPhase::Move, id, Vec2(500, 500) + c.drag});
        Frames(1);
        ExpectNear(Axes(), c.axes, "snapped");
        input().Push({PointerPhase::Up, id++, {0, 0}});
        Frames(1);
    }
}

TEST_F(Joystick, PrimaryPointerWentDownOnlyInItsFrame) {
    input().Push({PointerPhase::Down, 3, {100, 100}});
    Frames(1);
    EXPECT_TRUE(input().PointerDownThisFrame());
    EXPECT_TRUE(input().PointerHeld());
    // Finger 3 is still down here, so it stays primary. Its release later ends the hold although
    // finger 4 still touches, which is why one pointer remains down.
    input().Push({PointerPhase::Down, 4, {900, 100}});
    Frames(1);
    EXPECT_FALSE(input().PointerDownThisFrame()) << "a second finger is not the primary pointer";
    input().Push({PointerPhase::Up, 3, {100, 100}});
    Frames(1);
    EXPECT_TRUE(input().PointerUpThisFrame());
    EXPECT_FALSE(input().PointerHeld()) << "the second finger does not become primary";
    EXPECT_EQ(input().PointersDown(), 1);
}

TEST(InputScript, ReportsTheFirstBadLine) {
    using namespace std::literals;
    // The numbers have limits worth keeping: 1e39 is too large for a float though a double holds
    // it, and -1e400 is too large for both. Hex, a bare exponent, nan and inf are refused as well.
    // Lines count from 1 and include blank ones.
    struct Case {
        std::string_view text;
        const char* error;
    } cases[] = {
        {"0 down 0 1 2\n0.5 tap 0 1 2", "input script line 2: unknown phase \"tap\"; use down, move or up"},
        {"\n\n0 down 0 1", "input script line 3: expected 5 values (time phase id x y), found 4"},
        {"x down 0 1 2", "input script line 1: time \"x\" is not a number of seconds >= 0"},
        {"-1 down 0 1 2", "input script line 1: time \"-1\" is not a number of seconds >= 0"},
        {"1 down 0 1 2\n0.5 up 0 1 2",
         "input script line 2: time 0.5 is before the previous event's; keep the events in time order"},
        {"0 down 1.5 1 2", "input script line 1: pointer id \"1.5\" is not a whole number from 0 to 1000"},
        {"0 down 0 1 nan", "input script line 1: y \"nan\" is not a number"},
        {"0 down 0 1e 2", "input script line 1: x \"1e\" is not a number"},
        {"0x10 down 0 1 2", "input script line 1: time \"0x10\" is not a number of seconds >= 0"},
        {"0 down -1 1 2", "input script line 1: pointer id \"-1\" is not a whole number from 0 to 1000"},
        {"0 down 1e2 1 2", "input script line 1: pointer id \"1e2\" is not a whole number from 0 to 1000"},
        {"0 down 0 0x10 2", "input script line 1: x \"0x10\" is not a number"},
        {"0 down 0 1 1e39", "input script line 1: y \"1e39\" is not a number"},
        {"0 down 0 1 -1e400", "input script line 1: y \"-1e400\" is not a number"},
        {"0 down 0 inf 2", "input script line 1: x \"inf\" is not a number"},
        // Read as a C string, the first would play a touch at (1, 2) and the second nothing.
        {"0 down 0 1 2\n0.5 up 0 1 2\0"
         "9\n"sv,
         "input script line 2: a NUL byte at column 13; an input script is text"},
        {"# made on a phone\0\n0 down 0 1 2\n"sv,
         "input script line 1: a NUL byte at column 18; an input script is text"},
    };
    for (const Case& c : cases) {
        InputScriptParse p = ParseInputScript(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.error, c.error);
        // One bad line rejects the whole script: the good first line of the "tap" case is not
        // handed back either.
        EXPECT_TRUE(p.script.events.empty());
    }
}

TEST(InputScript, ReadsEventsCommentsAndBlankLines) {
    // This text holds a comment after the values, a carriage return before the newline and a last
    // line with no newline. Two events may share a time, since just an earlier one is refused, and
    // they keep their order.
    InputScriptParse p = ParseInputScript("# start\n\n0.25 down 2 10.5 20   # finger two\r\n0.25 up 2 11 21");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.script.events.size(), 2u);
    EXPECT_EQ(p.script.events[0].time, 0.25);
    EXPECT_EQ(p.script.events[0].event.phase, PointerPhase::Down);
    EXPECT_EQ(p.script.events[0].event.id, 2);
    EXPECT_EQ(p.script.events[0].event.position, Vec2(10.5f, 20));
    EXPECT_EQ(p.script.events[1].event.phase, PointerPhase::Up);
}

}  // namespace netful::testing
