#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace netful {

// Lists and objects nested deeper than this are refused: no scene needs it, and it keeps every
// walk over the parsed value shallow.
constexpr size_t kMaxJsonDepth = 512;

// Parses JSON (comments allowed) without throwing. On a syntax error returns false and sets
// `error` to "line L, column C: what is wrong".
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);

// A short rendering of a value for messages ("\"three\"", "[1, 2]"), cut after a few dozen characters.
std::string Describe(const nlohmann::json& value);

}  // namespace netful
