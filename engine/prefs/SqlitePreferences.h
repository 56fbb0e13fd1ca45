#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/KeyMap.h"
#include "engine/prefs/SaveLock.h"
#include "engine/prefs/SaveLog.h"
#include "engine/prefs/SharedMemoryWatch.h"
#include "engine/prefs/SqliteHandles.h"
#include "platform/Preferences.h"

namespace netful {

// The preference store kept in a SQLite file. Reads come from memory, loaded at open. Each set is
// written at once into a transaction that the frame's end commits, so a process killed at any
// moment keeps every frame it finished and never half of one.
class SqlitePreferences final : public Preferences {
public:
    enum class OpenStatus {
        Opened,        // the save was read as it was, or created
        StartedClean,  // the save could not be read as ours: it was moved aside, a new one started
                       // (holding what could still be read from a damaged one)
        Locked,        // another game has this save open: nothing was touched; do not run
        OtherName,     // the save file has another name (a hard link): nothing was touched; do not run
        Failed,        // the save cannot be opened or created here: nothing was moved
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::Failed;
        std::unique_ptr<SqlitePreferences> store;  // set for Opened and StartedClean
        std::string message;                       // empty for Opened; else what happened, naming files
    };

    // Opens or creates the save at `path` (creating its folder) and keeps it locked while the
    // store lives.
    static OpenResult Open(const std::string& path);

    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;
    // Commits sets made since the last frame's end.
    ~SqlitePreferences() override;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void EndFrame() override;

    // Why the last frame could not be saved; empty while saving works. Values that could not be
    // saved stay readable and are written again at every frame's end until it works.
    const std::string& LastError() const { return lastError; }
    std::string_view SaveTrouble() const override { return lastError; }
    const std::string& Path() const { return path; }
    // The connection, for tools and tests that need to look underneath the store.
    sqlite3* Connection() const { return db.get(); }

private:
    struct Entry {
        int value = 0;
        bool unsaved = false;  // set but not yet committed
    };
    using Cached = std::pair<const std::string, Entry>;

    SqlitePreferences(std::string path, SaveLock lock, Database db, const KeyMap<int>& values);
    bool PrepareStatements();
    // Whether the save takes a write, told at once (and kept in LastError until it does) so that
    // a game about to play unsaved says so at its start, not at its end.
    bool ProbeWriting();
    bool Step(sqlite3_stmt* statement, const char* doing);
    // Writes again whatever a failure left unsaved, then commits; false when that fails too.
    bool CommitFrame();
    // Says once that frames are not being saved, until one is again.
    void TellFailing();
    void SavingWorks();
    bool Write(std::string_view key, int value);
    bool BeginIfNeeded();
    bool RewriteUnsaved();
    void Abandon();
    // False, with lastError set, when SQLite's index file cannot take a write without a crash.
    bool IndexWritable();

    // Destroyed bottom-up: statements before the connection, the connection before the lock, the
    // watch and the log it calls at each commit.
    std::string path;
    SaveLock lock;
    SharedMemoryWatch index;
    SaveLog log;
    Database db;
    Statement begin, commit, rollback, upsert;
    KeyMap<Entry> cache;
    std::vector<Cached*> unsaved;  // entries set since the last commit; map nodes never move
    bool inTransaction = false;
    bool needsRewrite = false;  // a write failed: the open transaction cannot be trusted
    std::string lastError;
    bool failing = false;  // a frame could not be saved, and it was told
};

}  // namespace netful
