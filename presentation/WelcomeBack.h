#pragma once
#include <cstdint>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"

namespace netful {

// A card over the game for a player coming back to a shop that kept selling: how long they were
// away, what sold and what it earned, big numbers first; one tap closes it. The money itself
// waits at the stash, as after any sale.
class WelcomeBack : public Behaviour {
public:
    ~WelcomeBack() override;

    Handle<SceneObject> panel;  // hidden until there is something to say
    Handle<Text> txtAway;
    Handle<Text> txtCoins;
    Handle<Text> txtSold;
    Handle<Button> btnCollect;

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;

    // Nothing is shown when nothing sold.
    void Show(int64_t secondsAway, int fishSold, int coins);
    void BtnCollectCB();
    bool Shown() const { return panel && panel->ActiveSelf(); }

    // "2 h 5 min", "12 min", "40 s": the time away as a player reads it.
    static std::string AwayText(int64_t seconds);
};

}  // namespace netful
