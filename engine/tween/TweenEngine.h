#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/Tween.h"

namespace netful {

// The tween engine: a pool of tween slots with generation-checked handles, advanced once per
// frame after the routines. Slots are reused, so a steady stream of tweens allocates nothing but
// the captures of their actions.
class TweenEngine final : public Tweens, public System {
public:
    explicit TweenEngine(Scene& scene) : scene_(scene) {}

    int Kill(const Living& target) override;
    TweenRef Add(TweenDesc desc) override;

    void AfterRoutines(Scene&, float) override;

    // Tweens waiting for their start or running.
    size_t ActiveCount() const { return live_; }
    void Reserve(size_t tweens);
    // Every tween waiting or running, in creation order, one line each (kind, target, clock,
    // ends), for the state dump.
    std::string Describe() const;

protected:
    void SetEase(uint32_t slot, uint32_t generation, Ease ease) override;
    void SetLoops(uint32_t slot, uint32_t generation, int loops, LoopType type) override;
    void SetDelay(uint32_t slot, uint32_t generation, float seconds) override;
    void SetOnComplete(uint32_t slot, uint32_t generation, std::function<void()> action) override;
    void SetOnUpdate(uint32_t slot, uint32_t generation, std::function<void()> action) override;
    void KillTween(uint32_t slot, uint32_t generation) override;
    bool IsTweenActive(uint32_t slot, uint32_t generation) const override;

private:
    enum class State : uint8_t { Free, Waiting, Running, Ended };

    // What the per-frame update of a running tween reads, kept to a couple of cache lines; what
    // only starting, killing or the rarer kinds read lives apart in Cold.
    struct Slot {
        Vec4 from{0};
        Vec4 to{0};
        double startTime = 0;  // game seconds: creation time plus delay
        double perSecond = 0;  // loops per second: 1 / duration
        double ends = 0;       // seconds after the start it completes at: duration times loops, or never
        SceneObject* object = nullptr;
        // The target's life: where its generation lies and the one it had; null once freed.
        const uint32_t* lifeAt = nullptr;
        uint32_t lifeGeneration = 0;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        State state = State::Free;
        // A running move of some length with no per-frame action: the pass's common case, asked
        // in one test. Kept by Settle whenever what it sums up changes.
        bool plainMove = false;
    };
    // The rest of a tween, which a running move's frame does not read: 80 bytes a slot above
    // rather than 96 is a sixth less for the pass to stream.
    struct Cold {
        float duration = 0;
        int loops = 1;
        uint32_t generation = 1;
        TweenKind kind = TweenKind::Move;
        bool hasUpdate = false;
        bool hasComplete = false;
        const Living* target = nullptr;
        void* field = nullptr;
        uint64_t seed = 0;  // shake
        float delay = 0;
        float param = 0;  // punch: elasticity; shake: randomness; look-at: unused
        int swings = 0;   // punch and shake
        int vibrato = 10;
        bool fadeOut = false;
        Vec3 up{0, 1, 0};
    };
    // A deque, so that an action can run in place while others add tweens.
    struct Actions {
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
        std::function<float()> get;
        std::function<void(float)> set;
    };
    struct Ref {
        uint32_t slot;
        uint32_t generation;
    };

    Slot* Find(uint32_t slot, uint32_t generation);
    const Slot* Find(uint32_t slot, uint32_t generation) const;
    Cold& ColdOf(const Slot& t) { return cold_[static_cast<size_t>(&t - slots_.data())]; }
    const Cold& ColdOf(const Slot& t) const { return cold_[static_cast<size_t>(&t - slots_.data())]; }
    void Settle(Slot& t) {
        const Cold& c = ColdOf(t);
        t.plainMove =
            c.kind == TweenKind::Move && t.state == State::Running && !c.hasUpdate && c.duration > 0;
    }
    bool AdvanceMove(Slot& t, double now);
    // Advances a tween other than a plain move's common frame; false when it ended and was freed.
    bool AdvanceOther(uint32_t index, double now);
    void Advance(uint32_t index, double now);
    void Start(uint32_t index);
    void Apply(uint32_t index, float fraction, bool done);
    void End(Slot& t);
    void Free(uint32_t index);
    static bool TargetGone(const Slot& t);
    static bool TargetAlive(const Slot& t) { return t.lifeAt && *t.lifeAt == t.lifeGeneration; }

    Scene& scene_;
    std::vector<Slot> slots_;
    std::vector<Cold> cold_;
    std::deque<Actions> actions_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> active_;  // in creation order; ended ones are dropped on the next pass
    std::vector<Ref> vibrating_;    // running punches and shakes, for rest values
    size_t live_ = 0;
};

// Makes a tween engine owned by the scene, provides it as the Tweens service and adds it to the
// frame.
TweenEngine& InstallTweens(Scene& scene);

}  // namespace netful
