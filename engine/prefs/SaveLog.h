#pragma once
#include <sqlite3.h>

namespace netful {

// How far the save's write-ahead log grows before it is folded back into the file. While the disk
// has room, as far as SQLite lets it by default (a thousand pages, about 4 MB): a fold costs two
// syncs, paid once every few hundred frames. On a disk nearly full, a few pages: with less room
// than the log takes every commit fails, and a log filling the disk cannot even be folded back,
// since that needs room in the file. The room is measured when the log is taken over and then
// once every so many pages written, so a frame pays for no measure of its own.
class SaveLog {
public:
    SaveLog() = default;
    SaveLog(const SaveLog&) = delete;
    SaveLog& operator=(const SaveLog&) = delete;

    // Takes over folding `db`'s log back in (SQLite's own autocheckpoint is replaced), sized by the
    // room left now. An SQLite result code. The log must stay alive while `db` commits.
    int Watch(sqlite3* db);
    // After a commit: measures the room again once the log has taken enough pages since the last
    // measure, and resizes it by what is left.
    void AfterCommit();
    // A commit refused for want of room: the log is kept short until the room is back, and folded
    // into the file and cut back now, which frees what it took.
    void Shorten();

private:
    static int Committed(void* self, sqlite3* db, const char* schema, int pages);
    // Sizes the log for a disk with little room (`toShort`) or with plenty.
    int Resize(bool toShort);

    sqlite3* db = nullptr;
    bool shortLog = false;
    int foldAt = 0;           // pages in the log
    int pagesInLog = 0;       // as the last commit left it
    int pagesUnmeasured = 0;  // written since the room was last measured
};

}  // namespace netful
