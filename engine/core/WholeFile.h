#pragma once
// Writes a file the player asked for (a state dump, a screenshot) and says whether every byte
// reached it: a buffered stream can lose the last bytes to a full disk at close without a word.
#include <string>
#include <string_view>

namespace netful {

// Creates or truncates `path` and writes `bytes` to it; false with `error` ("no space left on
// device", ...) when any of it could not be written or the file would not close.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace netful
