/*
 * Runs the same typed tests over three stores: in memory, on SQLite and on a save slot. The
 * fixture gets a new store for each test from Store::Make, and the tests use it only through the
 * Preferences interface. Each test first asserts that the pointer is not null, since a failed open
 * would otherwise crash the run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/SlotPreferences.h"
#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/MemorySlot.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

// Every store keeps the same promise to game code.
struct MemoryStore {
    static std::unique_ptr<Preferences> Make(const test::TempFolder&) {
        return std::make_unique<MemoryPreferences>();
    }
};
struct SqliteStore {
    static std::unique_ptr<Preferences> Make(const test::TempFolder& folder) {
        // Only the store is passed on; the status and message of the open are dropped here.
        return SqlitePreferences::Open(folder.Path("save.db")).store;
    }
};

template <class Store>
class PreferencesContract : public ::testing::Test {
protected:
    test::TempFolder folder;
    // Must stay below `folder`: its initializer uses the folder, and members are destroyed in
    // reverse order, so the store goes before the folder does.
    std::unique_ptr<Preferences> prefs = Store::Make(folder);
};

struct SlotStore {
    static std::unique_ptr<Preferences> Make(const test::TempFolder&) {
        return SlotPreferences::Open(
                   std::make_unique<test::MemorySlot>(std::make_shared<test::SlotContents>()))
            .store;
    }
};

using Stores = ::testing::Types<MemoryStore, SqliteStore, SlotStore>;
TYPED_TEST_SUITE(PreferencesContract, Stores);

TYPED_TEST(PreferencesContract, ReadsTheCallersDefaultForAnAbsentKey) {
    ASSERT_NE(this->prefs, nullptr);
    EXPECT_EQ(this->prefs->GetInt("coinAmountKey", 100), 100);
    // The 100 passed a line earlier must not have been stored, so this read gives 0.
    EXPECT_EQ(this->prefs->GetInt("coinAmountKey"), 0);
    EXPECT_FALSE(this->prefs->HasKey("coinAmountKey"));
}

TYPED_TEST(PreferencesContract, ReadsBackTheLastValueSetWithinAndAcrossFrames) {
    ASSERT_NE(this->prefs, nullptr);
    this->prefs->SetInt("coinAmountKey", 5);
    EXPECT_EQ(this->prefs->GetInt("coinAmountKey", 100), 5);
    this->prefs->SetInt("coinAmountKey", 7);
    EXPECT_EQ(this->prefs->GetInt("coinAmountKey", 100), 7);
    this->prefs->EndFrame();
    // Zero is a value like the rest: with a default of 100, the read below tells a stored 0 from
    // an absent key.
    this->prefs->SetInt("coinAmountKey", 0);
    this->prefs->EndFrame();
    EXPECT_EQ(this->prefs->GetInt("coinAmountKey", 100), 0);
    EXPECT_TRUE(this->prefs->HasKey("coinAmountKey"));
}

TYPED_TEST(PreferencesContract, KeepsTheWholeIntRangeAndTellsSimilarKeysApart) {
    ASSERT_NE(this->prefs, nullptr);
    // Each of these keys is a prefix of another or extends one, so matching by prefix would mix up
    // their values.
    this->prefs->SetInt("tankPriceKey1", INT_MIN);
    this->prefs->SetInt("tankPriceKey10", INT_MAX);
    this->prefs->SetInt("tankPriceKey", -1);
    this->prefs->EndFrame();
    EXPECT_EQ(this->prefs->GetInt("tankPriceKey1"), INT_MIN);
    EXPECT_EQ(this->prefs->GetInt("tankPriceKey10"), INT_MAX);
    EXPECT_EQ(this->prefs->GetInt("tankPriceKey"), -1);
    EXPECT_FALSE(this->prefs->HasKey("tankPriceKey2"));
}

}  // namespace
}  // namespace netful
