#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

// The island's banner comes while the save cannot be written and goes once it can again: a player
// who plays on a full disk knows from the first frame that nothing is being kept.
TEST(SaveWarning, ShowsOnTheIslandWhileTheSaveCannotBeWrittenAndGoesWhenItCan) {
    SceneFixture fx(RegisterGameTypes);
    fx.Prefs().trouble = "the save 'save.db' cannot be written: database or disk is full";
    ASSERT_TRUE(fx.Load(NETFUL_ASSETS "/scenes/island.json")) << fx.Error();
    fx.Step();
    SceneObject* banner = fx.Find("/UI/SaveWarning/Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->ActiveInHierarchy());
    fx.Prefs().trouble.clear();
    fx.Step();
    EXPECT_FALSE(banner->ActiveInHierarchy());
    fx.Prefs().trouble = "database or disk is full";
    fx.Step();
    EXPECT_TRUE(banner->ActiveInHierarchy());
}

}  // namespace
}  // namespace netful
