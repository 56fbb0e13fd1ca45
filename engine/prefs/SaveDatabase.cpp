#include "engine/prefs/SaveDatabase.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/BoundedFile.h"
#include "engine/prefs/SaveSalvage.h"

namespace netful {
namespace {

using Verdict = SaveDatabase::Verdict;

constexpr std::size_t kMostSaveBytes = 64u << 20;  // a save is a few pages; read no more
constexpr std::size_t kFileHeaderBytes = 100;

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(statement, column));
}

// Runs `sql`, handing each row to `row`; returns SQLITE_OK or the failing result code.
template <class Row>
int Query(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's check reports span lines and quote names from the damaged file itself; a message keeps
// to one line of printable text (no stray bytes or terminal controls), at a readable length.
std::string OneLine(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n')
            c = ' ';
        else if (byte < 0x20 || byte >= 0x7f)
            c = '?';
    }
    if (text.size() > 160) text = text.substr(0, 157) + "...";
    return text;
}

struct Check {
    Verdict verdict;
    std::string reason;
    bool foreign = false;  // NotOurs because it is someone else's data, not because it is damaged
};

// A file that is no database or is damaged is named by SQLite's own words; a machine fault says
// what we were doing.
Check FromCode(sqlite3* db, int rc, const char* doing) {
    if (MeansNotASave(rc)) return {Verdict::NotOurs, OneLine(sqlite3_errmsg(db))};
    return {Verdict::Failed, std::string(doing) + ": " + OneLine(sqlite3_errmsg(db))};
}

bool SameText(const std::string& a, const char* b) {
    return sqlite3_stricmp(a.c_str(), b) == 0;
}

// A row as the store writes it: a text key and a whole number that fits an int.
bool WellFormed(sqlite3_stmt* s, int keyColumn) {
    const sqlite3_int64 value = sqlite3_column_int64(s, keyColumn + 1);
    return sqlite3_column_type(s, keyColumn) == SQLITE_TEXT &&
           sqlite3_column_type(s, keyColumn + 1) == SQLITE_INTEGER && value >= INT_MIN && value <= INT_MAX;
}

// Reads what can still be read from a damaged save, without writing to it. The store's upserts
// never delete, so its rows hold the row ids 1 to N: a scan stopped by a damaged page is carried
// on by looking each later row up from the root, which passes a damaged leaf by. A damaged page
// may hand back any row id, even a hugely negative one, and claim any number of rows: the count
// of look-ups is what is bounded (the first id as well as the last), so that no damage can make
// a launch look up forever.
void SalvageRows(sqlite3* db, KeyMap<int>& out) {
    constexpr sqlite3_int64 kMostRows = 100000, kPastLast = 4096;
    sqlite3_int64 last = 0;
    const auto keep = [&](sqlite3_stmt* s, int keyColumn) {
        if (WellFormed(s, keyColumn))
            out.emplace(ColumnText(s, keyColumn), static_cast<int>(sqlite3_column_int64(s, keyColumn + 1)));
    };
    const int scanned =
        Query(db, "SELECT rowid, key, value FROM preferences ORDER BY rowid", [&](sqlite3_stmt* s) {
            last = sqlite3_column_int64(s, 0);
            keep(s, 1);
        });
    if (scanned == SQLITE_OK) return;
    sqlite3_int64 highest = 0;
    Query(db, "SELECT max(rowid) FROM preferences",
          [&](sqlite3_stmt* s) { highest = sqlite3_column_int64(s, 0); });
    // The store's ids start at 1: one read outside 1 to kMostRows is damage, and says nothing.
    const sqlite3_int64 first = last >= 0 && last < kMostRows ? last + 1 : 1;
    const sqlite3_int64 end = std::min(std::max(highest, first + kPastLast), kMostRows);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM preferences WHERE rowid = ?1", -1, &raw, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(raw);
        return;
    }
    const Statement lookup(raw);
    for (sqlite3_int64 row = first; row <= end; ++row) {
        sqlite3_reset(raw);
        sqlite3_bind_int64(raw, 1, row);
        if (sqlite3_step(raw) == SQLITE_ROW) keep(raw, 0);
    }
}

// What SQLite can still reach, then what the pages hold where it cannot (a damaged schema or
// table root hides every row). What SQLite reads wins: it knows which page is current.
void Salvage(const std::string& path, sqlite3* db, KeyMap<int>& out) {
    SalvageRows(db, out);
    std::string file, log, error;
    if (!ReadBoundedFile(path, kMostSaveBytes, file, error)) return;
    if (!ReadBoundedFile(path + "-wal", kMostSaveBytes, log, error)) log.clear();
    for (auto& [key, value] : SalvageSavePages(file, log)) out.emplace(key, value);
}

// Looks at the file without writing to it. `empty` is set for a database with no tables at all:
// a new file, or one whose creation was cut short before its table was made.
Check Inspect(sqlite3* db, bool& empty, KeyMap<int>& values) {
    std::vector<std::string> problems;
    // The full check, not the quick one: the quick check leaves out whether the key index matches
    // the table, and a save damaged there reads well and then fails on its first write, so the
    // game would play on unsaved. A save is a few pages; the full check costs nothing to speak of.
    int rc =
        Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) { problems.push_back(ColumnText(s, 0)); });
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read it");
    if (problems.size() != 1 || problems[0] != "ok")
        return {Verdict::NotOurs,
                "it is damaged: " + OneLine(problems.empty() ? "no check result" : problems[0])};

    int tables = 0;
    bool hasOurs = false;
    rc = Query(db, "SELECT name FROM sqlite_master WHERE type = 'table'", [&](sqlite3_stmt* s) {
        ++tables;
        hasOurs = hasOurs || ColumnText(s, 0) == "preferences";
    });
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read its tables");
    empty = tables == 0;
    if (empty) return {Verdict::Ours, {}};
    if (!hasOurs) return {Verdict::NotOurs, "it holds other data, not a Netful save", true};

    struct Column {
        std::string name, type;
        int primaryKey;
    };
    std::vector<Column> columns;
    rc = Query(db, "PRAGMA table_info(preferences)", [&](sqlite3_stmt* s) {
        columns.push_back({ColumnText(s, 1), ColumnText(s, 2), sqlite3_column_int(s, 5)});
    });
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read its table");
    const bool shaped = columns.size() == 2 && columns[0].name == "key" &&
                        SameText(columns[0].type, "TEXT") && columns[0].primaryKey == 1 &&
                        columns[1].name == "value" && SameText(columns[1].type, "INTEGER") &&
                        columns[1].primaryKey == 0;
    if (!shaped) return {Verdict::NotOurs, "its table has another shape", true};

    std::string badKey;
    bool bad = false;
    rc = Query(db, "SELECT key, value FROM preferences", [&](sqlite3_stmt* s) {
        if (!WellFormed(s, 0)) {
            if (!bad) badKey = OneLine(ColumnText(s, 0));
            bad = true;
            return;
        }
        values.insert_or_assign(ColumnText(s, 0), static_cast<int>(sqlite3_column_int64(s, 1)));
    });
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot read its values");
    if (bad) return {Verdict::NotOurs, "the entry '" + badKey + "' is not a key with a whole number"};
    return {Verdict::Ours, {}};
}

// What the file's first bytes show to be wrong that SQLite would not call damage: a file too short
// to hold a header (SQLite takes it as a new database and writes over it), or a read or write
// version that is neither the rollback journal's 1 nor the log's 2 (with a higher one SQLite reads
// the file but refuses every write, and the game would play on unsaved). Empty when neither.
std::string HeaderProblem(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[kFileHeaderBytes] = {};
    in.read(header, sizeof header);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) return {};  // a new save
    if (got < sizeof header)
        return "it is only " + std::to_string(got) + (got == 1 ? " byte" : " bytes") +
               " long, too short to be a save";
    if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return {};  // SQLite says
    for (const int at : {18, 19}) {
        const int version = static_cast<unsigned char>(header[at]);
        if (version != 1 && version != 2)
            return std::string("its header is damaged: the ") + (at == 18 ? "write" : "read") +
                   " version reads " + std::to_string(version);
    }
    return {};
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Puts a checked file into the mode the store runs in.
Check Prepare(sqlite3* db, bool empty) {
    std::string mode;
    int rc = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot switch it to write-ahead logging");
    if (!SameText(mode, "wal")) return {Verdict::Failed, "it stays in journal mode '" + mode + "', not WAL"};
    // NORMAL: with WAL a commit is in the operating system's hands once written, and the promise
    // is that a killed process keeps every frame it finished. FULL would add an fsync per frame
    // only to also survive power loss, which on a phone with a battery is rare, while a sync
    // every frame costs milliseconds on phone flash. A power cut can drop the last frames,
    // never leave a half frame.
    rc = Exec(db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) return FromCode(db, rc, "cannot set its sync mode");
    if (empty) {
        rc = Exec(db, "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value INTEGER)");
        if (rc != SQLITE_OK) return FromCode(db, rc, "cannot create its table");
    }
    // From now on a clean close folds the log back into the file, as usual.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {Verdict::Ours, {}};
}

}  // namespace

SaveDatabase OpenSaveDatabase(const std::string& path) {
    SaveDatabase save;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    save.db.reset(raw);
    if (rc != SQLITE_OK) {
        save.reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        save.verdict = MeansNotASave(rc) ? Verdict::NotOurs : Verdict::Failed;
        return save;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Closing a foreign file must not fold its write-ahead log into it: it is moved aside as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool empty = false;
    const std::string problem = HeaderProblem(path);
    Check check = problem.empty() ? Inspect(raw, empty, save.values) : Check{Verdict::NotOurs, problem};
    if (check.verdict == Verdict::Ours) check = Prepare(raw, empty);
    save.verdict = check.verdict;
    save.reason = std::move(check.reason);
    if (save.verdict != Verdict::Ours) save.values.clear();
    if (save.verdict == Verdict::NotOurs && !check.foreign) Salvage(path, raw, save.salvaged);
    return save;
}

}  // namespace netful
