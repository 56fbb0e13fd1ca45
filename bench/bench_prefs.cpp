// The cost of one frame that sets 20 keys: our store (one transaction per frame, WAL, sync
// NORMAL) against SQLite committing and syncing every set on its own (WAL, sync FULL,
// autocommit), and against each of the two changes alone (one transaction per frame with sync
// FULL; a commit per set with sync NORMAL), all on files in the system temp folder, in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferences.h"

namespace {

constexpr int kKeysPerFrame = 20;

std::vector<std::string> FrameKeys() {
    std::vector<std::string> keys = {"coinAmountKey", "playerLevelKey", "playerCurrentItemkey",
                                     "tankPriceKey2"};
    for (int i = 0; keys.size() < kKeysPerFrame; ++i) {
        keys.push_back("playerFishCountsKey" + std::to_string(i));
        keys.push_back("tankFishCountsKey" + std::to_string(i));
    }
    return keys;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "netful-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Path(const char* name) const { return (root / name).string(); }

private:
    std::filesystem::path root;
};

// Every frame writes new values: a store that skips unchanged values must not get a free ride.
void OurStore(benchmark::State& state) {
    TempFolder folder;
    auto opened = netful::SqlitePreferences::Open(folder.Path("save.db"));
    if (!opened.store) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    const std::vector<std::string> keys = FrameKeys();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const std::string& key : keys) opened.store->SetInt(key, frame);
        opened.store->EndFrame();
    }
    if (!opened.store->LastError().empty()) state.SkipWithError(opened.store->LastError().c_str());
}

// Plain SQLite: an upsert per set, with `sync` as the synchronous mode, in one transaction per
// frame when `batch` is set or committed set by set otherwise.
void PlainSqlite(benchmark::State& state, const char* sync, bool batch) {
    TempFolder folder;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const std::string setup = std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = ") + sync +
                              "; CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER);";
    const bool ready = sqlite3_open(folder.Path("baseline.db").c_str(), &db) == SQLITE_OK &&
                       sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                       sqlite3_prepare_v2(db,
                                          "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
                                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                          -1, &upsert, nullptr) == SQLITE_OK;
    if (!ready) state.SkipWithError(sqlite3_errmsg(db));
    const std::vector<std::string> keys = FrameKeys();
    int frame = 0;
    bool failed = false;
    for (auto _ : state) {
        ++frame;
        if (batch) failed = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK || failed;
        for (const std::string& key : keys) {
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, frame);
            failed = sqlite3_step(upsert) != SQLITE_DONE || failed;
            sqlite3_reset(upsert);
        }
        if (batch) failed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK || failed;
        if (failed) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

void CommitAndSyncEverySet(benchmark::State& state) {
    PlainSqlite(state, "FULL", false);
}
void BatchOnly(benchmark::State& state) {
    PlainSqlite(state, "FULL", true);
}
void SyncOnly(benchmark::State& state) {
    PlainSqlite(state, "NORMAL", false);
}

BENCHMARK(OurStore)->Name("Frame20Keys/Ours")->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(CommitAndSyncEverySet)
    ->Name("Frame20Keys/CommitAndSyncEverySet")
    ->UseRealTime()
    ->Unit(benchmark::kNanosecond);
BENCHMARK(BatchOnly)
    ->Name("Frame20Keys/OneCommitPerFrameSyncFull")
    ->UseRealTime()
    ->Unit(benchmark::kNanosecond);
BENCHMARK(SyncOnly)
    ->Name("Frame20Keys/CommitEverySetSyncNormal")
    ->UseRealTime()
    ->Unit(benchmark::kNanosecond);

// Shows the usual table and keeps each benchmark's real time per frame for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Iteration || mean)
                nsPerFrame[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> nsPerFrame;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.nsPerFrame.find("Frame20Keys/Ours");
    if (ours == reporter.nsPerFrame.end() || ours->second <= 0) return 0;
    std::printf("temp folder: %s\n", std::filesystem::temp_directory_path().c_str());
    std::printf("%-52s %14s %10s\n", "store", "ns per frame", "vs ours");
    const std::pair<const char*, const char*> rows[] = {
        {"Frame20Keys/Ours", "ours (one transaction per frame, sync NORMAL)"},
        {"Frame20Keys/OneCommitPerFrameSyncFull", "batching only (one commit per frame, sync FULL)"},
        {"Frame20Keys/CommitEverySetSyncNormal", "syncing only (commit per set, sync NORMAL)"},
        {"Frame20Keys/CommitAndSyncEverySet", "neither (commit per set, sync FULL)"},
    };
    for (const auto& [name, label] : rows) {
        const auto it = reporter.nsPerFrame.find(name);
        if (it == reporter.nsPerFrame.end()) continue;
        std::printf("%-52s %14.0f %9.1fx\n", label, it->second, it->second / ours->second);
    }
    return 0;
}
