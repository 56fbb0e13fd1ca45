#pragma once
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "rules/Rules.h"
#include "state/ScenePart.h"
#include "state/Session.h"

namespace netful {

// The one game-state object: progress values, the carried limit, the scene references that many
// behaviours share, and the transient lists of boat, net and trolley. Other behaviours read and
// write these fields directly.
class GameManager : public Behaviour, public ScenePart {
public:
    ~GameManager() override;

    Handle<SceneObject> player;
    Handle<SceneObject> currentFishHabitat;
    bool gameStarted = false;
    Handle<SceneObject> fishStoreArea;
    std::string playerLevelKey = "playerLevelKey";
    int playerLevel = 0;  // tanks bought; highest fish level the player may catch
    std::string playerCurrentItemkey = "playerCurrentItemkey";
    int playerCurrentItem = 0;  // fish carried
    int playerCapacity = 0;     // carried limit; never stored
    std::string coinAmountKey = "coinAmountKey";
    Handle<SceneObject> moneyStackPrefab;  // template
    Handle<SceneObject> moneyUIPrefab;     // template
    Handle<SceneObject> moneyStackStartPos;
    Handle<SceneObject> moneyStashCollectArea;
    int coinAmount = 0;
    // Coins paid at the counter whose notes still wait at the stash: the coin label leaves them
    // out until the notes reach the player, so collecting them is seen. Never stored: the coins
    // themselves are.
    int coinsAtStash = 0;
    Handle<SceneObject> waterSplashFX;  // template
    Handle<SceneObject> tankUnlockFX;   // template
    Handle<SceneObject> catchFX;        // template
    int boatStackCount = 0;
    std::vector<Handle<SceneObject>> boatStackObjects;
    Handle<SceneObject> boatStackPos;
    std::vector<int> boatObjectIDs;  // fishID of every fish netted, in arrival order
    Handle<SceneObject> boatObject;
    std::vector<Handle<SceneObject>> boatVisuals;    // one per boat kind
    std::vector<Handle<SceneObject>> netVisuals;     // one per boat kind
    std::vector<Handle<SceneObject>> boatColliders;  // one per boat kind
    Handle<SceneObject> boatSitPosition;
    bool inBoat = false;
    Handle<SceneObject> boatStopPosition;
    Handle<SceneObject> boatRadar;
    Handle<SceneObject> boatWaterCollider;
    Handle<SceneObject> playerRadar;
    Handle<SceneObject> playerwaterCollider;
    Handle<SceneObject> net;
    Handle<SceneObject> netCenter;
    Handle<SceneObject> boatAreaL;
    Handle<SceneObject> boatAreaW;
    Handle<SceneObject> boatWaitPos;
    int boatCanScale = 0;  // 0 or 1
    std::vector<Handle<SceneObject>> netObjects;
    Handle<SceneObject> trolleyPos;
    std::vector<Handle<SceneObject>> trolleyStackObjects;
    int trolleyFishCount = 0;
    Handle<SceneObject> landWallV1;
    Handle<SceneObject> landWallV2;
    Handle<SceneObject> landExpandArea;
    Handle<SceneObject> newLandArea;
    std::string landExpansionStatusKey = "landExpandStatuskey";
    int landExpansionStatus = 0;  // 1 once the land expansion is paid
    int expandPrice = 0;          // coins still due on the land expansion
    // Store key of what is still due on the land expansion, so a part payment survives a relaunch.
    std::string expandPriceKey = "expandPriceKey";
    int concurrentCatchesSFX = 0;
    int concurrentCatchesVFX = 0;
    // Fish between touching the net and landing in it: each already holds a place in the load.
    int netFishInFlight = 0;
    // The save has been looked over (and repaired where play could not have left it) this launch.
    bool saveChecked = false;
    // The rules as designed, read before the launch restores prices and the boat over them.
    Rules designRules;
    // The game being played; every change of the game's state is one of its verbs.
    Session session;

    // Runs a verb of the rules on the game (see Session::Do).
    template <class Verb, class... Args>
    Events Do(Verb verb, const Args&... args) {
        return session.Do(GetScene(), verb, args...);
    }

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    std::string CheckDesign() const override;
    void StartUp() override;
    void FirstFrame() override;

    // The wallet and the land; the land's price and the designed boat's load by design.
    void ReadDesign(Rules& rules) const override;
    void CheckAgainst(const Economy& block, std::string& out) const override;
    void ReadState(GameState& state) const override;
    void WriteState(const GameState& was, const GameState& now, const Rules& rules) override;

    // The launch reads the stored level, coins and carried count.
    void GetPlayerLevel();
    void GetCoin();
    void GetPlayerItemCount();
    // Stores the coins changed outside a verb.
    void StoreCoins();


};

}  // namespace netful
