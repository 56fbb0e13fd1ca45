// The cost of one frame that sets 20 keys. The peer to reach is plain SQLite with our durability
// (WAL, sync NORMAL, one transaction per frame through prepared statements, the same upsert of the
// same changed keys): what our store adds over it is the cost of its guards. Beside it, baselines
// that each remove one of our choices: SQLite committing and syncing every set (sync FULL,
// autocommit), one transaction per frame with sync FULL, a commit per set with sync NORMAL. All on
// files in the system temp folder, in one run; our store and the peer are first run side by side
// and must leave the same values in their files.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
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

// Every frame writes new values to every key: a store that skips unchanged values must not get a
// free ride.
int FrameValue(int frame, int key) {
    return frame * kKeysPerFrame + key;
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

// Plain SQLite: an upsert per set with `sync` as the synchronous mode, in one transaction per frame
// when `batch` is set or committed set by set otherwise. The log keeps SQLite's defaults.
class PlainStore {
public:
    PlainStore(const std::string& path, const char* sync, bool batch) : batch(batch) {
        const std::string setup = std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = ") + sync +
                                  "; CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER);";
        ready = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                Prepare("BEGIN", begin) && Prepare("COMMIT", commit) &&
                Prepare(
                    "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                    upsert);
    }
    ~PlainStore() {
        for (sqlite3_stmt* s : {begin, commit, upsert}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    PlainStore(const PlainStore&) = delete;
    PlainStore& operator=(const PlainStore&) = delete;

    // False, with Error() saying why, when a statement fails.
    bool Frame(const std::vector<std::string>& keys, int frame) {
        bool ok = !batch || Run(begin);
        for (std::size_t k = 0; ok && k < keys.size(); ++k) {
            sqlite3_bind_text(upsert, 1, keys[k].data(), static_cast<int>(keys[k].size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, FrameValue(frame, static_cast<int>(k)));
            ok = Run(upsert);
        }
        return ok && (!batch || Run(commit));
    }
    bool Ready() const { return ready; }
    const char* Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

private:
    bool Prepare(const char* sql, sqlite3_stmt*& into) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &into, nullptr) == SQLITE_OK;
    }
    static bool Run(sqlite3_stmt* s) {
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return done;
    }

    bool batch;
    bool ready = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* upsert = nullptr;
};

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
        for (std::size_t k = 0; k < keys.size(); ++k)
            opened.store->SetInt(keys[k], FrameValue(frame, static_cast<int>(k)));
        opened.store->EndFrame();
    }
    if (!opened.store->LastError().empty()) state.SkipWithError(opened.store->LastError().c_str());
}

void Plain(benchmark::State& state, const char* sync, bool batch) {
    TempFolder folder;
    PlainStore store(folder.Path("plain.db"), sync, batch);
    if (!store.Ready()) {
        state.SkipWithError(store.Error());
        return;
    }
    const std::vector<std::string> keys = FrameKeys();
    int frame = 0;
    for (auto _ : state) {
        if (!store.Frame(keys, ++frame)) {
            state.SkipWithError(store.Error());
            break;
        }
    }
}

void SameDurability(benchmark::State& state) {
    Plain(state, "NORMAL", true);
}
void CommitAndSyncEverySet(benchmark::State& state) {
    Plain(state, "FULL", false);
}
void BatchOnly(benchmark::State& state) {
    Plain(state, "FULL", true);
}
void SyncOnly(benchmark::State& state) {
    Plain(state, "NORMAL", false);
}

BENCHMARK(OurStore)->Name("Frame20Keys/Ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SameDurability)
    ->Name("Frame20Keys/RawSqliteSameDurability")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(CommitAndSyncEverySet)
    ->Name("Frame20Keys/CommitAndSyncEverySet")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BatchOnly)
    ->Name("Frame20Keys/OneCommitPerFrameSyncFull")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SyncOnly)
    ->Name("Frame20Keys/CommitEverySetSyncNormal")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Every row of the table in the file at `path`, read through a connection of its own.
std::map<std::string, long long> StoredRows(const std::string& path) {
    std::map<std::string, long long> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
                sqlite3_column_int64(select, 1);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Plays the same frames through our store and the peer (enough for the log to be folded back into
// the file several times), closes both and compares what their files hold with what was set.
bool SameValuesStored() {
    constexpr int kFrames = 3000;
    TempFolder folder;
    const std::string ours = folder.Path("save.db"), peer = folder.Path("plain.db");
    const std::vector<std::string> keys = FrameKeys();
    {
        auto opened = netful::SqlitePreferences::Open(ours);
        PlainStore plain(peer, "NORMAL", true);
        if (!opened.store || !plain.Ready()) {
            std::fprintf(stderr, "cannot open the stores: %s %s\n", opened.message.c_str(), plain.Error());
            return false;
        }
        for (int frame = 1; frame <= kFrames; ++frame) {
            for (std::size_t k = 0; k < keys.size(); ++k)
                opened.store->SetInt(keys[k], FrameValue(frame, static_cast<int>(k)));
            opened.store->EndFrame();
            if (!plain.Frame(keys, frame) || !opened.store->LastError().empty()) {
                std::fprintf(stderr, "frame %d not stored: %s / %s\n", frame,
                             opened.store->LastError().c_str(), plain.Error());
                return false;
            }
        }
    }
    std::map<std::string, long long> expected;
    for (std::size_t k = 0; k < keys.size(); ++k)
        expected[keys[k]] = FrameValue(kFrames, static_cast<int>(k));
    const bool same = StoredRows(ours) == expected && StoredRows(peer) == expected;
    if (!same) std::fprintf(stderr, "our store and plain SQLite did not store the same values\n");
    return same;
}

// Keeps each benchmark's real and CPU time per frame, every repetition, for the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            realUs[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            cpuUs[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
        }
    }

    // Real time per frame (what a frame waits for, syncs included) or the CPU time of it.
    double Median(const std::string& name, bool cpu = false) const {
        const auto& times = cpu ? cpuUs : realUs;
        const auto found = times.find(name);
        if (found == times.end() || found->second.empty()) return 0;
        std::vector<double> v = found->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> realUs, cpuUs;
};

}  // namespace

int main(int argc, char** argv) {
    // The machine's load changes from second to second: by default each benchmark runs three
    // times, the runs of all of them shuffled together, and the figures below are the medians.
    // Flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=3";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (!SameValuesStored()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.Median("Frame20Keys/Ours");
    if (ours <= 0) return 0;
    std::printf("temp folder: %s; medians of each benchmark's repetitions\n",
                std::filesystem::temp_directory_path().c_str());
    std::printf("%-58s %12s %10s\n", "store", "us per frame", "vs ours");
    const std::pair<const char*, const char*> rows[] = {
        {"Frame20Keys/Ours", "ours (one transaction per frame, sync NORMAL)"},
        {"Frame20Keys/RawSqliteSameDurability", "raw SQLite, same durability (the peer)"},
        {"Frame20Keys/OneCommitPerFrameSyncFull", "batching only (one commit per frame, sync FULL)"},
        {"Frame20Keys/CommitEverySetSyncNormal", "syncing only (commit per set, sync NORMAL)"},
        {"Frame20Keys/CommitAndSyncEverySet", "neither (commit per set, sync FULL)"},
    };
    for (const auto& [name, label] : rows) {
        const double us = reporter.Median(name);
        if (us > 0) std::printf("%-58s %12.1f %9.2fx\n", label, us, us / ours);
    }
    const char* peerName = "Frame20Keys/RawSqliteSameDurability";
    const double peer = reporter.Median(peerName), peerCpu = reporter.Median(peerName, true);
    const double oursCpu = reporter.Median("Frame20Keys/Ours", true);
    if (peer > 0 && peerCpu > 0)
        std::printf(
            "ours against raw SQLite with the same durability: %.2fx real time (%.1f us against %.1f), "
            "%.2fx CPU time (%.1f us against %.1f); aim: at most 1.3x\n",
            ours / peer, ours, peer, oursCpu / peerCpu, oursCpu, peerCpu);
    return 0;
}
