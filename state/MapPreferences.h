#pragma once
// The save as a map other than the first sees it: the keys of the map's own progress (its tanks,
// level, land, fish counts, collection, delivery boat, cashier and boat) are kept behind the
// map's prefix ("map1.tankStatusKey0"), while the wallet, the launches, the map the player is on,
// the switches and the clock are the game's, one for every map. The first map sees the save as
// it always was, so a save from before the second map reads unchanged.
#include <string>
#include <string_view>

#include "platform/Preferences.h"

namespace netful {

class MapPreferences : public Preferences {
public:
    MapPreferences(Preferences& under, int map) : under_(under), map_(map) {}

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    // The frame's commit is the store's own, made by the runtime.
    void EndFrame() override {}
    std::string_view SaveTrouble() const override { return under_.SaveTrouble(); }

    Preferences& Under() { return under_; }

private:
    Preferences& under_;
    int map_;
};

}  // namespace netful
