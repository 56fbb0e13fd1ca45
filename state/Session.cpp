#include "state/Session.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/Behaviour.h"
#include "platform/Notices.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "rules/SaveSchema.h"
#include "state/GameManager.h"
#include "state/ScenePart.h"
#include "state/SceneRules.h"

namespace netful {

const Rules& Session::GetRules(const Scene& scene) {
    if (rulesRead_) return rules_;
    const GameManager* gm = scene.Instance<GameManager>();
    // Until the launch has kept the design's rules, they are read afresh each time.
    rules_ = DesignRules(scene);
    rulesRead_ = gm && gm->saveChecked;
    return rules_;
}

std::vector<ScenePart*> Session::Parts(const Scene& scene) {
    if (partsFoundAt_ != scene.PublishedVersion()) {
        partsFoundAt_ = scene.PublishedVersion();
        parts_.clear();
        for (ScenePart* part : FindParts(scene))
            if (auto* b = dynamic_cast<Behaviour*>(part)) parts_.emplace_back(b);
    }
    std::vector<ScenePart*> alive;
    for (const auto& h : parts_)
        if (auto* part = dynamic_cast<ScenePart*>(h.Get())) alive.push_back(part);
    return alive;
}

const GameState& Session::State(const Scene& scene) {
    state_ = ReadGameState(scene, Parts(scene));
    return state_;
}

void Session::Listen(Behaviour& listener) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& h) { return !h; }),
                     listeners_.end());
    for (const auto& h : listeners_)
        if (h.Get() == &listener) return;
    listeners_.push_back(Handle<Behaviour>(&listener));
}

void Session::Restored() {
    std::vector<Handle<Behaviour>> hearing = listeners_;
    for (const auto& h : hearing)
        if (auto* l = dynamic_cast<GameEventListener*>(h.Get())) l->OnRestored();
}

GameState& Session::Begin(Scene& scene) {
    GetRules(scene);
    state_ = ReadGameState(scene, Parts(scene));
    before_ = state_;
    return state_;
}

void Session::End(Scene& scene, const Events& events) {
    if (state_ == before_ && events.empty()) return;
    WriteGameState(Parts(scene), before_, state_, rules_);
    // Only what changed is stored: a frame's save holds the values that moved.
    if (Preferences* prefs = scene.TryService<Preferences>()) {
        std::unordered_map<std::string, int> was;
        for (auto& kv : SaveValues(before_, rules_)) was.emplace(std::move(kv));
        for (const auto& kv : SaveValues(state_, rules_)) {
            auto old = was.find(kv.first);
            if (old == was.end() || old->second != kv.second) prefs->SetInt(kv.first, kv.second);
        }
    }
    // A count held at its limit is said once a scene, whichever verb held it.
    if (Notices* notices = scene.TryService<Notices>())
        for (const Event& e : events)
            if (e.kind == EventKind::LimitHeld)
                notices->TellOnce("limit " + e.what, e.what + " reached the limit of " + std::to_string(e.amount) +
                                                         " and stay there; more are not counted");
    // A listener may run a verb of its own; it sees this one's state as it is now.
    std::vector<Handle<Behaviour>> hearing = listeners_;
    for (const Event& e : events)
        for (const auto& h : hearing)
            if (auto* l = dynamic_cast<GameEventListener*>(h.Get())) l->OnGameEvent(e, state_, rules_);
}

}  // namespace netful
