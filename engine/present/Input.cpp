/*
 * Turns pointer events, pushed live or read from a script, into button clicks, joystick presses
 * and the state of a primary pointer. BeginFrame clears last frame's marks, queues the script
 * events that are due and sends each queued event through Dispatch. Dispatch keeps in down_ one
 * entry per pointer held, with the button and interface hit at the press, and the later moves and
 * release are judged against that entry.
 */
#include "platform/Input.h"

#include "engine/present/PresentSystem.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace netful {

namespace {

// Joysticks that take presses now: enabled, on shown objects.
const std::vector<Component*>& JoysticksInWalkOrder(Scene& scene, present::WalkOrdered& fresh) {
    // The caller passes in the fallback order, so the returned list can outlive this call when the
    // scene has no presentation system.
    auto* sys = scene.TryService<present::PresentSystem>();
    return present::InWalkOrder<VirtualJoystick>(scene, sys ? sys->joystickOrder : fresh);
}

std::vector<Handle<VirtualJoystick>> LiveJoysticks(Scene& scene) {
    present::WalkOrdered fresh;
    std::vector<Handle<VirtualJoystick>> out;
    for (Component* c : JoysticksInWalkOrder(scene, fresh)) {
        const SceneObject& o = c->Object();
        if (c->enabled && o.ActiveInHierarchy() && !o.Destroying())
            out.emplace_back(static_cast<VirtualJoystick*>(c));
    }
    return out;
}

}  // namespace

void Input::Push(PointerEvent e) {
    queue_.push_back(e);
}

void Input::PlayScript(InputScript script) {
    script_ = std::move(script);
    // The new script starts at its first event; those whose time has already passed are all due at
    // the next BeginFrame.
    scriptNext_ = 0;
}

// The result points into down_, so it is good only until the next push or erase there.
Input::Held* Input::FindHeld(int id) {
    for (auto& h : down_)
        if (h.id == id) return &h;
    return nullptr;
}

void Input::ReflectState(Fields& f) {
    std::vector<int> ids;
    // Two floats for each pointer, x then y, so this list is twice as long as ids.
    std::vector<float> places;
    std::vector<std::string> pressed;
    for (const Held& h : down_) {
        ids.push_back(h.id);
        places.push_back(h.position.x);
        places.push_back(h.position.y);
        pressed.push_back(h.pressed ? h.pressed->Object().Path() : h.onInterface ? "interface" : "world");
    }
    int scriptNext = static_cast<int>(scriptNext_);
    int queued = static_cast<int>(queue_.size());
    f("held", ids);
    f("heldAt", places);
    f("heldOn", pressed);
    f("primary", primaryId_);
    f("primaryAt", primaryPos_);
    f("scriptNext", scriptNext);
    f("queued", queued);
}

void Input::BeginFrame(Scene& scene) {
    primaryDown_ = primaryUp_ = false;
    frame_.clear();
    double now = scene.GetTime().time;
    // Script times are compared with a little slack, so "1.0" is due at the frame that reaches
    // one second whatever the rounding of the summed frame times.
    while (scriptNext_ < script_.events.size() && script_.events[scriptNext_].time <= now + 1e-6)
        queue_.push_back(script_.events[scriptNext_++].event);

    std::vector<PointerEvent> events;
    // The queue is emptied before anything is dispatched: an event pushed by a click listener
    // waits for the next frame and cannot disturb this loop.
    events.swap(queue_);
    for (const PointerEvent& e : events) {
        frame_.push_back(e);
        Dispatch(scene, e);
    }
}

void Input::Dispatch(Scene& scene, const PointerEvent& e) {
    if (e.phase == PointerPhase::Down) {
        // A second down for a held id first ends the old press with an up, so down_ holds an id
        // once at most.
        if (FindHeld(e.id)) Dispatch(scene, PointerEvent{PointerPhase::Up, e.id, e.position});
        Held h{e.id, e.position, HitTestButton(scene, e.position), HitTestInterface(scene, e.position)};
        // Only a pointer that goes down while none is held becomes primary. With 1 down, 2 down, 1
        // up, pointer 2 stays held but is not promoted.
        if (down_.empty()) {
            primaryId_ = e.id;
            primaryPos_ = e.position;
            primaryDown_ = true;
        }
        down_.push_back(h);
        // Interface under the pointer keeps the press from the joysticks; otherwise the first
        // joystick in walk order to accept it takes it.
        if (!h.onInterface)
            for (auto& j : LiveJoysticks(scene))
                if (j->TryPress(e.id, e.position)) break;
        return;
    }

    Held* h = FindHeld(e.id);
    if (!h) return;  // a move or release of a pointer we never saw go down
    h->position = e.position;
    if (e.id == primaryId_) primaryPos_ = e.position;
    if (e.phase == PointerPhase::Move) {
        for (auto& j : LiveJoysticks(scene)) j->Drag(e.id, e.position);
        return;
    }

    // Copied out first, because the erase below leaves h pointing at the wrong entry or past the
    // end.
    Handle<Button> pressed = h->pressed;
    down_.erase(down_.begin() + (h - down_.data()));
    if (e.id == primaryId_) {
        primaryId_ = -1;
        primaryUp_ = true;
    }
    // Release every joystick this pointer holds, including ones hidden meanwhile.
    {
        present::WalkOrdered fresh;
        std::vector<Handle<VirtualJoystick>> all;
        for (Component* c : JoysticksInWalkOrder(scene, fresh))
            all.emplace_back(static_cast<VirtualJoystick*>(c));
        for (auto& j : all)
            if (j) j->Release(e.id);
    }
    // A click needs the release to hit the button that was pressed, still enabled and
    // interactable; sliding off it cancels the click.
    if (pressed && HitTestButton(scene, e.position) == pressed.Get()) pressed->Click();
}

}  // namespace netful
