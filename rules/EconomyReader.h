#pragma once
// The economy as a scene file gives it: one block of whole numbers.
//
//   "economy": {"startCoins": 100, "marketPay": 150, "rareFactor": 5, "tankCapacity": 8,
//               "tankPrices": [100, 2000, 8000, 15000], "tanksInTurn": true, "landPrice": 3000,
//               "deliveryBoatPrice": 2000, "designedCapacity": 12, "boats": [50, 50, 50]}
//
// A field left out keeps the value `out` held; an unknown field, a value of the wrong kind or one
// play cannot work with is refused, naming the field.
#include <string>

#include "rules/Economy.h"

namespace netful {

// The scene file's member that holds the economy.
inline constexpr const char* kEconomyBlock = "economy";

// Reads the block `block` (the object itself) into `out`; false with `error` said when refused.
bool ReadEconomy(const std::string& block, Economy& out, std::string& error);
// Reads the "economy" member of a whole scene file's text.
bool ReadEconomyOfScene(const std::string& sceneText, Economy& out, std::string& error);

}  // namespace netful
