#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/tween/EaseCurves.h"
#include "engine/tween/Vibration.h"
#include "platform/Behaviour.h"
#include "platform/Trig.h"

namespace netful {

// A tween ends when game time reaches its end within this tolerance, as routine waits do, so a
// tween and a wait of the same length end in the same frame.
static constexpr double kEndTolerance = 1e-6;

static double EndsAfter(float duration, int loops) {
    return loops > 0 ? static_cast<double>(duration) * loops : std::numeric_limits<double>::infinity();
}

// The scene owns the engine, so the returned reference must not be used after the scene is gone.
TweenEngine& InstallTweens(Scene& scene) {
    TweenEngine* engine = scene.Own(std::make_unique<TweenEngine>(scene));
    scene.Provide<Tweens>(engine);
    scene.AddSystem(engine);
    return *engine;
}

void TweenEngine::Reserve(size_t tweens) {
    slots_.reserve(tweens);
    cold_.reserve(tweens);
    active_.reserve(tweens);
    freeSlots_.reserve(tweens);
}

TweenRef TweenEngine::Add(TweenDesc desc) {
    uint32_t index;
    if (freeSlots_.empty()) {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        cold_.emplace_back();
        actions_.emplace_back();
    } else {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Slot& t = slots_[index];
    Cold& c = cold_[index];
    c.kind = desc.kind;
    t.object = desc.object;
    c.target = desc.target;
    c.field = desc.field;
    t.lifeAt = LifeTable::GenerationAt(desc.target->LifeSlot());
    t.lifeGeneration = desc.target->LifeGeneration();
    t.to = desc.to;
    c.up = desc.up;
    c.duration = std::max(0.0f, desc.duration);
    t.perSecond = c.duration > 0 ? 1.0 / c.duration : 0.0;
    c.delay = 0;
    t.startTime = scene_.GetTime().time;
    t.ease = desc.ease;
    c.loops = 1;
    t.ends = EndsAfter(c.duration, c.loops);
    t.loopType = LoopType::Restart;
    c.vibrato = desc.vibrato;
    c.param = desc.kind == TweenKind::PunchScale ? desc.elasticity : desc.randomness;
    c.fadeOut = desc.fadeOut;
    c.hasUpdate = false;
    c.hasComplete = false;
    t.state = State::Waiting;
    Settle(t);
    if (desc.kind == TweenKind::Float) {
        actions_[index].get = std::move(desc.get);
        actions_[index].set = std::move(desc.set);
    }
    active_.push_back(index);
    ++live_;
    return MakeRef(index, c.generation);
}

TweenEngine::Slot* TweenEngine::Find(uint32_t slot, uint32_t generation) {
    if (slot >= slots_.size()) return nullptr;
    Slot& t = slots_[slot];
    bool live = t.state == State::Waiting || t.state == State::Running;
    return live && ColdOf(t).generation == generation ? &t : nullptr;
}

const TweenEngine::Slot* TweenEngine::Find(uint32_t slot, uint32_t generation) const {
    return const_cast<TweenEngine*>(this)->Find(slot, generation);
}

void TweenEngine::SetEase(uint32_t slot, uint32_t generation, Ease ease) {
    if (Slot* t = Find(slot, generation)) t->ease = ease;
}

void TweenEngine::SetLoops(uint32_t slot, uint32_t generation, int loops, LoopType type) {
    if (Slot* t = Find(slot, generation)) {
        ColdOf(*t).loops = loops < 0 ? -1 : std::max(1, loops);
        t->ends = EndsAfter(ColdOf(*t).duration, ColdOf(*t).loops);
        t->loopType = type;
    }
}

void TweenEngine::SetDelay(uint32_t slot, uint32_t generation, float seconds) {
    Slot* t = Find(slot, generation);
    if (!t || t->state != State::Waiting) return;
    seconds = std::max(0.0f, seconds);
    Cold& c = cold_[slot];
    t->startTime += seconds - c.delay;
    c.delay = seconds;
}

void TweenEngine::SetOnComplete(uint32_t slot, uint32_t generation, std::function<void()> action) {
    if (Slot* t = Find(slot, generation)) {
        ColdOf(*t).hasComplete = static_cast<bool>(action);
        actions_[slot].onComplete = std::move(action);
    }
}

void TweenEngine::SetOnUpdate(uint32_t slot, uint32_t generation, std::function<void()> action) {
    if (Slot* t = Find(slot, generation)) {
        ColdOf(*t).hasUpdate = static_cast<bool>(action);
        Settle(*t);
        actions_[slot].onUpdate = std::move(action);
    }
}

void TweenEngine::KillTween(uint32_t slot, uint32_t generation) {
    if (Slot* t = Find(slot, generation)) End(*t);
}

bool TweenEngine::IsTweenActive(uint32_t slot, uint32_t generation) const {
    return Find(slot, generation) != nullptr;
}

int TweenEngine::Kill(const Living& target) {
    int killed = 0;
    for (uint32_t index : active_) {
        Slot& t = slots_[index];
        if (cold_[index].target == &target && (t.state == State::Waiting || t.state == State::Running)) {
            End(t);
            ++killed;
        }
    }
    return killed;
}

void TweenEngine::End(Slot& t) {
    t.state = State::Ended;
    t.plainMove = false;
    if (++ColdOf(t).generation == 0) ColdOf(t).generation = 1;  // 0 is the empty handle
    --live_;
}

void TweenEngine::Free(uint32_t index) {
    Slot& t = slots_[index];
    t.state = State::Free;
    t.lifeAt = nullptr;
    Actions& a = actions_[index];
    a.onComplete = nullptr;
    a.onUpdate = nullptr;
    a.get = nullptr;
    a.set = nullptr;
    freeSlots_.push_back(index);
}

namespace {
// A tween changes its object: behaviours resting on it look again.
void WakeOn(SceneObject& o) {
    for (const auto& c : o.Components())
        if (Behaviour* b = c->As<Behaviour>(); b && b->Resting()) b->Wake();
}
}  // namespace

bool TweenEngine::TargetGone(const Slot& t) {
    return !TargetAlive(t) || t.object->Destroying();
}

// The common case, the whole of Advance for it: a running move with no per-frame action, before
// its last frame, on a target still there. Runs no code of the game, so nothing can move the slots.
// False when it is not that case, leaving the tween to Advance.
inline bool TweenEngine::AdvanceMove(Slot& t, double now) {
    double elapsed = now - t.startTime;
    if (elapsed + kEndTolerance >= t.ends) return false;
    SceneObject& o = *t.object;
    // A live tween's target life is always a real one: only the generation is asked.
    if (*t.lifeAt != t.lifeGeneration || o.Destroying()) return false;
    // Elapsed time is never more than a hair below zero here, and such a hair's loops, truncated
    // to none, leave a fraction below zero that the clamp makes zero, as zero elapsed would.
    double loops = elapsed * t.perSecond;
    int64_t loop = static_cast<int64_t>(loops);  // not negative: truncating is flooring
    float u = std::clamp(static_cast<float>(loops - static_cast<double>(loop)), 0.0f, 1.0f);
    bool back = t.loopType == LoopType::Yoyo && (loop & 1);
    float fraction = back ? 1 - u : u;
    float p = EaseCurve(t.ease, fraction);
    Vec4 v = fraction >= 1 ? t.to : fraction <= 0 ? t.from : t.from + (t.to - t.from) * p;
    if (o.Parent())
        o.SetPosition(Vec3(v));
    else
        o.SetLocalPosition(Vec3(v));
    return true;
}

bool TweenEngine::AdvanceOther(uint32_t index, double now) {
    if (slots_[index].state == State::Waiting || slots_[index].state == State::Running) Advance(index, now);
    if (slots_[index].state != State::Ended) return true;
    Free(index);
    return false;
}

void TweenEngine::AfterRoutines(Scene& scene, float) {
    const double now = scene.GetTime().time;
    // Tweens added by actions during the pass wait for the next frame; ended ones are dropped in
    // place, keeping the creation order of the rest. Until the first ends, nothing is written back.
    const size_t count = active_.size();
    size_t i = 0;
    // Read through pointers of their own: a move writes only scene objects, which the compiler
    // cannot tell from the lists; anything else may move the lists, and they are read again.
    const uint32_t* ids = active_.data();
    Slot* slots = slots_.data();
    for (; i < count; ++i) {
        const uint32_t index = ids[i];
        if (Slot& t = slots[index]; t.plainMove && AdvanceMove(t, now)) continue;
        if (!AdvanceOther(index, now)) break;
        ids = active_.data();
        slots = slots_.data();
    }
    if (i == count) return;
    size_t kept = i;
    for (++i; i < count; ++i) {
        const uint32_t index = active_[i];
        if (Slot& t = slots_[index]; (t.plainMove && AdvanceMove(t, now)) || AdvanceOther(index, now))
            active_[kept++] = index;
    }
    active_.erase(std::copy(active_.begin() + static_cast<long>(count), active_.end(),
                            active_.begin() + static_cast<long>(kept)),
                  active_.end());
}

void TweenEngine::Advance(uint32_t index, double now) {
    // Actions and getters may add tweens, which can move the slots: look the slot up again after
    // each of them.
    Slot* t = &slots_[index];
    uint32_t generation = ColdOf(*t).generation;
    double elapsed = now - t->startTime;
    if (t->state == State::Waiting && elapsed < -kEndTolerance) return;
    if (TargetGone(*t)) {
        End(*t);
        return;
    }
    if (t->state == State::Waiting) {
        Start(index);
        if (!(t = Find(index, generation))) return;
        t->state = State::Running;
        Settle(*t);
    }

    bool done = ColdOf(*t).duration <= 0 || elapsed + kEndTolerance >= t->ends;
    float fraction;
    if (done) {
        bool endsBack = t->loopType == LoopType::Yoyo && ColdOf(*t).loops % 2 == 0;
        fraction = endsBack ? 0.0f : 1.0f;
    } else {
        double loops = std::max(0.0, elapsed) * t->perSecond;
        int64_t loop = static_cast<int64_t>(loops);  // not negative: truncating is flooring
        float u = std::clamp(static_cast<float>(loops - static_cast<double>(loop)), 0.0f, 1.0f);
        bool back = t->loopType == LoopType::Yoyo && loop % 2 == 1;
        fraction = back ? 1 - u : u;
    }
    Apply(index, fraction, done);
    if (ColdOf(*t).kind == TweenKind::Float && !(t = Find(index, generation)))
        return;  // the setter may add or kill
    if (ColdOf(*t).hasUpdate) {
        actions_[index].onUpdate();
        if (!(t = Find(index, generation))) return;
    }
    if (!done) return;
    bool complete = ColdOf(*t).hasComplete;
    if (TargetAlive(*t)) WakeOn(*t->object);
    End(*t);
    if (complete) actions_[index].onComplete();
}

void TweenEngine::Start(uint32_t index) {
    Slot& t = slots_[index];
    Cold& c = cold_[index];
    SceneObject& o = *t.object;
    WakeOn(o);
    switch (c.kind) {
        case TweenKind::Move:
            t.from = Vec4(o.Position(), 0);
            break;
        case TweenKind::MoveX:
        case TweenKind::MoveY:
        case TweenKind::MoveZ:
            t.from = Vec4(o.Position()[static_cast<int>(c.kind) - static_cast<int>(TweenKind::MoveX)]);
            break;
        case TweenKind::Rotate: {
            Vec3 from = o.EulerAngles();
            Vec3 to(t.to);
            t.from = Vec4(from, 0);
            t.to = Vec4(from.x + DeltaAngle(from.x, to.x), from.y + DeltaAngle(from.y, to.y),
                        from.z + DeltaAngle(from.z, to.z), 0);
            break;
        }
        case TweenKind::LookAt: {
            Quat from = o.Rotation();
            Vec3 dir = Vec3(t.to) - o.Position();
            Quat to = glm::length(dir) < 1e-6f ? from : LookRotation(dir, c.up);
            t.from = Vec4(from.x, from.y, from.z, from.w);
            t.to = Vec4(to.x, to.y, to.z, to.w);
            break;
        }
        case TweenKind::Scale:
            t.from = Vec4(o.LocalScale(), 0);
            break;
        case TweenKind::ScaleBy:
            t.from = Vec4(o.LocalScale(), 0);
            t.to = Vec4(o.LocalScale() * t.to.x, 0);
            break;
        case TweenKind::PunchScale:
        case TweenKind::ShakeScale: {
            // Overlapping vibrations share one rest value, so the last to end leaves the object
            // at its true size.
            Vec3 rest = o.LocalScale();
            size_t kept = 0;
            for (Ref r : vibrating_) {
                const Slot* other = Find(r.slot, r.generation);
                if (!other) continue;
                vibrating_[kept++] = r;
                if (other->object == t.object && other->state == State::Running) rest = Vec3(other->from);
            }
            vibrating_.resize(kept);
            vibrating_.push_back(Ref{index, c.generation});
            t.from = Vec4(rest, 0);
            c.swings = SwingCount(c.vibrato, c.duration);
            if (c.kind == TweenKind::ShakeScale) c.seed = scene_.GetRandom().NextU64();
            break;
        }
        case TweenKind::FloatField:
            t.from = Vec4(*static_cast<float*>(c.field));
            break;
        case TweenKind::ColorField:
            t.from = *static_cast<Color*>(c.field);
            break;
        case TweenKind::Float: {
            float from = actions_[index].get ? actions_[index].get() : 0.0f;
            slots_[index].from = Vec4(from);  // the getter may have moved the slots
            break;
        }
    }
}

void TweenEngine::Apply(uint32_t index, float fraction, bool done) {
    Slot& t = slots_[index];
    // The ends are applied exactly, not through the interpolation.
    float p = EaseCurve(t.ease, fraction);
    Vec4 v = fraction >= 1 ? t.to : fraction <= 0 ? t.from : t.from + (t.to - t.from) * p;
    SceneObject& o = *t.object;
    const Cold& c = cold_[index];
    switch (c.kind) {
        case TweenKind::Move:
            // A parentless object's world position is its local one: skip the call that asks.
            if (o.Parent())
                o.SetPosition(Vec3(v));
            else
                o.SetLocalPosition(Vec3(v));
            break;
        case TweenKind::MoveX:
        case TweenKind::MoveY:
        case TweenKind::MoveZ: {
            Vec3 pos = o.Position();
            pos[static_cast<int>(c.kind) - static_cast<int>(TweenKind::MoveX)] = v.x;
            o.SetPosition(pos);
            break;
        }
        case TweenKind::Rotate:
            o.SetRotation(QuatFromEuler(Vec3(v)));
            break;
        case TweenKind::LookAt: {
            Quat from(t.from.w, t.from.x, t.from.y, t.from.z);
            Quat to(t.to.w, t.to.x, t.to.y, t.to.z);
            o.SetRotation(fraction >= 1 ? to : fraction <= 0 ? from : Slerp(from, to, p));
            break;
        }
        case TweenKind::Scale:
        case TweenKind::ScaleBy:
            o.SetLocalScale(Vec3(v));
            break;
        case TweenKind::PunchScale:
        case TweenKind::ShakeScale: {
            Vec3 rest(t.from);
            Vec3 punch(t.to);
            if (done) {
                o.SetLocalScale(rest);
            } else if (c.kind == TweenKind::PunchScale) {
                o.SetLocalScale(rest + PunchOffset(punch, c.swings, c.param, p));
            } else {
                o.SetLocalScale(rest + ShakeOffset(punch, c.swings, c.param, c.fadeOut, c.seed, p));
            }
            break;
        }
        case TweenKind::FloatField:
            *static_cast<float*>(c.field) = v.x;
            break;
        case TweenKind::ColorField:
            *static_cast<Color*>(c.field) = v;
            break;
        case TweenKind::Float: {
            if (actions_[index].set) actions_[index].set(v.x);
            break;
        }
    }
}

std::string TweenEngine::Describe() const {
    std::string out;
    char buf[320];
    for (uint32_t index : active_) {
        const Slot& t = slots_[index];
        const Cold& c = cold_[index];
        if (t.state != State::Waiting && t.state != State::Running) continue;
        std::snprintf(
            buf, sizeof buf,
            " kind %d %s start %.9g duration %.9g delay %.9g loops %d/%d ease %d param %.9g seed %llx"
            " from (%.9g,%.9g,%.9g,%.9g) to (%.9g,%.9g,%.9g,%.9g)\n",
            static_cast<int>(c.kind), t.state == State::Running ? "running" : "waiting", t.startTime,
            static_cast<double>(c.duration), static_cast<double>(c.delay), c.loops,
            static_cast<int>(t.loopType), static_cast<int>(t.ease), static_cast<double>(c.param),
            static_cast<unsigned long long>(c.seed), static_cast<double>(t.from.x),
            static_cast<double>(t.from.y), static_cast<double>(t.from.z), static_cast<double>(t.from.w),
            static_cast<double>(t.to.x), static_cast<double>(t.to.y), static_cast<double>(t.to.z),
            static_cast<double>(t.to.w));
        out += "tween ";
        out += TargetAlive(t) && t.object ? t.object->Path() : std::string("(gone)");
        out += buf;
    }
    return out;
}

}  // namespace netful
