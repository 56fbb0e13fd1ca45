#pragma once
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "state/ScenePart.h"

namespace netful {

class Scene;

// The carried limit of any boat chosen at the station, in fish.
inline constexpr int kUpgradedBoatCapacity = 50;

// The boat upgrade station: a boat sailing into its volume opens a panel that cycles through the
// display models; close applies the boat on display.
class ShipUpgrade : public Behaviour, public ScenePart {
public:
    ~ShipUpgrade() override;

    std::vector<Handle<SceneObject>> boatObjects;     // display models, one per boat kind
    std::vector<Handle<SceneObject>> txtBoatUpgrade;  // label object per boat kind
    // Optional panel lines: one shown while the boat on display is the one sailed now, the other
    // while it is another (closing the panel takes it).
    Handle<SceneObject> txtInUse;
    Handle<SceneObject> txtTakeIt;
    int curBoatIndex = 0;                             // boat on display while open; the boat in use otherwise
    // Optional, one per boat kind: the boat's mover as a circle of hullRadius units set hullAhead
    // units toward the bow, so that a longer boat's bow, not its middle, meets the shore.
    std::vector<float> hullRadius;
    std::vector<float> hullAhead;
    Handle<SceneObject> boatCam;
    Vec3 initCam{0, 0, 0};
    Handle<Button> btnLeft;
    Handle<Button> btnRight;
    Handle<Button> btnCross;
    bool canSwitch = false;
    bool upgrading = false;
    // The boat last applied, kept so that a relaunch sails it (and carries its load) again.
    std::string boatIndexKey = "boatIndexKey";

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    // Its boats, each carrying the upgraded load; the boat chosen, kept only in the store.
    void ReadDesign(Rules& rules) const override;
    void CheckAgainst(const Economy& block, std::string& out) const override;
    void ReadState(GameState& state) const override;
    void StartUp() override;
    void FirstFrame() override;
    void OnTriggerEnter(Collider& other) override;

    void BtnLeft();
    void BtnRight();
    void BtnCross();
    Routine SwitchRoutine(bool left);

private:
    // Shapes the player's boat's mover to the hull of boat curBoatIndex.
    void ApplyHull();
    // Gives the player's boat the visuals, net, water collider and capacity of boat curBoatIndex.
    void ApplyBoat();
    void ShowWhetherInUse();
    void ShowWhatItChanges();
    // At launch, once the game state is restored: the boat applied in the last game, if any.
    Routine RestoreBoat();

    // The switch under way, so that close can stop it before applying the boat on display.
    RoutineId switching_;
    // Each display model's scale as designed, which every switch animates from and back to.
    std::vector<Vec3> designedScale_;
    Vec3 DesignedScale(int index) const;
};

// The game manager's boat lists hold an entry for every boat of the station, which shows and
// picks by boat index; checked at load.
std::string CheckStationLists(const Scene& scene);

}  // namespace netful
