#pragma once
// A text picture of a running scene, for checking that two runs ended the same.
#include <cstdint>
#include <string>

namespace netful {

class Scene;

// Game time, the random generator's position, every live object (path, shown, world transform)
// with its components' design fields and, after a "|", their run-time state, in hierarchy order;
// then the input held, every routine's wake time, every tween's clock and the overlapping pairs:
// all that decides what happens next, so two runs that will part differ here first.
std::string DumpState(Scene& scene);
// 64-bit FNV-1a of the text.
uint64_t StateHash(const std::string& dump);

}  // namespace netful
