#include "engine/prefs/SqlitePreferences.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Printable.h"
#include "engine/prefs/SalvagedSave.h"
#include "engine/prefs/SaveDatabase.h"
#include "engine/prefs/SaveFiles.h"

namespace netful {

namespace {

// An empty (or just made) save file with a log that holds something.
bool OrphanLog(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size != 0) return false;
    const auto log = std::filesystem::file_size(path + "-wal", ec);
    return !ec && log > 0;
}

// What the thing at `path` is, when it exists and is no regular file (a symlink is followed);
// null otherwise.
const char* NotARegularFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    switch (fs::status(path, ec).type()) {
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::socket:
            return "a socket";
        default:
            return nullptr;  // missing, a file, or a folder (which the lock refuses by name)
    }
}

std::string ValuesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " value" : " values");
}

}  // namespace

SqlitePreferences::OpenResult SqlitePreferences::Open(const std::string& path) {
    OpenResult result;
    std::string error;
    if (path.empty()) {
        result.message = "no place for the save: set XDG_DATA_HOME or HOME, or give a save path";
        return result;
    }
    // A device or a pipe would take every write and keep nothing, and SQLite would make its own
    // files beside it (a journal in /dev): refused before anything is opened.
    if (const char* kind = NotARegularFile(path)) {
        result.message = "the save '" + path + "' is not a regular file (it is " + kind + ")";
        return result;
    }
    if (!CreateParentFolder(path, error)) {
        result.message = "cannot create the save '" + path + "': " + error;
        return result;
    }
    SaveLock lock;
    const auto locked = [&](const std::string& earlier) {
        switch (lock.Acquire(path, error)) {
            case SaveLock::Outcome::Held:
                return true;
            case SaveLock::Outcome::Busy:
                result.status = OpenStatus::Locked;
                result.message = earlier + "the save '" + path +
                                 "' is in use by another running game; close that game first";
                return false;
            case SaveLock::Outcome::Failed:
                break;
        }
        result.status = OpenStatus::Failed;
        result.message = earlier + "cannot open the save '" + path + "': " + error;
        return false;
    };
    if (!locked("")) return result;
    std::string finished;
    if (!FinishCutShortSalvage(path, finished, error)) {
        result.message = error;
        return result;
    }
    if (!finished.empty() && !locked(finished + "; then ")) return result;
    // SQLite finds the write-ahead log by the name the save was opened by: a game opened through
    // a second name after a crash would not see the frames in the first name's log, and would
    // then write over them. Refused, with nothing touched.
    if (int names = lock.Names(); names > 1) {
        result.status = OpenStatus::OtherName;
        result.message = "the save '" + path + "' has " + std::to_string(names) +
                         " names (hard links) for one file, and a game reached through one name "
                         "after a crash would not see the progress kept under the other; remove the "
                         "other names (find -samefile '" +
                         path + "' lists them) or give --save a file with one name";
        return result;
    }
    // A log with no save beside it (the save was removed or renamed, its log left behind) would be
    // deleted by SQLite without a word: it may hold progress, so it is kept aside instead.
    std::string orphan;
    if (OrphanLog(path)) {
        std::string movedTo;
        if (!MoveSaveAside(path, movedTo, error)) {
            result.message = "the save '" + path +
                             "' has a write-ahead log but no save beside it, and it cannot be "
                             "moved aside: " +
                             error + "; move '" + path + "-wal' away by hand";
            return result;
        }
        orphan = "the save '" + path +
                 "' had a write-ahead log but no save beside it; the log was kept as '" + movedTo +
                 "-wal' and a new game starts";
        if (!locked(orphan + "; then ")) return result;
    }

    SaveDatabase save = OpenSaveDatabase(path);
    if (save.verdict == SaveDatabase::Verdict::NotOurs) {
        save.db.reset();
        const std::size_t salvaged = save.salvaged.size();
        // What could be read goes into a whole new file before the damaged one is moved aside, so
        // that a launch killed at any moment leaves one or the other.
        if (salvaged > 0 && !WriteSalvagedSave(path, save.salvaged, error)) {
            result.message = "the save '" + path + "' cannot be read (" + save.reason + "), and the " +
                             ValuesText(salvaged) +
                             " still read from it cannot be written to a new save: " + error +
                             "; nothing was moved";
            return result;
        }
        std::string movedTo;
        if (!MoveSaveAside(path, movedTo, error)) {
            DropUnfinishedSalvage(path);
            std::remove(SalvagedSavePath(path).c_str());
            result.message = "the save '" + path + "' cannot be read (" + save.reason +
                             ") and cannot be moved aside: " + error + "; move it away by hand";
            return result;
        }
        if (salvaged > 0 && !PutSalvagedSaveInPlace(path, error)) {
            result.message = "the save '" + path + "' cannot be read (" + save.reason +
                             "); it was kept as '" + movedTo +
                             "', but the values still read from it cannot be put in its place: " + error;
            return result;
        }
        result.status = OpenStatus::StartedClean;
        result.message = "the save '" + path + "' could not be read (" + save.reason + "); it was kept as '" +
                         movedTo + "' and " +
                         (salvaged == 0 ? std::string("a new game starts")
                                        : "the game goes on from the " + ValuesText(salvaged) +
                                              " that could still be read from it");
        // The lock held the file now kept aside; the new save is another file.
        if (!locked(result.message + "; then ")) return result;
        save = OpenSaveDatabase(path);
    } else if (!orphan.empty()) {
        result.status = OpenStatus::StartedClean;
        result.message = orphan;
    } else if (!finished.empty()) {
        result.status = OpenStatus::StartedClean;
        result.message = finished;
    } else {
        result.status = OpenStatus::Opened;
    }
    if (save.verdict != SaveDatabase::Verdict::Ours) {
        const std::string earlier =
            result.status == OpenStatus::StartedClean ? result.message + "; then " : "";
        result.status = OpenStatus::Failed;
        result.message = earlier + "cannot open the save '" + path + "': " + save.reason;
        return result;
    }

    std::unique_ptr<SqlitePreferences> store(
        new SqlitePreferences(path, std::move(lock), std::move(save.db), save.values));
    if (!store->PrepareStatements()) {
        result.status = OpenStatus::Failed;
        result.message = store->lastError;
        return result;
    }
    if (store->log.Watch(store->db.get()) != SQLITE_OK) {
        result.status = OpenStatus::Failed;
        result.message =
            "cannot open the save '" + path + "': cannot size its log: " + sqlite3_errmsg(store->db.get());
        return result;
    }
    store->ProbeWriting();
    result.store = std::move(store);
    return result;
}

bool SqlitePreferences::ProbeWriting() {
    if (!IndexWritable()) {
        TellFailing();
        return false;
    }
    // Sets the file's user version to what it is: the file holds the same, but the log must take
    // a page (SQLite skips a row rewritten as it was).
    int version = 0;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA user_version", -1, &raw, nullptr) == SQLITE_OK &&
        sqlite3_step(raw) == SQLITE_ROW)
        version = sqlite3_column_int(raw, 0);
    sqlite3_finalize(raw);
    const std::string probe =
        "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(version) + "; COMMIT";
    if (sqlite3_exec(db.get(), probe.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    lastError = "the save '" + path + "' cannot be written: " + sqlite3_errmsg(db.get());
    Abandon();
    TellFailing();
    return false;
}

SqlitePreferences::SqlitePreferences(std::string path, SaveLock lock, Database db, const KeyMap<int>& values)
    : path(std::move(path)), lock(std::move(lock)), index(this->path), db(std::move(db)) {
    cache.reserve(values.size());
    for (const auto& [key, value] : values) cache.emplace(key, Entry{value, false});
}

SqlitePreferences::~SqlitePreferences() {
    EndFrame();
    // Folding the log back in at close writes through the index too.
    if (!index.Problem().empty()) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool SqlitePreferences::IndexWritable() {
    const std::string problem = index.Problem();
    if (problem.empty()) return true;
    lastError = "cannot save the frame in '" + path + "': " + problem;
    needsRewrite = true;
    return false;
}

bool SqlitePreferences::PrepareStatements() {
    const auto prepare = [this](const char* sql, Statement& into) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        into.reset(raw);
        if (rc == SQLITE_OK) return true;
        lastError = "cannot open the save '" + path + "': " + sqlite3_errmsg(db.get());
        return false;
    };
    return prepare("BEGIN", begin) && prepare("COMMIT", commit) && prepare("ROLLBACK", rollback) &&
           prepare(
               "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               upsert);
}

int SqlitePreferences::GetInt(std::string_view key, int defaultValue) {
    const auto found = cache.find(key);
    return found == cache.end() ? defaultValue : found->second.value;
}

bool SqlitePreferences::HasKey(std::string_view key) {
    return cache.find(key) != cache.end();
}

void SqlitePreferences::SetInt(std::string_view key, int value) {
    auto found = cache.find(key);
    if (found == cache.end()) {
        found = cache.emplace(std::string(key), Entry{value, false}).first;
    } else if (found->second.value == value) {
        return;  // already stored, or already waiting in this frame's transaction
    } else {
        found->second.value = value;
    }
    if (!found->second.unsaved) {
        found->second.unsaved = true;
        unsaved.push_back(&*found);
    }
    if (needsRewrite) return;  // the frame's end writes everything unsaved again
    if (BeginIfNeeded()) Write(key, value);
}

void SqlitePreferences::EndFrame() {
    if (unsaved.empty()) {
        // A save that could not be written when it opened is tried until it can, changes or not.
        if (failing && ProbeWriting()) SavingWorks();
        return;
    }
    if (!IndexWritable()) return TellFailing();
    if (!CommitFrame()) {
        // A full disk: the log kept small, folded into the file and cut back, frees the room
        // this frame needs; and once more room comes back the frames kept in memory are written
        // then.
        Abandon();
        log.Shorten();
        needsRewrite = true;
        if (!CommitFrame()) return TellFailing();
    }
    log.AfterCommit();
    inTransaction = false;
    for (Cached* entry : unsaved) entry->second.unsaved = false;
    unsaved.clear();
    SavingWorks();
}

void SqlitePreferences::SavingWorks() {
    if (failing) std::fprintf(stderr, "netful: saving to '%s' works again\n", Printable(path).c_str());
    failing = false;
    lastError.clear();
}

void SqlitePreferences::TellFailing() {
    if (!failing) std::fprintf(stderr, "netful: %s; will retry every frame\n", Printable(lastError).c_str());
    failing = true;
}

bool SqlitePreferences::CommitFrame() {
    if (needsRewrite && !RewriteUnsaved()) return false;
    if (Step(commit.get(), "save the frame")) return true;
    Abandon();
    return false;
}

bool SqlitePreferences::Step(sqlite3_stmt* statement, const char* doing) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(statement);
        return true;
    }
    lastError = std::string("cannot ") + doing + " in '" + path + "': " + sqlite3_errmsg(db.get());
    sqlite3_reset(statement);
    needsRewrite = true;
    return false;
}

bool SqlitePreferences::Write(std::string_view key, int value) {
    // An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
    const char* text = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text64(upsert.get(), 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert.get(), 2, value);
    return Step(upsert.get(), "write a value");
}

bool SqlitePreferences::BeginIfNeeded() {
    if (inTransaction) return true;
    if (!IndexWritable()) return false;
    inTransaction = Step(begin.get(), "start saving a frame");
    return inTransaction;
}

bool SqlitePreferences::RewriteUnsaved() {
    Abandon();
    needsRewrite = false;
    if (!BeginIfNeeded()) return false;
    for (const Cached* entry : unsaved) {
        if (!Write(entry->first, entry->second.value)) {
            Abandon();
            return false;
        }
    }
    return true;
}

void SqlitePreferences::Abandon() {
    // A failed statement may already have ended the transaction; rolling back twice is an error.
    if (!sqlite3_get_autocommit(db.get())) {
        sqlite3_step(rollback.get());
        sqlite3_reset(rollback.get());
    }
    inTransaction = false;
}

}  // namespace netful
