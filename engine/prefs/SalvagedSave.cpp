/*
 * Builds a fresh save database from salvaged values and swaps it in by renames, keeping its
 * progress in file names alone. WriteSalvagedSave fills a "-new" file through SQLite and renames
 * it to the finished name once the database is closed. PutSalvagedSaveInPlace then renames that
 * onto the save. FinishCutShortSalvage runs the remaining steps when it finds a finished salvage,
 * so it can be repeated after a stop at any point.
 */
#include "engine/prefs/SalvagedSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/prefs/SaveFiles.h"
#include "engine/prefs/SqliteHandles.h"

namespace netful {
namespace {

std::string Unfinished(const std::string& path) {
    // For "save.db" this gives "save.db.salvaged-new", in the same folder as the finished name, so
    // the rename stays within one file system.
    return SalvagedSavePath(path) + "-new";
}

// A rename lasts through a power cut only once the folder holding it is synced.
void SyncFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "save.db" has an empty parent path, which stands for the current folder.
    const int folder = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

// The store's table with `values` in it, committed in one transaction. The rollback journal's
// FULL sync mode syncs the file at the commit; closing removes the journal.
bool WriteValues(const std::string& file, const KeyMap<int>& values, std::string& error) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const Database db(raw);
    const auto fail = [&](const char* doing) {
        error = std::string("cannot ") + doing + " '" + file +
                "': " + (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
        return false;
    };
    if (opened != SQLITE_OK) return fail("create");
    if (sqlite3_exec(raw,
                     "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN;"
                     "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("create the table in");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(raw, "INSERT INTO preferences(key, value) VALUES(?1, ?2)", -1, &insert, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(insert);
        return fail("write to");
    }
    // Declared after the database handle and so destroyed before it: the statement is finalized
    // before the connection closes.
    const Statement statement(insert);
    for (const auto& [key, value] : values) {
        // SQLITE_STATIC makes no copy of the key; the map owns the text and stays unchanged
        // through the loop.
        sqlite3_bind_text64(insert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(insert, 2, value);
        if (sqlite3_step(insert) != SQLITE_DONE) return fail("write to");
        // SQLite refuses new bindings on a stepped statement until it is reset.
        sqlite3_reset(insert);
    }
    if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    return true;
}

// A save file holding nothing: none, or empty (as the lock makes it), with no companion.
bool NothingThere(const std::string& path) {
    std::error_code ec;
    // A companion counts even beside an empty save: left there, SQLite could take it as belonging
    // to the file renamed in.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (std::filesystem::exists(path + suffix, ec)) return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file lands here through `ec`, as its size cannot be read.
    return ec || size == 0;
}

}  // namespace

void DropUnfinishedSalvage(const std::string& path) {
    const std::string unfinished = Unfinished(path);
    std::remove(unfinished.c_str());
    // A killed write can leave this journal, which SQLite might otherwise roll back into the next
    // file of that name.
    std::remove((unfinished + "-journal").c_str());
}

bool WriteSalvagedSave(const std::string& path, const KeyMap<int>& values, std::string& error) {
    DropUnfinishedSalvage(path);
    const std::string unfinished = Unfinished(path), finished = SalvagedSavePath(path);
    if (!WriteValues(unfinished, values, error)) {
        DropUnfinishedSalvage(path);
        return false;
    }
    if (std::rename(unfinished.c_str(), finished.c_str()) != 0) {
        error = "cannot rename '" + unfinished + "' to '" + finished + "': " + std::strerror(errno);
        DropUnfinishedSalvage(path);
        return false;
    }
    SyncFolder(path);
    return true;
}

bool PutSalvagedSaveInPlace(const std::string& path, std::string& error) {
    const std::string finished = SalvagedSavePath(path);
    if (std::rename(finished.c_str(), path.c_str()) != 0) {
        error = "cannot rename '" + finished + "' to '" + path + "': " + std::strerror(errno);
        return false;
    }
    SyncFolder(path);
    return true;
}

bool FinishCutShortSalvage(const std::string& path, std::string& done, std::string& error) {
    DropUnfinishedSalvage(path);
    const std::string finished = SalvagedSavePath(path);
    std::error_code ec;
    // With nothing to finish, `done` is left untouched.
    if (!std::filesystem::exists(finished, ec)) return true;
    std::string movedTo, why;
    // `movedTo` stays empty when nothing needed moving, and the closing message relies on that.
    if (!NothingThere(path) && !MoveSaveAside(path, movedTo, why)) {
        error = "a launch cut short left the salvaged save '" + finished + "', and the save '" + path +
                "' in its way cannot be moved aside: " + why + "; move it away by hand";
        return false;
    }
    // On failure the salvage keeps its finished name, so a later call finds the save's name free
    // and only has this rename left.
    if (!PutSalvagedSaveInPlace(path, why)) {
        error = "a launch cut short left the salvaged save '" + finished +
                "', and it cannot be put in place: " + why;
        return false;
    }
    done = "a launch cut short had salvaged the save '" + path + "'; the salvage is now in place" +
           (movedTo.empty() ? std::string() : " and what it replaces was kept as '" + movedTo + "'");
    return true;
}

}  // namespace netful
