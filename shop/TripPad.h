#pragma once
// The dock's way to another map. Once this map is won its pad shows; standing on it sets sail for
// the pad's map: the player is seen aboard the trip boat leaving the dock for a few seconds of
// game time, the camera following, and then the other map's scene is asked for.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "shop/Zone.h"

namespace netful {

class GameManager;

struct GameState;

// On the pad's object: the pads' wait, then SailTo and the sail.
class TripPad : public Behaviour, public Zone {
public:
    int targetMap = 1;
    // Coins the player must bring: the other map's first tank, or nothing could be bought or
    // netted there (its home pad shows only once it is won). Kept, not taken.
    int fare = 0;
    // The way home: the guidance and the bot lead to it whenever it is open. An outward pad leads
    // only while its map is not won yet, or a player owning both would be sent back and forth.
    bool leadsHome = false;
    Handle<SceneObject> boat;  // the trip boat at the dock, which the player boards
    float sailSeconds = 4;     // game seconds at sea before the other scene
    float sailSpeed = 7;       // units a second, out to sea (+Z)

    bool IsPad() const override { return true; }
    void PlayerStays(PlayerCollision& pc, Collider& zone) override;
    bool Sailing() const { return sailing_; }
    // Whether the player may set sail now: the map won and the fare in the wallet.
    bool Open(const GameState& state) const;
    // Whether the guidance and the bot should lead the player here now.
    bool Leads(const GameState& state) const;
    // Whether the save holds the pad's map won, by this map's count of tanks.
    bool TargetWon(const GameState& state) const;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;

private:
    Routine Sail(GameManager& gm);
    bool sailing_ = false;
};

// On an object always shown, above the pad: shows the pad once the map is won (a relaunch on a
// won map shows it at once), hides it before.
class TripDock : public Behaviour {
public:
    Handle<SceneObject> pad;

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void LateFrameStep() override;
};

}  // namespace netful
