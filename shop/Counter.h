#pragma once
// The sell counter: stepping up to it, every customer waiting in the line and not yet paid pays
// for its fish (SellToCustomer), the notes are laid at the stash and the sale's amount floats up.
#include "platform/Behaviour.h"
#include "shop/Zone.h"

namespace netful {

class Counter : public Behaviour, public Zone {
public:
    void PlayerEnters(PlayerCollision& pc, Collider& zone) override;
    void PlayerLeaves(PlayerCollision& pc, Collider& zone) override;
    // Serves the line: the player's, or the hired cashier's. Returns how many paid.
    int Serve(PlayerCollision& pc);

private:
    void ShowSale(const PlayerCollision& pc, int takings);
};

}  // namespace netful
