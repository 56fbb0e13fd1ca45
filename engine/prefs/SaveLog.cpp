#include "engine/prefs/SaveLog.h"

#include <sys/statvfs.h>

#include <string>

namespace netful {
namespace {

constexpr int kFoldPages = 1000;                         // SQLite's default autocheckpoint
constexpr int kShortPages = 8, kShortBytes = 32 * 1024;  // 32 KB at most, cut back to that after a fold
// Below this many bytes free the log is kept short, and it grows long again only with this much
// more, so that a disk near the line does not switch at every measure: a long log takes 4 MB.
constexpr unsigned long long kShortBelow = 16ull << 20, kLongAgainAbove = 24ull << 20;
// A measure is a system call: once every so many pages (about 256 KB of log, some tens of
// frames) keeps it out of nearly every frame, while the log grows far less between two measures
// than the margins above.
constexpr int kMeasureEveryPages = 64;

// Bytes free for us on the disk that holds the save; unknown reads as plenty.
unsigned long long RoomLeft(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    struct statvfs fs {};
    if (file == nullptr || file[0] == '\0' || statvfs(file, &fs) != 0) return ~0ull;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

int Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

int SaveLog::Watch(sqlite3* connection) {
    db = connection;
    sqlite3_wal_hook(db, &SaveLog::Committed, this);
    pagesUnmeasured = 0;
    return Resize(RoomLeft(db) < kShortBelow);
}

int SaveLog::Committed(void* self, sqlite3* db, const char* schema, int pages) {
    auto& log = *static_cast<SaveLog*>(self);
    // A log folded back in starts again from its first page.
    log.pagesUnmeasured += pages >= log.pagesInLog ? pages - log.pagesInLog : pages;
    log.pagesInLog = pages;
    // What SQLite's own autocheckpoint does: a passive fold, leaving alone what it cannot take yet.
    if (pages >= log.foldAt)
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void SaveLog::AfterCommit() {
    if (pagesUnmeasured < kMeasureEveryPages) return;
    pagesUnmeasured = 0;
    const unsigned long long room = RoomLeft(db);
    if (!shortLog && room < kShortBelow) {
        Shorten();
    } else if (shortLog && room > kLongAgainAbove) {
        Resize(false);
    }
}

void SaveLog::Shorten() {
    Resize(true);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    pagesInLog = 0;
}

int SaveLog::Resize(bool toShort) {
    shortLog = toShort;
    foldAt = toShort ? kShortPages : kFoldPages;
    // A long log is left at its length after a fold, as SQLite leaves it: its pages are written
    // over again rather than given back and taken anew.
    return Exec(db, "PRAGMA journal_size_limit = " + std::to_string(toShort ? kShortBytes : -1));
}

}  // namespace netful
