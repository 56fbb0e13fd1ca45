#pragma once
#include <string>

#include "engine/prefs/KeyMap.h"
#include "engine/prefs/SqliteHandles.h"

namespace netful {

// The save file opened and checked, with every stored value read.
struct SaveDatabase {
    enum class Verdict {
        Ours,     // our table with well-formed rows, now in WAL mode
        NotOurs,  // not a database, damaged, or someone else's data: `reason` says which
        Failed,   // the machine refused (permissions, disk, a folder in the way): `reason` says why
    };

    Verdict verdict = Verdict::Failed;
    std::string reason;
    Database db;
    KeyMap<int> values;
    // For a save of ours that is damaged: the well-formed values that could still be read from
    // it, to carry into the new save so that damage to one page does not cost the whole game.
    KeyMap<int> salvaged;
};

// Opens or creates the save at `path`. Until the verdict is Ours nothing is written to the file,
// so a file that is not ours can still be moved aside exactly as it was.
SaveDatabase OpenSaveDatabase(const std::string& path);

}  // namespace netful
