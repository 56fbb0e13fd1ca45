#pragma once
// The tags the code reads, each named once. A zone's tag says which rule the player meets in it;
// a tag is only a string in the scene file, so the zones are checked against kZoneTags at load
// and a mistyped one is refused instead of doing nothing.
#include <string>
#include <string_view>

namespace netful {

class Scene;

namespace tags {

// Zones: trigger volumes on the zones layer that the player or the boat walks into.
inline constexpr std::string_view kBoatZone = "boatZone";              // boards or lands the boat
inline constexpr std::string_view kTankStoreArea = "TankStoreArea";    // carried fish into a tank
inline constexpr std::string_view kBbqStoreArea = "bbqstorearea";      // carried fish onto the grill
inline constexpr std::string_view kFishStoreArea = "fishStoreArea";    // the trolley's fish to market
inline constexpr std::string_view kTankSpawnArea = "tankSpawnArea";    // a tank's pad, paid standing on it
inline constexpr std::string_view kLandExpandArea = "landExpandArea";  // the land's pad
inline constexpr std::string_view kDeliveryBoatPad = "deliveryBoatPad";
inline constexpr std::string_view kCashierPad = "cashierPad";      // hires the cashier
inline constexpr std::string_view kFishSellArea = "FishSellArea";  // the counter the customers queue at
inline constexpr std::string_view kMoneyStash = "MoneyStash";      // where the notes of a sale wait
inline constexpr std::string_view kWater = "water";                // wading water: the player swims

inline constexpr std::string_view kZoneTags[] = {
    kBoatZone,       kTankStoreArea,   kBbqStoreArea, kFishStoreArea, kTankSpawnArea,
    kLandExpandArea, kDeliveryBoatPad, kCashierPad,  kFishSellArea,  kMoneyStash, kWater};

// What the fish and the boat meet.
inline constexpr std::string_view kCollectible = "collectible";  // a fish still free to net
// The tag of an object given none; a fish put in a tank takes it, so the net no longer sees it.
inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kBoat = "boat";
inline constexpr std::string_view kNet = "Net";
inline constexpr std::string_view kWaterBorder = "waterBorder";  // the sea's edge turns fish back
inline constexpr std::string_view kGround = "Ground";
inline constexpr std::string_view kTankInner = "TankInner";  // a tank's inner wall turns its fish

// The layer whose trigger volumes are zones.
inline constexpr std::string_view kZonesLayer = "Zones";

}  // namespace tags

// One line for every zone of the scene (templates included, their copies become zones) whose tag
// is not one the code reads: "/Shop/Counter: tag 'FishSelArea': ...". Empty when all are known.
std::string CheckZoneTags(const Scene& scene);

}  // namespace netful
