#include "tools/SaveDump.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Printable.h"
#include "rules/SaveSchema.h"

namespace netful {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// file: URI of a path, with the characters URIs reserve escaped.
std::string FileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

SaveContents ReadSave(const std::string& path, int waitMilliseconds) {
    SaveContents r;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        r.error = std::filesystem::exists(path, ec) ? "it is not a file" : "there is no save there";
        return r;
    }
    // A game creates its save empty and fills it in its first frame: nothing stored yet.
    if (std::filesystem::file_size(path, ec) == 0 && !ec && !std::filesystem::exists(path + "-wal", ec)) {
        r.ok = true;
        return r;
    }
    // Without a write-ahead log everything is in the file itself: read it as immutable, so that
    // SQLite does not even make its shared-memory index beside it.
    bool hasLog = std::filesystem::exists(path + "-wal", ec);
    std::string uri = FileUri(path) + (hasLog ? "?mode=ro" : "?mode=ro&immutable=1");
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK) {
        r.error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return r;
    }
    // Closing a read-only connection never folds the log back into the file.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A game starting or closing holds the save for a moment: wait that out, for a while.
    sqlite3_busy_timeout(raw, waitMilliseconds);
    // A read that stopped short: a save held too long is told as busy, anything else as SQLite says.
    const auto stopped = [&](int code) {
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
            r.error = std::string("the save stayed busy for ") + std::to_string(waitMilliseconds) + " ms (" +
                      sqlite3_errstr(code) + "); try again";
        else
            r.error = sqlite3_errmsg(raw);
    };

    int tables = 0;
    bool ours = false;
    {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
        std::unique_ptr<sqlite3_stmt, Finalizer> statement(st);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                ++tables;
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                ours = ours || (name && std::string(name) == "preferences");
            }
        if (rc != SQLITE_DONE) {
            stopped(rc);
            return r;
        }
    }
    if (tables == 0) {
        r.ok = true;  // made, but nothing stored in it yet
        return r;
    }
    if (!ours) {
        r.error = "it holds no Netful save";
        return r;
    }

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(raw, "SELECT key, value FROM preferences", -1, &st, nullptr);
    std::unique_ptr<sqlite3_stmt, Finalizer> statement(st);
    if (rc != SQLITE_OK) {
        r.error = sqlite3_errmsg(raw);
        return r;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, 0))) : "";
        sqlite3_int64 value = sqlite3_column_int64(st, 1);
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER ||
            value < INT_MIN || value > INT_MAX) {
            r.error = "the entry '" + PrintableExactly(key) + "' is not a key with a whole number";
            return r;
        }
        r.values.emplace_back(std::move(key), static_cast<int>(value));
    }
    if (rc != SQLITE_DONE) {
        stopped(rc);
        return r;
    }
    std::sort(r.values.begin(), r.values.end());
    r.ok = true;
    return r;
}

std::string SaveDumpText(const SaveContents& contents) {
    std::string out;
    // A key is the game's own name, but a damaged or forged save can hold any bytes in one: a
    // newline there would print a line of its own.
    for (const auto& [key, value] : contents.values)
        out += PrintableExactly(key) + " " + std::to_string(value) + "\n";
    return out;
}

std::vector<std::string> KeysOutsideSchema(const SaveContents& contents) {
    std::vector<std::string> out;
    for (const auto& [key, value] : contents.values)
        if (!SchemaKeyOf(key)) out.push_back(PrintableExactly(key));
    return out;
}

}  // namespace netful
