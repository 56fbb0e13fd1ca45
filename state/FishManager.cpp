/*
 * Keeps the per-species fish tables and moves them between three places: the vectors here, the
 * saved preferences, and the GameState the rules work on. FirstFrame sizes the tables and loads
 * them; ReadState copies them into the state and WriteState copies the result back, both in memory
 * only. The Set methods do the saving, and CountCaught and CountSold call theirs themselves. The
 * length of playerFishCounts is the number of species, which CheckDesign and SizeTables hold the
 * other tables to.
 */
#include "state/FishManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/Preferences.h"
#include "platform/SaturatingInt.h"
#include "platform/Scene.h"
#include "state/FishStats.h"
#include "state/SaveRepair.h"

namespace netful {

namespace {

// "tankFishCountsKey" + 3 = "tankFishCountsKey3": no separator, no leading zeros.
std::string IndexedKey(const std::string& base, size_t i) {
    return base + std::to_string(i);
}

// Reads only as many keys as the table has entries, so a table must have its size before it is
// loaded. A missing key reads as 0.
void LoadTable(Preferences& prefs, const std::string& base, std::vector<int>& table) {
    // No count the game writes is below 0; a save that says so is damaged, and reads as none.
    for (size_t i = 0; i < table.size(); ++i) table[i] = std::max(0, prefs.GetInt(IndexedKey(base, i), 0));
}

void StoreTable(Preferences& prefs, const std::string& base, const std::vector<int>& table) {
    for (size_t i = 0; i < table.size(); ++i) prefs.SetInt(IndexedKey(base, i), table[i]);
}

}  // namespace

// Undoes StartUp's Publish, so the scene does not keep pointing at a manager that is gone.
FishManager::~FishManager() {
    GetScene().Unpublish(this);
}

// playerFishCounts belongs with the design fields because its length is design: it sets the number
// of species.
void FishManager::Reflect(Fields& f) {
    f("tankCapacity", tankCapacity);
    f("playerFishCounts", playerFishCounts);
    f("allFishPrefabs", allFishPrefabs);
    f("allFishSprites", allFishSprites);
    f("allFishNames", allFishNames);
    f("allFishMatStatic", allFishMatStatic);
    f("tankFishCounts", tankFishCounts);
    f("inventoryPanel", inventoryPanel);
    f("inventorySlots", inventorySlots);
    f("inventoryItemPrefab", inventoryItemPrefab);
    f("slotStatus", slotStatus);
    f("playerFishBBQCounts", playerFishBBQCounts);
    f("allRareFishPrefabs", allRareFishPrefabs);
    f("allRareFishSprites", allRareFishSprites);
    f("allRareFishNames", allRareFishNames);
    f("rarePriceFactor", rarePriceFactor);
}

void FishManager::ReflectState(Fields& f) {
    f("playerRareFishCounts", playerRareFishCounts);
    f("tankRareFishCounts", tankRareFishCounts);
    f("caughtCounts", caughtCounts);
    f("rareCaughtCounts", rareCaughtCounts);
    f("soldCounts", soldCounts);
    f("rareSoldCounts", rareSoldCounts);
}

// Returns the first problem only, or an empty string. The order matters: the later price loop
// reads through allFishPrefabs without a null check, because the earlier loop has already refused
// null entries.
std::string FishManager::CheckDesign() const {
    size_t species = playerFishCounts.size();
    if (species == 0) return "field playerFishCounts: empty; give it one entry per species";
    // A longer table passes; only a shorter one is named, such as 5 sprites for 7 species.
    auto covers = [&](const char* name, size_t n) -> std::string {
        if (n >= species) return {};
        return std::string("field ") + name + ": " + std::to_string(n) + " entries for " +
               std::to_string(species) + " species (playerFishCounts); give every species one";
    };
    for (auto msg :
         {covers("tankFishCounts", tankFishCounts.size()), covers("allFishPrefabs", allFishPrefabs.size()),
          covers("allFishSprites", allFishSprites.size()),
          covers("allFishMatStatic", allFishMatStatic.size())})
        if (!msg.empty()) return msg;
    for (size_t i = 0; i < allFishPrefabs.size(); ++i)
        if (!allFishPrefabs[i])
            return "field allFishPrefabs: entry " + std::to_string(i) +
                   " is null; name the species' fish template";
    if (tankCapacity <= 0)
        return "field tankCapacity: " + std::to_string(tankCapacity) + "; a tank must hold at least one fish";
    // The list may stop short of the species, and those past its end have no rare form. Each entry
    // it does have must be filled and match its place: entry 2 needs fishLevel 3.
    for (size_t i = 0; i < allRareFishPrefabs.size(); ++i) {
        const SceneObject* rare = allRareFishPrefabs[i].Get();
        const FishStats* stats = rare ? rare->GetComponent<FishStats>() : nullptr;
        if (!stats || !stats->isRare || stats->fishLevel != static_cast<int>(i) + 1)
            return "field allRareFishPrefabs: entry " + std::to_string(i) +
                   " must name a fish template with isRare set and fishLevel " + std::to_string(i + 1);
    }
    if (rarePriceFactor < 1)
        return "field rarePriceFactor: " + std::to_string(rarePriceFactor) +
               "; a rare fish sells for at least its species' price (1 or more)";
    // A rare fish's price is a whole number of coins, which the sale adds to the player's.
    for (size_t i = 0; i < allFishPrefabs.size(); ++i) {
        const FishStats* stats = allFishPrefabs[i]->GetComponent<FishStats>();
        // Multiplied as long long so the test itself cannot wrap: a price of 1000000 times 3000 is
        // 3000000000, past the 2147483647 an int holds. FishPrice multiplies in plain int and
        // relies on this limit.
        long long rarePrice = stats ? static_cast<long long>(stats->fishPrice) * rarePriceFactor : 0;
        if (rarePrice > std::numeric_limits<int>::max())
            return "field rarePriceFactor: " + std::to_string(rarePriceFactor) + " times the price " +
                   std::to_string(stats->fishPrice) + " of " + allFishPrefabs[i]->name + " is " +
                   std::to_string(rarePrice) + " coins, past the " +
                   std::to_string(std::numeric_limits<int>::max()) + " the coins can hold; lower it";
    }
    return {};
}

void FishManager::StartUp() {
    GetScene().Publish(this);
}

void FishManager::FirstFrame() {
    // The save is repaired before anything is read from it, and the tables are sized before they
    // are loaded. The collection loads last, so a tankRebuild called from GetTankFishCount must
    // not count on it. CountCaught and CountSold must wait until it is loaded, since they store
    // all four collection tables and would overwrite the saved ones.
    RepairSaveOnce(GetScene());
    SizeTables();
    GetPlayerFishCount();
    GetTankFishCount();
    Preferences& prefs = GetScene().Service<Preferences>();
    // A save from before the collection has none of its keys: every count reads as 0.
    LoadTable(prefs, caughtCountsKey, caughtCounts);
    LoadTable(prefs, rareCaughtCountsKey, rareCaughtCounts);
    LoadTable(prefs, soldCountsKey, soldCounts);
    LoadTable(prefs, rareSoldCountsKey, rareSoldCounts);
}

// Values already in a table stay, new entries start at 0, and entries past the last species are
// cut off.
void FishManager::SizeTables() {
    const size_t species = playerFishCounts.size();
    for (std::vector<int>* table : {&playerRareFishCounts, &tankRareFishCounts, &caughtCounts,
                                    &rareCaughtCounts, &soldCounts, &rareSoldCounts})
        table->resize(species, 0);
}

// Replaces the tables in memory, so changes not yet stored by SetPlayerFishCount are lost.
void FishManager::GetPlayerFishCount() {
    Preferences& prefs = GetScene().Service<Preferences>();
    LoadTable(prefs, playerFishCountsKey, playerFishCounts);
    // Rare fish are some of the carried ones; a damaged save cannot make more of them.
    LoadTable(prefs, playerRareFishCountsKey, playerRareFishCounts);
    // With 3 carried and 5 rare in the save, the rare count becomes 3. The carried table must
    // therefore be loaded first.
    for (size_t i = 0; i < playerRareFishCounts.size() && i < playerFishCounts.size(); ++i)
        playerRareFishCounts[i] = std::min(playerRareFishCounts[i], playerFishCounts[i]);
}

void FishManager::SetPlayerFishCount() {
    Preferences& prefs = GetScene().Service<Preferences>();
    StoreTable(prefs, playerFishCountsKey, playerFishCounts);
    StoreTable(prefs, playerRareFishCountsKey, playerRareFishCounts);
}

void FishManager::SetCollectionCounts() {
    Preferences& prefs = GetScene().Service<Preferences>();
    StoreTable(prefs, caughtCountsKey, caughtCounts);
    StoreTable(prefs, rareCaughtCountsKey, rareCaughtCounts);
    StoreTable(prefs, soldCountsKey, soldCounts);
    StoreTable(prefs, rareSoldCountsKey, rareSoldCounts);
}

namespace {

// Past the end gives an empty value: 0, an empty string or an empty handle. Lists shorter than the
// species need no checks of their own.
template <class T>
T At(const std::vector<T>& list, size_t i) {
    return i < list.size() ? list[i] : T{};
}

// `to` takes `from`'s values within its own length: a scene's tables keep their design sizes.
void CopyWithin(std::vector<int>& to, const std::vector<int>& from) {
    // A table of 3 takes {4, 1} as {4, 1, 0}, and drops the 9 of {4, 1, 2, 9}.
    for (size_t i = 0; i < to.size(); ++i) to[i] = At(from, i);
}

// Grows the list up to tank t when needed. Growing may move the entries, so fetch the reference
// again for each tank, as ReadState does.
Tank& TankAt(GameState& s, size_t t) {
    if (s.tanks.list.size() <= t) s.tanks.list.resize(t + 1);
    return s.tanks.list[t];
}

}  // namespace

void FishManager::ReadDesign(Rules& r) const {
    for (size_t s = 0; s < playerFishCounts.size(); ++s) {
        Species sp;
        const SceneObject* form = At(allFishPrefabs, s).Get();
        const FishStats* stats = form ? form->GetComponent<FishStats>() : nullptr;
        // Without stats the level follows from the place, so index 4 is level 5, and the price is
        // 0.
        sp.level = stats ? stats->fishLevel : static_cast<int>(s) + 1;
        sp.price = stats ? stats->fishPrice : 0;
        sp.name = At(allFishNames, s);
        sp.sprite = At(allFishSprites, s);
        sp.material = At(allFishMatStatic, s);
        sp.templateName = form ? form->name : "";
        const SceneObject* rare = At(allRareFishPrefabs, s).Get();
        sp.hasRare = rare != nullptr;
        if (rare) sp.rare = RareForm{At(allRareFishNames, s), At(allRareFishSprites, s), rare->name};
        // Pushed for every species, even one without a template, so that the place in the list
        // stays the species index. Nothing is cleared first: the list has to come in empty.
        r.species.list.push_back(sp);
    }
    r.economy.rareFactor = rarePriceFactor;
    r.economy.tankCapacity = tankCapacity;
}

// Holds the two numbers kept both here and in the economy block against each other; the last
// argument tells Disagree whether they match.
void FishManager::CheckAgainst(const Economy& block, std::string& out) const {
    Disagree(out, *this, "FishManager", "rarePriceFactor", std::to_string(rarePriceFactor), "rareFactor",
             std::to_string(block.rareFactor), rarePriceFactor == block.rareFactor);
    Disagree(out, *this, "FishManager", "tankCapacity", std::to_string(tankCapacity), "tankCapacity",
             std::to_string(block.tankCapacity), tankCapacity == block.tankCapacity);
}

void FishManager::ReadState(GameState& s) const {
    s.load = Load::FromCounts(playerFishCounts, playerRareFishCounts);
    s.collection = Collection{caughtCounts, rareCaughtCounts, soldCounts, rareSoldCounts};
    // A scene may count tank fish without selling tanks, or the other way round.
    for (size_t t = 0; t < tankFishCounts.size(); ++t) {
        // Only the two fish counts are set, so whatever else the tank's entry already holds stays.
        Tank& tank = TankAt(s, t);
        tank.fish = tankFishCounts[t];
        tank.rareFish = At(tankRareFishCounts, t);
    }
}

// The way back from ReadState. The tanks are split into two plain lists because CopyWithin works
// on those. A table longer than the state's list gets zeros at its end, and nothing is saved here.
void FishManager::WriteState(const GameState&, const GameState& s, const Rules&) {
    CopyWithin(playerFishCounts, s.load.Counts());
    CopyWithin(playerRareFishCounts, s.load.RareCounts());
    std::vector<int> fish, rare;
    for (const Tank& t : s.tanks.list) {
        fish.push_back(t.fish);
        rare.push_back(t.rareFish);
    }
    CopyWithin(tankFishCounts, fish);
    CopyWithin(tankRareFishCounts, rare);
    CopyWithin(caughtCounts, s.collection.caught);
    CopyWithin(rareCaughtCounts, s.collection.rareCaught);
    CopyWithin(soldCounts, s.collection.sold);
    CopyWithin(rareSoldCounts, s.collection.rareSold);
}

void (*FishManager::tankRebuild)(FishManager&, int) = nullptr;

// A rare catch raises only the rare table, so a species and its rare form each have their own
// first time. Loading turns negative counts into 0, so a first catch lands on exactly 1. A species
// out of range returns false and stores nothing.
bool FishManager::CountCaught(int species, bool rare) {
    std::vector<int>& table = rare ? rareCaughtCounts : caughtCounts;
    if (species < 0 || species >= static_cast<int>(table.size())) return false;
    int& count = table[static_cast<size_t>(species)];
    // Held at the top: a save can hold any count, and one past it would wrap below 0.
    count = SaturatingAdd(count, 1);
    SetCollectionCounts();
    return count == 1;
}

void FishManager::CountSold(int species, bool rare) {
    std::vector<int>& table = rare ? rareSoldCounts : soldCounts;
    if (species < 0 || species >= static_cast<int>(table.size())) return;
    int& count = table[static_cast<size_t>(species)];
    count = SaturatingAdd(count, 1);
    SetCollectionCounts();
}

void FishManager::TakeFromTank(int tank, bool rare) {
    if (tank < 0 || tank >= static_cast<int>(tankFishCounts.size())) return;
    int& count = tankFishCounts[static_cast<size_t>(tank)];
    count = std::max(0, count - 1);
    if (tank >= static_cast<int>(tankRareFishCounts.size())) return;
    int& rareCount = tankRareFishCounts[static_cast<size_t>(tank)];
    if (rare) rareCount = std::max(0, rareCount - 1);
    // Keeps the rare fish within the total when a common one is taken: 3 fish, all counted rare,
    // become 2 and 2.
    rareCount = std::min(rareCount, count);
}

bool FishManager::HasRareForm(int species) const {
    return species >= 0 && species < static_cast<int>(allRareFishPrefabs.size()) &&
           allRareFishPrefabs[static_cast<size_t>(species)];
}

int FishManager::FishPrice(int species, bool rare) const {
    if (species < 0 || species >= static_cast<int>(allFishPrefabs.size()) || !allFishPrefabs[species])
        return 0;
    const FishStats* stats = allFishPrefabs[static_cast<size_t>(species)]->GetComponent<FishStats>();
    int price = stats ? stats->fishPrice : 0;
    // A price of 40 with a factor of 5 gives 200. Whether the species has a rare form is not asked
    // here; HasRareForm tells that.
    return rare ? price * rarePriceFactor : price;
}

// A species past the end of the rare list gets an empty string, not the common fish's picture.
std::string FishManager::SpriteOf(int species, bool rare) const {
    const std::vector<std::string>& list = rare ? allRareFishSprites : allFishSprites;
    return species >= 0 && species < static_cast<int>(list.size()) ? list[static_cast<size_t>(species)] : "";
}

std::string FishManager::NameOf(int species, bool rare) const {
    const std::vector<std::string>& list = rare ? allRareFishNames : allFishNames;
    return species >= 0 && species < static_cast<int>(list.size()) ? list[static_cast<size_t>(species)] : "";
}

void FishManager::GetTankFishCount() {
    Preferences& prefs = GetScene().Service<Preferences>();
    // The tank's total is limited first, since it is the limit for its rare part: with a capacity
    // of 10, a saved 14 with 12 rare loads as 10 and 10. std::clamp needs an upper bound not below
    // the lower one, which CheckDesign's capacity above 0 ensures. When tankRebuild runs for tank
    // i, the tanks after it are not loaded yet.
    for (size_t i = 0; i < tankFishCounts.size(); ++i) {
        // A tank never holds more than its capacity; a damaged save must not make a fish for
        // every number it holds.
        tankFishCounts[i] = std::clamp(prefs.GetInt(IndexedKey(tankFishCountsKey, i), 0), 0, tankCapacity);
        if (i < tankRareFishCounts.size())
            tankRareFishCounts[i] =
                std::clamp(prefs.GetInt(IndexedKey(tankRareFishCountsKey, i), 0), 0, tankFishCounts[i]);
        if (tankRebuild) tankRebuild(*this, static_cast<int>(i));
    }
}

void FishManager::SetTankFishCount() {
    Preferences& prefs = GetScene().Service<Preferences>();
    StoreTable(prefs, tankFishCountsKey, tankFishCounts);
    StoreTable(prefs, tankRareFishCountsKey, tankRareFishCounts);
}

// Leaves playerFishBBQCounts as it is, and like GetPlayerFishCount drops carried counts that were
// not stored.
void FishManager::GetPlayerFishCountBBQ() {
    GetPlayerFishCount();
}

void FishManager::SetPlayerFishCountBBQ() {
    SetPlayerFishCount();
}

}  // namespace netful
