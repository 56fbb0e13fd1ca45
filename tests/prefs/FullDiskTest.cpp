// The save on a disk with little room: a small tmpfs, mounted where the test may (as root), and the
// tests skip, saying so, where it cannot.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        std::string options = std::string("size=") + size;
        mounted = mount("tmpfs", folder.Path("").c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) umount2(folder.Path("").c_str(), MNT_DETACH);
    }
    std::string Path(const std::string& name) const { return folder.Path(name); }
    // Writes a file until the disk refuses more.
    void Fill() {
        std::FILE* f = std::fopen(Path("filler").c_str(), "wb");
        std::vector<char> block(1024, 'x');
        while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        if (f) std::fclose(f);
    }
    void Free() { std::remove(Path("filler").c_str()); }

    test::TempFolder folder;
    bool mounted = false;
};

// One frame of the game: a score of values that change every frame, and a new key now and then
// (`grow` more new keys, which the save must find room for).
void PlayFrame(SqlitePreferences& store, int frame, int grow = 0) {
    for (int k = 0; k < 20; ++k) store.SetInt("value" + std::to_string(k), frame + k);
    if (frame % 10 == 0) store.SetInt("new" + std::to_string(frame), frame);
    for (int k = 0; k < grow; ++k)
        store.SetInt("a longer key that takes room in the save " + std::to_string(frame * 100 + k), k);
    store.EndFrame();
}

void ExpectFrame(SqlitePreferences& store, int frame) {
    for (int k = 0; k < 20; ++k) EXPECT_EQ(store.GetInt("value" + std::to_string(k), -1), frame + k) << k;
    for (int f = 0; f <= frame; f += 10) EXPECT_EQ(store.GetInt("new" + std::to_string(f), -1), f) << f;
}

TEST(FullDisk, ASaveOnAFewHundredKilobytesKeepsUpWithTheGame) {
    SmallDisk disk("256k");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); skipped";
    const std::string path = disk.Path("save.db");
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        for (int frame = 0; frame < 3000; ++frame) {
            PlayFrame(*opened.store, frame);
            ASSERT_EQ(opened.store->LastError(), "") << "frame " << frame;
        }
    }
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_NE(reopened.store, nullptr) << reopened.message;
    ExpectFrame(*reopened.store, 2999);
}

// On a disk with room the log grows to SQLite's usual length before it is folded back in, since a
// fold costs two syncs; once the disk is nearly full the log is kept short, so the game never
// runs into a full disk through the log's own growth; with room back it grows long again.
TEST(FullDisk, TheLogIsLongWhileTheDiskHasRoomAndShortWhileItIsNearlyFull) {
    SmallDisk disk("40m");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); skipped";
    const std::string path = disk.Path("save.db");
    const auto logBytes = [&] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path + "-wal", ec);
        return ec ? 0 : size;
    };
    constexpr std::uintmax_t kShortLog = 64 * 1024, kPastOldFold = 200 * 4096;
    auto opened = SqlitePreferences::Open(path);
    ASSERT_NE(opened.store, nullptr) << opened.message;
    SqlitePreferences& store = *opened.store;
    int frame = 0;
    const auto play = [&](int frames) {
        for (const int end = frame + frames; frame < end; ++frame) {
            PlayFrame(store, frame);
            ASSERT_EQ(store.LastError(), "") << "frame " << frame;
        }
    };
    play(300);
    EXPECT_GT(logBytes(), kPastOldFold);

    // 2 MB left: less than the long log may take.
    disk.Fill();
    std::filesystem::resize_file(disk.Path("filler"),
                                 std::filesystem::file_size(disk.Path("filler")) - (2 << 20));
    play(100);
    EXPECT_LT(logBytes(), kShortLog);
    std::uintmax_t longest = 0;
    for (int i = 0; i < 20; ++i) {
        play(50);
        longest = std::max(longest, logBytes());
    }
    EXPECT_LT(longest, kShortLog);

    disk.Free();
    play(300);
    EXPECT_GT(logBytes(), kPastOldFold);
    opened.store.reset();
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_NE(reopened.store, nullptr) << reopened.message;
    ExpectFrame(*reopened.store, frame - 1);
}

// With no room at all, the frames are kept in memory, the save keeps the last frame it stored,
// and once room comes back the save catches up at the next frame's end.
TEST(FullDisk, AFullDiskLosesNothingAndTheSaveCatchesUpWhenRoomReturns) {
    SmallDisk disk("256k");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); skipped";
    const std::string path = disk.Path("save.db");
    int stored = -1;
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        SqlitePreferences& store = *opened.store;
        int frame = 0;
        for (; frame < 50; ++frame) PlayFrame(store, frame);
        stored = frame - 1;
        disk.Fill();
        int refused = 0;
        for (; frame < 400 && refused < 20; ++frame) {
            PlayFrame(store, frame, 5);
            if (store.LastError().empty())
                stored = frame;
            else
                ++refused;
        }
        ASSERT_TRUE(refused) << "the disk never filled";
        ExpectFrame(store, frame - 1);  // the game plays on with everything it earned

        // The save as it stands: sound, and at the last frame it could store.
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT value FROM preferences WHERE key = 'value0'", -1, &st,
                                         nullptr),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(st, 0), stored);
            sqlite3_finalize(st);
            sqlite3_close(raw);
        }

        disk.Free();
        PlayFrame(store, frame);
        EXPECT_EQ(store.LastError(), "");
        stored = frame;
    }
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_NE(reopened.store, nullptr) << reopened.message;
    ExpectFrame(*reopened.store, stored);
}

// A save that opens on a full disk says at once that it cannot be written, not only at the
// first frame that changes a value (or at the game's end), and catches up once there is room.
TEST(FullDisk, ASaveThatOpensButCannotBeWrittenSaysSoAtOnce) {
    SmallDisk disk("256k");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); skipped";
    const std::string path = disk.Path("save.db");
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        for (int frame = 0; frame < 50; ++frame) PlayFrame(*opened.store, frame);
    }
    // Room for the log's index, which opening makes, and for nothing more.
    disk.Fill();
    std::filesystem::resize_file(disk.Path("filler"),
                                 std::filesystem::file_size(disk.Path("filler")) - 32768);
    auto opened = SqlitePreferences::Open(path);
    ASSERT_NE(opened.store, nullptr) << opened.message;
    EXPECT_NE(opened.store->LastError().find("cannot be written"), std::string::npos)
        << "'" << opened.store->LastError() << "'";
    ExpectFrame(*opened.store, 49);
    opened.store->EndFrame();  // a frame that changes nothing cannot tell either
    EXPECT_NE(opened.store->LastError(), "");
    disk.Free();
    opened.store->EndFrame();
    EXPECT_EQ(opened.store->LastError(), "");
}

}  // namespace
}  // namespace netful
