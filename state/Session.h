#pragma once
// The game being played: its rules, its state and the verbs that change it. The managers' fields
// are the scene's view of the state (what a scene file gives, the launch restores, the dump and
// the tests read), so a verb reads them, acts on the state under the rules, writes them back,
// stores what changed and hands its events to every listener, in that order.
#include <vector>

#include "platform/Handle.h"
#include "rules/Events.h"
#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

class Behaviour;
class Scene;
class ScenePart;

// A behaviour that shows what the game did: the HUD, the sounds, the buzzes.
class GameEventListener {
public:
    virtual ~GameEventListener() = default;
    // Called once a verb's state is written back and stored, for each of its events in order.
    virtual void OnGameEvent(const Event& event, const GameState& state, const Rules& rules) = 0;
    // The launch has put the stored game in place (or a boat was restored over it): show it all.
    virtual void OnRestored() {}
};

class Session {
public:
    // The rules a launch plays by: the design's, kept from before the launch restored anything.
    const Rules& GetRules(const Scene& scene);
    // The game as it stands now.
    const GameState& State(const Scene& scene);

    // Runs `verb(state, rules, args...)` on the game as it stands.
    template <class Verb, class... Args>
    Events Do(Scene& scene, Verb verb, const Args&... args) {
        GameState& state = Begin(scene);
        Events events = verb(state, rules_, args...);
        End(scene, events);
        return events;
    }

    // `listener` hears every event from now on, while it lives.
    void Listen(Behaviour& listener);
    // Tells every listener that the game as stored is in place.
    void Restored();

private:
    GameState& Begin(Scene& scene);
    void End(Scene& scene, const Events& events);

    // The scene's parts, found again whenever a manager came or went (every part is one).
    std::vector<ScenePart*> Parts(const Scene& scene);

    Rules rules_;
    bool rulesRead_ = false;
    std::vector<Handle<Behaviour>> parts_;
    uint64_t partsFoundAt_ = ~uint64_t{0};  // the scene's published version they were found at
    GameState state_, before_;
    std::vector<Handle<Behaviour>> listeners_;
};

}  // namespace netful
