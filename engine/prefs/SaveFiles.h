#pragma once
#include <string>

namespace netful {

// The save's default place: $XDG_DATA_HOME/netful/save.db, else $HOME/.local/share/netful/save.db.
// Empty when neither gives a place (and the user database has no home folder either).
std::string DefaultSavePath();
// The same rule from given values; a null or relative XDG_DATA_HOME is ignored, as XDG says.
std::string DefaultSavePath(const char* xdgDataHome, const char* home);

// Creates the folder that will hold `path`. False, with `error` set, when that fails.
bool CreateParentFolder(const std::string& path, std::string& error);

// Renames `path` and whichever of its -wal, -shm and -journal companions exist to
// "<path>.corrupt-<N>" (same suffixes), with the smallest N that no existing file uses, so that
// nothing is ever overwritten. Sets `movedTo` to the new name of `path`.
bool MoveSaveAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace netful
