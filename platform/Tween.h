#pragma once
// Tweens: one property of a scene object, or one field of a component, animated from the value it
// has when the tween starts to an end value over a duration.
//
// Timing. A tween starts at the first tween update at or after its creation (plus its delay):
// only then does it read its start value and work out end values that depend on the target
// (look-at, scale-by, the shorter way round of a rotation). Tweens advance once per frame, after
// the routines, on game time, so a tween made now with duration d completes in the frame where a
// routine waiting d seconds from now resumes. Its completion action runs after the final value is
// applied; completions of tweens ending in the same frame run in creation order. A tween made in a
// completion or update action takes its first update in the next frame. Hidden objects are
// tweened like shown ones.
//
// Lifetime. A tween ends silently (no completion) when its target is destroyed or marked for
// destruction, or when it is killed. Punch and shake end exactly on the value they started from;
// one started while another punch or shake of the same object runs takes over that one's rest
// value, so restarting a punch never leaves the object off its size.
//
//   TweensOf(*this).MoveY(fish, y + 5, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([this] { ++count; });
#include <cstdint>
#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

enum class Ease : uint8_t { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };

// The eased fraction for fraction t of the way (t in [0, 1]); OutBack overshoots past 1 on the way.
float Eased(Ease ease, float t);

// Restart: every loop runs from the start value to the end. Yoyo: odd loops run back, so two loops
// go there and back (each loop lasting the tween's duration).
enum class LoopType : uint8_t { Restart, Yoyo };

class Tweens;

// A tween, as returned by every creation call. Once the tween has ended (completed, killed, or its
// target gone) the handle is inactive and every call on it does nothing. The setters return the
// handle, for chaining; set them right after creating the tween.
class TweenRef {
public:
    TweenRef() = default;

    TweenRef SetEase(Ease ease) const;
    // loops: how many times to run; -1 (or any negative) runs forever and never completes.
    TweenRef SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Waits this long before starting (the start value is read after the wait).
    TweenRef SetDelay(float seconds) const;
    // Runs once, after the final value is applied; it may start or kill tweens.
    TweenRef OnComplete(std::function<void()> action) const;
    // Runs after every update of the value, the last one included.
    TweenRef OnUpdate(std::function<void()> action) const;
    // Ends the tween where it is, without completing.
    void Kill() const;
    // Waiting for its start or running.
    bool IsActive() const;

private:
    friend class Tweens;
    TweenRef(Tweens* owner, uint32_t slot, uint32_t generation)
        : owner_(owner), slot_(slot), generation_(generation) {}
    Tweens* owner_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

enum class TweenKind : uint8_t {
    Move,   // world position
    MoveX,  // one axis of the world position; the other axes are left to whoever moves them
    MoveY,
    MoveZ,
    Rotate,      // world rotation to Euler angles (degrees), each angle the shorter way round
    LookAt,      // world rotation turning the forward axis toward a world point
    Scale,       // local scale
    ScaleBy,     // local scale to its value at the start times a factor
    PunchScale,  // local scale swinging out along a punch and back, each swing smaller
    ShakeScale,  // local scale jolted in random directions
    FloatField,  // a float field of a component
    ColorField,  // a colour field of a component
    Float,       // any float, through a getter and a setter
};

// Everything a creation call says about a tween; the creation calls below fill it in.
struct TweenDesc {
    TweenKind kind = TweenKind::Move;
    SceneObject* object = nullptr;   // the target, or the object of the component whose field moves
    const Living* target = nullptr;  // what Kill matches; the tween ends when it is destroyed
    void* field = nullptr;           // FloatField: float*; ColorField: Color*
    Vec4 to{0, 0, 0, 0};  // end value; LookAt: the point; ScaleBy: the factor; punch / shake: the strength
    Vec3 up{0, 1, 0};     // LookAt only
    float duration = 0;   // seconds per loop
    Ease ease = Ease::OutQuad;
    int vibrato = 10;            // punch and shake: swings per second (at least two in all)
    float elasticity = 1;        // punch: how far back past the start each return swings, [0, 1]
    float randomness = 90;       // shake: degrees a jolt may turn away from straight back, [0, 180]
    bool fadeOut = true;         // shake: jolts shrink toward the end
    std::function<float()> get;  // Float only
    std::function<void(float)> set;
};

// The tween engine, reached with TweensOf(behaviour) or scene.Service<Tweens>().
class Tweens {
public:
    virtual ~Tweens() = default;

    TweenRef Move(SceneObject& target, Vec3 to, float duration) {
        return Add(ObjectSpec(TweenKind::Move, target, Vec4(to, 0), duration));
    }
    TweenRef MoveX(SceneObject& target, float to, float duration) {
        return Add(ObjectSpec(TweenKind::MoveX, target, Vec4(to), duration));
    }
    TweenRef MoveY(SceneObject& target, float to, float duration) {
        return Add(ObjectSpec(TweenKind::MoveY, target, Vec4(to), duration));
    }
    TweenRef MoveZ(SceneObject& target, float to, float duration) {
        return Add(ObjectSpec(TweenKind::MoveZ, target, Vec4(to), duration));
    }
    TweenRef Rotate(SceneObject& target, Vec3 eulerDegrees, float duration) {
        return Add(ObjectSpec(TweenKind::Rotate, target, Vec4(eulerDegrees, 0), duration));
    }
    // The end rotation is worked out from where the target stands when the tween starts.
    TweenRef LookAt(SceneObject& target, Vec3 worldPoint, float duration, Vec3 up = Up()) {
        TweenDesc s = ObjectSpec(TweenKind::LookAt, target, Vec4(worldPoint, 0), duration);
        s.up = up;
        return Add(std::move(s));
    }
    TweenRef Scale(SceneObject& target, Vec3 to, float duration) {
        return Add(ObjectSpec(TweenKind::Scale, target, Vec4(to, 0), duration));
    }
    TweenRef Scale(SceneObject& target, float to, float duration) {
        return Scale(target, Vec3(to), duration);
    }
    TweenRef ScaleBy(SceneObject& target, float factor, float duration) {
        return Add(ObjectSpec(TweenKind::ScaleBy, target, Vec4(factor), duration));
    }
    // Runs linear by default: the swings already set the pace.
    TweenRef PunchScale(SceneObject& target, Vec3 punch, float duration, int vibrato = 10,
                        float elasticity = 1) {
        TweenDesc s = ObjectSpec(TweenKind::PunchScale, target, Vec4(punch, 0), duration);
        s.ease = Ease::Linear;
        s.vibrato = vibrato;
        s.elasticity = elasticity;
        return Add(std::move(s));
    }
    // Draws its jolts from the scene's Random when it starts. Runs linear by default.
    TweenRef ShakeScale(SceneObject& target, float duration, Vec3 strength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true) {
        TweenDesc s = ObjectSpec(TweenKind::ShakeScale, target, Vec4(strength, 0), duration);
        s.ease = Ease::Linear;
        s.vibrato = vibrato;
        s.randomness = randomness;
        s.fadeOut = fadeOut;
        return Add(std::move(s));
    }
    TweenRef ShakeScale(SceneObject& target, float duration, float strength = 1, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true) {
        return ShakeScale(target, duration, Vec3(strength), vibrato, randomness, fadeOut);
    }

    // Any component with a public `float fieldOfView` (degrees).
    template <class C>
    TweenRef FieldOfView(C& camera, float to, float duration) {
        return FloatField(camera, camera.fieldOfView, to, duration);
    }
    // Any component with a public `Color color` (an image, a text label).
    template <class C>
    TweenRef Tint(C& widget, Color to, float duration) {
        return ColorField(widget, widget.color, to, duration);
    }
    // `field` must be a member of `owner`, so that it lives exactly as long.
    TweenRef FloatField(Component& owner, float& field, float to, float duration) {
        return Add(FieldSpec(TweenKind::FloatField, owner, &field, Vec4(to), duration));
    }
    TweenRef ColorField(Component& owner, Color& field, Color to, float duration) {
        return Add(FieldSpec(TweenKind::ColorField, owner, &field, to, duration));
    }
    // For anything else; ends with `owner`.
    TweenRef Float(Component& owner, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration) {
        TweenDesc s = FieldSpec(TweenKind::Float, owner, nullptr, Vec4(to), duration);
        s.get = std::move(get);
        s.set = std::move(set);
        return Add(std::move(s));
    }

    // Ends every tween whose target is `target` (the object itself for transform tweens, the
    // component for field tweens), without completing; returns how many.
    virtual int Kill(const Living& target) = 0;

    // Starts the tween described (the calls above fill a description in).
    virtual TweenRef Add(TweenDesc desc) = 0;

protected:
    friend class TweenRef;
    TweenRef MakeRef(uint32_t slot, uint32_t generation) { return TweenRef(this, slot, generation); }
    // The operations behind TweenRef; each does nothing once the generation no longer matches.
    virtual void SetEase(uint32_t slot, uint32_t generation, Ease ease) = 0;
    virtual void SetLoops(uint32_t slot, uint32_t generation, int loops, LoopType type) = 0;
    virtual void SetDelay(uint32_t slot, uint32_t generation, float seconds) = 0;
    virtual void SetOnComplete(uint32_t slot, uint32_t generation, std::function<void()> action) = 0;
    virtual void SetOnUpdate(uint32_t slot, uint32_t generation, std::function<void()> action) = 0;
    virtual void KillTween(uint32_t slot, uint32_t generation) = 0;
    virtual bool IsTweenActive(uint32_t slot, uint32_t generation) const = 0;

private:
    static TweenDesc ObjectSpec(TweenKind kind, SceneObject& target, Vec4 to, float duration) {
        TweenDesc s;
        s.kind = kind;
        s.object = &target;
        s.target = &target;
        s.to = to;
        s.duration = duration;
        return s;
    }
    static TweenDesc FieldSpec(TweenKind kind, Component& owner, void* field, Vec4 to, float duration) {
        TweenDesc s;
        s.kind = kind;
        s.object = &owner.Object();
        s.target = &owner;
        s.field = field;
        s.to = to;
        s.duration = duration;
        return s;
    }
};

inline Tweens& TweensOf(const Component& c) {
    return c.GetScene().Service<Tweens>();
}
inline Tweens& TweensOf(const SceneObject& o) {
    return o.GetScene().Service<Tweens>();
}

inline TweenRef TweenRef::SetEase(Ease ease) const {
    if (owner_) owner_->SetEase(slot_, generation_, ease);
    return *this;
}
inline TweenRef TweenRef::SetLoops(int loops, LoopType type) const {
    if (owner_) owner_->SetLoops(slot_, generation_, loops, type);
    return *this;
}
inline TweenRef TweenRef::SetDelay(float seconds) const {
    if (owner_) owner_->SetDelay(slot_, generation_, seconds);
    return *this;
}
inline TweenRef TweenRef::OnComplete(std::function<void()> action) const {
    if (owner_) owner_->SetOnComplete(slot_, generation_, std::move(action));
    return *this;
}
inline TweenRef TweenRef::OnUpdate(std::function<void()> action) const {
    if (owner_) owner_->SetOnUpdate(slot_, generation_, std::move(action));
    return *this;
}
inline void TweenRef::Kill() const {
    if (owner_) owner_->KillTween(slot_, generation_);
}
inline bool TweenRef::IsActive() const {
    return owner_ && owner_->IsTweenActive(slot_, generation_);
}

}  // namespace netful
