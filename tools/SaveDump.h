#pragma once
// Reads a save without touching it: every stored key and value, sorted by key.
#include <string>
#include <utility>
#include <vector>

namespace netful {

struct SaveContents {
    bool ok = false;
    std::vector<std::pair<std::string, int>> values;  // sorted by key, byte order
    std::string error;                                // why the save cannot be read, when !ok
};

// Opens the save read-only: no lock is taken, nothing is written, the write-ahead log is read but
// never folded in, and a missing file is not created. A game may be running on it meanwhile: a
// moment it holds the save (starting, closing) is waited out for up to `waitMilliseconds`. A
// save made but holding nothing yet reads as empty.
SaveContents ReadSave(const std::string& path, int waitMilliseconds = 5000);

// "key value" lines, one per entry; a key's control characters and backslashes are escaped
// (\x1b, \\), so every line is one entry.
std::string SaveDumpText(const SaveContents& contents);

// The keys of the save that are none of the game's (the save schema's), escaped as the dump
// prints them: the game keeps them but never reads them.
std::vector<std::string> KeysOutsideSchema(const SaveContents& contents);

}  // namespace netful
