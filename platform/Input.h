#pragma once
// Pointer input (touches and the mouse's left button), a script of timed input for headless runs,
// and the floating on-screen joystick.
//
// Positions are reference pixels (see Screen.h). The window backend, or a playing script, queues
// events; the engine hands them out at the start of each frame, so the whole frame sees one
// consistent state. In that step presses go first to the interface: a press that starts on a
// button clicks it when released over it, and neither it nor a press on any other part of the
// interface starts the joystick.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace netful {

class Scene;
class SceneObject;
class Button;

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int id = 0;           // finger number; the mouse's left button is 0
    Vec2 position{0, 0};  // reference pixels
};

// Timed input for headless runs and tests, one event per line:
//
//   # time  phase  id  x    y
//   0.50    down   0   540  400
//   0.60    move   0   640  400
//   1.00    up     0   640  400
//
// time is game seconds (an event is delivered in the first frame whose time has reached it),
// phase is down, move or up, id a whole number >= 0, x and y reference pixels. '#' starts a
// comment; blank lines are skipped. Times must not decrease.
struct InputScriptEvent {
    double time = 0;
    PointerEvent event;
};

struct InputScript {
    std::vector<InputScriptEvent> events;
};

struct InputScriptParse {
    bool ok = false;
    InputScript script;
    std::string error;  // "input script line 3: ..." when !ok
};

InputScriptParse ParseInputScript(std::string_view text);

// The input service.
class Input {
public:
    // Queues an event for the next frame (window backends call this as events arrive).
    void Push(PointerEvent e);
    // Plays the script from now on, beside any live input; replaces a script already playing.
    void PlayScript(InputScript script);
    bool ScriptFinished() const { return scriptNext_ >= script_.events.size(); }

    // The primary pointer is the one that went down while no other was down.
    bool PointerDownThisFrame() const { return primaryDown_; }
    bool PointerUpThisFrame() const { return primaryUp_; }
    bool PointerHeld() const { return primaryId_ >= 0; }
    Vec2 PointerPosition() const { return primaryPos_; }
    // Every pointer event of this frame, in order.
    const std::vector<PointerEvent>& FrameEvents() const { return frame_; }
    // Number of pointers down now.
    int PointersDown() const { return static_cast<int>(down_.size()); }

    // Called by the engine at the start of each frame: takes the due events, sends presses to
    // the interface and the joysticks.
    void BeginFrame(Scene& scene);
    // The pointers held and the script's place, for the state dump.
    void ReflectState(Fields& f);

private:
    struct Held {
        int id;
        Vec2 position;
        Handle<Button> pressed;  // the button the press started on
        bool onInterface;        // the press started on the interface
    };
    void Dispatch(Scene& scene, const PointerEvent& e);
    Held* FindHeld(int id);

    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> frame_;
    std::vector<Held> down_;
    InputScript script_;
    size_t scriptNext_ = 0;
    int primaryId_ = -1;
    Vec2 primaryPos_{0, 0};
    bool primaryDown_ = false;
    bool primaryUp_ = false;
};

// A floating joystick: it appears where a finger that is not on the interface goes down (inside
// its own rectangle when its object has a RectTransform, anywhere otherwise), and dragging that
// finger sets the axes to the offset from there divided by `radius`, kept inside the unit
// circle. Releasing sets both axes to 0 and hides it again. Other fingers are ignored meanwhile.
// The pieces (background, handle) are other objects, usually children, never the joystick's own
// object: they are hidden while it is idle.
class VirtualJoystick : public Component {
public:
    float radius = 150;              // reference pixels of full deflection
    float deadZone = 0;              // [0, 1): deflections up to this read as 0
    bool snapX = false;              // horizontal axis reads -1, 0 or 1
    bool snapY = false;              // vertical axis reads -1, 0 or 1
    Handle<SceneObject> background;  // shown at the press point while held (optional)
    Handle<SceneObject> handle;      // follows the clamped finger while held (optional)

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;

    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }
    bool Held() const { return pointerId_ >= 0; }
    Vec2 Center() const { return center_; }  // reference pixels where the press started

    // Driven by Input.
    bool TryPress(int pointerId, Vec2 position);
    void Drag(int pointerId, Vec2 position);
    void Release(int pointerId);
    // Once per frame: a joystick that stopped taking presses (disabled or hidden) lets go, and
    // the pieces stay hidden while nothing holds it.
    void Tick(bool live);

private:
    void ShowPieces(bool shown);
    int pointerId_ = -1;
    Vec2 center_{0, 0};
    Vec2 input_{0, 0};  // offset / radius, clamped to the unit circle
};

}  // namespace netful
