#pragma once
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "state/ScenePart.h"

namespace netful {

class GameManager;

// A small boat the player can buy once the land is paid: whenever the player is out in the boat
// with fish in the net, it sails to the net, takes the load (the carried count and the species
// counts give it up together, and its cargo is stored), sails to the dock and puts the cargo
// ashore on the trolley, where it sells as the trolley's fish do. No fish is lost on the way, in
// a crash or at a relaunch, and none is made from nothing.
class DeliveryBoat : public Behaviour, public ScenePart {
public:
    ~DeliveryBoat() override;

    float speed = 0;             // not read: the runs have their own speeds
    Handle<SceneObject> load;    // cargo shown on the way to the dock; design input
    Handle<SceneObject> target;  // where the boat sails now
    bool goShop = false;         // false: waiting or sailing to the net; true: to the dock

    // Buying it: the pad (tagged "deliveryBoatPad", its child 1 the price label) shows once the
    // land is paid; `model` is the boat as seen, hidden until it is bought.
    Handle<SceneObject> pad;
    Handle<SceneObject> model;
    int price = 0;  // coins, design input
    std::string priceKey = "deliveryBoatPriceKey";
    std::string boughtKey = "deliveryBoatBoughtKey";
    bool bought = false;

    // Per species: fish aboard on the way to the dock, and fish it put on the trolley that are
    // still there. Both stored, one integer per species, as the count tables are.
    std::string cargoKey = "deliveryCargoKey";
    std::vector<int> cargo;
    std::string ashoreKey = "deliveryAshoreKey";
    std::vector<int> ashore;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;
    // Its price by design; whether it is bought, what is still due, its cargo and what it landed.
    void ReadDesign(Rules& rules) const override;
    void CheckAgainst(const Economy& block, std::string& out) const override;
    void ReadState(GameState& state) const override;
    void WriteState(const GameState& was, const GameState& now, const Rules& rules) override;
    void FrameStep() override;

    void GoToPlayer(int i);
    void GoToShop(int i);

    // One physics step of the player standing on the pad: pays toward the boat.
    void PayAtPad();
    // Whether `fish` is one of the trolley fish this boat brought ashore.
    bool IsAshore(const SceneObject& fish) const;
    // `fish`, brought ashore, has left the trolley for the market (the sale counts it off).
    void Unloaded(const SceneObject& fish);
    // Per species, the carried fish the boat would take: those still in the net, less the rare
    // ones, which stay with the player. Carried fish already on the trolley are not in the net.
    std::vector<int> Takeable(const GameManager& gm) const;
    int NetLoad(const GameManager& gm) const;
    int AshoreTotal() const;
    int CargoTotal() const;

private:
    void TakeLoad(GameManager& gm);
    void PutAshore(GameManager& gm);
    // Stacks `counts` of each species on the trolley as fish this boat brought.
    void StackAshore(GameManager& gm, const std::vector<int>& counts);
    Routine RestackAfterLaunch();
    // What the boat does out of sight is told in a line over the game, with the count it changed.
    void ShowTaken(int fish);
    void ShowLanded(int fish);
    void ShowBought();

    std::vector<Handle<SceneObject>> ashoreFish_;
};

}  // namespace netful
