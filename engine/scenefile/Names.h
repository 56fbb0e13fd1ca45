#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace netful {

// "; did you mean 'X'?" when one known name is a near miss of `name`, else "".
std::string NearMiss(std::string_view name, const std::vector<std::string>& known);
// "a, b, c".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace netful
