#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "state/MapPreferences.h"
#include "state/ScenePart.h"

namespace netful {

class GameManager;

// The display tanks as things to buy: the tank objects, what is still due on each, whether it is
// bought, and the launch counter. Restores the records at start and puts every tank into its sale
// or bought state; on the first map a bought tank puts the next one on sale.
class LevelManager : public Behaviour, public ScenePart {
public:
    ~LevelManager() override;

    std::string mapIDkey = "mapIDkey";  // the map the player is on, stored as they set sail
    int mapID = 0;                      // on map 0 a bought tank reveals the next one
    std::string sessionCountkey = "sessioncountkey";
    int sessionCount = 0;  // launches including this one
    // Tank roots, index = species index. Child 0 is the purchase pad (its child 1 the price
    // label), child 1 the built tank, whose position is the fish drop point.
    std::vector<Handle<SceneObject>> tankPrefabs;
    std::string tankPriceKey = "tankPriceKey";
    std::vector<int> tankPrice;  // coins still due per tank
    std::string tankStatusKey = "tankStatusKey";
    std::vector<int> tankStatus;                        // 1 = bought
    std::string tankItemCountKey = "tankItemCountKey";  // nothing is stored under it
    std::vector<int> tankItemCount;  // fish sold to market by trolley, per species; never stored

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;

    // The tanks' prices and whether they go on sale in turn, by design; the tanks bought, what is
    // still due on each, and the launches.
    void ReadDesign(Rules& rules) const override;
    void CheckAgainst(const Economy& block, std::string& out) const override;
    void ReadState(GameState& state) const override;
    void WriteState(const GameState& was, const GameState& now, const Rules& rules) override;

    void GetTankStatus();
    void SetTankStatus();

    // Shows tank `i` for sale: root and pad shown with the price, built tank hidden, pad shaken.
    void RevealForSale(int i);
    // Writes `value` as the price label of tank `i`'s pad.
    void ShowPrice(int i, int value);

private:
    GameManager* gm = nullptr;
    // Off the first map, the save as this map sees it, given to the scene in place of the store.
    std::unique_ptr<MapPreferences> mapSave_;
    Preferences* store_ = nullptr;
};

// The one shake every tank state change gives: 0.35 s, strength 0.5, vibrato 10, randomness 90.
void ShakeTankPart(SceneObject& part);

}  // namespace netful
