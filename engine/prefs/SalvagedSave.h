#pragma once
#include <string>

#include "engine/prefs/KeyMap.h"

namespace netful {

// A damaged save's salvaged values become the new save without a moment in which neither is
// there: they are written to "<path>.salvaged" first (under a temporary name, synced, then
// renamed, so that name only ever holds a whole save), then the damaged save is moved aside and
// the salvaged one renamed into its place. A launch killed anywhere in between leaves either the
// damaged save, which is salvaged again, or the finished salvage, which the next launch puts in
// place.
inline std::string SalvagedSavePath(const std::string& path) { return path + ".salvaged"; }

// Writes `values` as a whole save at SalvagedSavePath(path). False, with `error` set, when that
// fails; nothing is left under that name then.
bool WriteSalvagedSave(const std::string& path, const KeyMap<int>& values, std::string& error);

// Renames the finished salvage onto `path`, replacing whatever is there (which the caller has
// moved aside), and syncs the folder.
bool PutSalvagedSaveInPlace(const std::string& path, std::string& error);

// Removes a salvage that a killed launch left half written.
void DropUnfinishedSalvage(const std::string& path);

// Puts in place the whole salvage a launch killed before its last rename left, keeping aside
// whatever is at the save's name, as that launch would have. `done` says what was done (empty
// when there was nothing to finish); false, with `error` saying why, when it cannot be done.
bool FinishCutShortSalvage(const std::string& path, std::string& done, std::string& error);

}  // namespace netful
