#pragma once
// A zone of the island the player walks into: a trigger volume whose behaviour, on the volume's
// own object, says what being in it does, each by one verb of the rules. The player's collision
// hands every zone the player's entering, staying and leaving, in the order the physics reports
// them.
namespace netful {

class Collider;
class PlayerCollision;

class Zone {
public:
    virtual ~Zone() = default;
    virtual void PlayerEnters(PlayerCollision& /*pc*/, Collider& /*zone*/) {}
    virtual void PlayerStays(PlayerCollision& /*pc*/, Collider& /*zone*/) {}
    virtual void PlayerLeaves(PlayerCollision& /*pc*/, Collider& /*zone*/) {}
    // A pad that takes coins only once the player has stood on it a moment.
    virtual bool IsPad() const { return false; }
};

}  // namespace netful
