#pragma once
#include <string>
#include <string_view>

#include "engine/prefs/KeyMap.h"

namespace netful {

// Reads a damaged save's rows straight from its pages, for when SQLite cannot reach them: a
// damaged schema or table root hides every row, though most pages still hold theirs whole.
// `file` and `log` are the bytes of the save and of its write-ahead log (empty when it has none);
// the log's committed frames stand in for the pages they rewrite. Only rows shaped as the store
// writes them are taken: a two-column record of a printable text key and a whole number that
// fits an int. Nothing here trusts a length or an offset it reads.
KeyMap<int> SalvageSavePages(std::string_view file, std::string_view log);

}  // namespace netful
