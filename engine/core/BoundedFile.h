#pragma once
// Reads a whole file that comes from outside (a scene, an input script, a recording) with bounds:
// only a regular file, and no more than a size a real one never reaches, so /dev/zero, a pipe or
// a directory gets a clear answer instead of filling memory or waiting forever.
#include <cstddef>
#include <string>

namespace netful {

inline constexpr size_t kMaxSceneFileBytes = 16u << 20;   // the island is some 60 KB
inline constexpr size_t kMaxScriptFileBytes = 64u << 20;  // a recorded hour is a few MB

// The whole file into `out`; false with `error` saying why not ("it is a directory; give a
// file", "it is 70000000 bytes, more than the 67108864 a file of this kind may have", ...).
bool ReadBoundedFile(const std::string& path, size_t limit, std::string& out, std::string& error);

}  // namespace netful
