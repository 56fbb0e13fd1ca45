#pragma once
#include <cstdint>

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Handle.h"

namespace netful {

enum class AnimState : int32_t { Idle = 0, Run = 1, Swim = 2, SwimIdle = 3, BoatIdle = 4 };

// Chooses the player model's animation by setting the state machine's boolean parameters. Every
// request writes its parameters again, even for the state already shown.
class PlayerAnimController : public Behaviour {
public:
    Handle<Animator> _animator;
    // Parameter ids, hashed once so that requests made every frame skip the name lookup.
    static inline const int Idle = Animator::StringToHash("Idle");
    static inline const int Run = Animator::StringToHash("Run");
    static inline const int Swim = Animator::StringToHash("Swim");
    static inline const int SwimIdle = Animator::StringToHash("SwimIdle");
    static inline const int BoatIdle = Animator::StringToHash("BoatIdle");
    AnimState CurrentAnimState = AnimState::Idle;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;

    void PlayAnimIdle();
    void PlayAnimRun();
    void PlayAnimSwim();
    void PlayAnimSwimIdle();
    // Looks like swimming; nothing in the game asks for it.
    void PlayAnimBoat();
    void PlayAnimBoatIdle();

private:
    // Leaves "BoatIdle" alone: the boat pose stays until the player leaves the boat.
    void FalseAllState();
    void Set(int id, bool value);
};

}  // namespace netful
