#pragma once
// A text picture of a running scene, for checking that two runs ended the same.
#include <cstdint>
#include <string>

namespace netful {

class Scene;

// Game time, the random generator's position, and every live object (path, shown, world
// transform) with its components' design-field values, one line each, in hierarchy order.
std::string DumpState(Scene& scene);
// 64-bit FNV-1a of the text.
uint64_t StateHash(const std::string& dump);

}  // namespace netful
