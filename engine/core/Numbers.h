#pragma once
// Numbers read from text that comes from outside (flags, input scripts): only plain decimal
// writing is taken, so "0x10", " 5", "-1" for a count or "1e39" for a float never slip through
// as something else.
#include <cstdint>
#include <string_view>

namespace netful {

// [+-]digits[.digits][e[+-]digits], finite as a double; false for anything else.
bool ParseDecimal(std::string_view text, double& out);
// A decimal number that also fits a float (the game's positions and times).
bool ParseFloat(std::string_view text, float& out);
// Digits only, at most `max`.
bool ParseWholeNumber(std::string_view text, uint64_t& out, uint64_t max = UINT64_MAX);

}  // namespace netful
