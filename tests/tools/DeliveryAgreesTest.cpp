// The delivery boat's pad on the island agrees with PayForDeliveryBoat: a step never takes more
// than the player has nor more than is due.
#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "rules/Verbs.h"
#include "shop/DeliveryBoat.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/SceneRules.h"

namespace netful {
namespace {

TEST(DeliveryAgrees, APadStepIsPayForDeliveryBoat) {
    SceneFixture fx(RegisterGameTypes);
    fx.Prefs().SetInt("landExpandStatuskey", 1);
    ASSERT_TRUE(fx.Load(NETFUL_ASSETS "/scenes/island.json")) << fx.Error();
    fx.Run(0.5);
    GameManager& gm = *fx.GetScene().Instance<GameManager>();
    DeliveryBoat& boat = *fx.GetScene().Instance<DeliveryBoat>();
    const Rules rules = DesignRules(fx.GetScene());
    struct {
        int price, coins;
    } rows[] = {{2000, 100}, {2000, 2}, {600, 100}, {3, 100}, {1, 0}, {1, 5}, {1, 5}};
    for (auto row : rows) {
        SCOPED_TRACE(row.price);
        if (!boat.bought) boat.price = row.price;
        gm.coinAmount = row.coins;
        GameState expected = ReadGameState(fx.GetScene());
        PayForDeliveryBoat(expected, rules);
        boat.PayAtPad();
        EXPECT_EQ(ReadGameState(fx.GetScene()), expected);
    }
    EXPECT_TRUE(boat.bought) << "the sixth row buys it; the seventh takes nothing";
}

}  // namespace
}  // namespace netful
