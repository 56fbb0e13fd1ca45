// The cost of one frame that sets 20 keys: our store (one transaction per frame, WAL, sync
// NORMAL) against SQLite committing and syncing every set on its own (WAL, sync FULL,
// autocommit), both on a file in the system temp folder, in the same run.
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

void CommitAndSyncEverySet(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const bool ready = sqlite3_open(folder.Path("baseline.db").c_str(), &db) == SQLITE_OK &&
                       sqlite3_exec(db,
                                    "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                                    "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER);",
                                    nullptr, nullptr, nullptr) == SQLITE_OK &&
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
        for (const std::string& key : keys) {
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, frame);
            failed = sqlite3_step(upsert) != SQLITE_DONE || failed;
            sqlite3_reset(upsert);
        }
        if (failed) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

BENCHMARK(OurStore)->Name("Frame20Keys/Ours")->UseRealTime()->Unit(benchmark::kNanosecond);
BENCHMARK(CommitAndSyncEverySet)
    ->Name("Frame20Keys/CommitAndSyncEverySet")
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
    const auto baseline = reporter.nsPerFrame.find("Frame20Keys/CommitAndSyncEverySet");
    if (ours == reporter.nsPerFrame.end() || baseline == reporter.nsPerFrame.end() || ours->second <= 0)
        return 0;
    std::printf("temp folder: %s\n", std::filesystem::temp_directory_path().c_str());
    std::printf("ours (one transaction per frame, sync NORMAL): %.0f ns per frame\n", ours->second);
    std::printf("baseline (commit and sync FULL per set): %.0f ns per frame\n", baseline->second);
    std::printf("ratio baseline/ours: %.1fx\n", baseline->second / ours->second);
    return 0;
}
