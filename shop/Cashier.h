#pragma once
#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "state/ScenePart.h"

namespace netful {

// A cashier the player can hire once the shop has two tanks: it stands behind the counter and
// serves every customer waiting in the line as the player would (same pay, same notes at the
// stash, same sounds), whether the player is there or not, and it keeps the shop selling while
// the game is closed. The player can still serve at the counter.
class Cashier : public Behaviour, public ScenePart {
public:
    ~Cashier() override;

    // Hiring: the pad (tagged "cashierPad", its child 1 the price label) shows from the second
    // tank on; `model` is the cashier as seen, hidden until hired.
    Handle<SceneObject> pad;
    Handle<SceneObject> model;
    Handle<SceneObject> counter;  // the sell area, where the sale's amount shows
    int price = 1500;             // coins
    int tanksBefore = 2;          // tanks the player owns before the pad shows
    float serveDelay = 0.8f;      // seconds a customer waits in line before the cashier serves
    std::string priceKey = "cashierPriceKey";
    std::string hiredKey = "cashierHiredKey";
    bool hired = false;

    // This run: when it was hired (game seconds, -1 if not this run) and customers it served.
    float hiredAt = -1;
    int served = 0;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;
    // Its price by design; whether it is hired and what is still due.
    void ReadDesign(Rules& rules) const override;
    void CheckAgainst(const Economy& block, std::string& out) const override;
    void ReadState(GameState& state) const override;
    void WriteState(const GameState& was, const GameState& now, const Rules& rules) override;
    void FrameStep() override;

    // One physics step of the player standing on the pad: pays toward the cashier.
    void PayAtPad();
    // Whether the hire pad is on offer now.
    bool OnSale() const;

private:
    void Hire();
    void ShowPrice();

    float waited_ = 0;  // seconds an unpaid customer has stood in the line
};

}  // namespace netful
