#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prefs/SharedMemoryWatch.h"
#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

// Sets or clears attribute flags of `path` ("+i", "-a"); false where the file system or the user
// may not. Another process does it: a descriptor of the -shm opened and closed here would drop the locks
// SQLite holds on it.
bool Chattr(const std::string& path, const std::string& change) {
    return std::system(("chattr " + change + " '" + path + "' 2>/dev/null").c_str()) == 0;
}
bool SetImmutable(const std::string& path, bool on) {
    return Chattr(path, on ? "+i" : "-i");
}

// SQLite maps the -shm into memory, and once it is made unwritable the next write through the
// mapping kills the game with SIGBUS. The game says instead that the frame cannot be saved, and
// closes without touching it.
TEST(SqlitePreferences, AnUnwritableSharedMemoryFileIsReportedNotACrash) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    const std::string shm = path + "-shm";
    {
        auto opened = SqlitePreferences::Open(path);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        opened.store->SetInt("coinAmountKey", 1);
        opened.store->EndFrame();
        ASSERT_TRUE(test::FileExists(shm));
    }
    const std::string probe = folder.Path("probe");
    test::WriteBytes(probe, "");
    if (!SetImmutable(probe, true)) GTEST_SKIP() << "this file system or user cannot make a file immutable";
    SetImmutable(probe, false);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        auto opened = SqlitePreferences::Open(path);
        if (!opened.store) _exit(3);
        opened.store->SetInt("coinAmountKey", 2);
        opened.store->EndFrame();
        if (!SetImmutable(shm, true)) _exit(4);
        opened.store->SetInt("coinAmountKey", 3);
        opened.store->EndFrame();
        const std::string error = opened.store->LastError();
        opened.store->SetInt("coinAmountKey", 4);
        opened.store->EndFrame();
        opened.store.reset();
        if (write(report[1], error.data(), error.size()) < 0) _exit(5);
        _exit(0);
    }
    close(report[1]);
    std::string error;
    char buffer[256];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) error.append(buffer, got);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    SetImmutable(shm, false);
    ASSERT_TRUE(WIFEXITED(status)) << "the game was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(error.find("'" + shm + "' can no longer be written"), std::string::npos) << error;

    // What was saved before stays; the save opens and takes writes again.
    auto reopened = SqlitePreferences::Open(path);
    ASSERT_EQ(reopened.status, SqlitePreferences::OpenStatus::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->GetInt("coinAmountKey"), 2);
    reopened.store->SetInt("coinAmountKey", 5);
    reopened.store->EndFrame();
    EXPECT_EQ(reopened.store->LastError(), "");
}

// The watch alone, over a file standing for the index: each way of making it unwritable is told,
// and a file put right again is quiet.
TEST(SharedMemoryWatch, TellsEachWayTheIndexFileCanNoLongerBeWritten) {
    test::TempFolder folder;
    const std::string save = folder.Path("save.db"), shm = save + "-shm";
    test::WriteBytes(shm, std::string(32768, '\0'));
    if (!SetImmutable(shm, true)) GTEST_SKIP() << "this file system or user cannot make a file immutable";
    SetImmutable(shm, false);
    const SharedMemoryWatch watch(save);
    struct Case {
        const char* what;
        const char* chattr;  // flag set for the case, cleared after it; null for none
        std::uintmax_t size;
        const char* told;  // empty when nothing is wrong
    };
    const Case cases[] = {
        {"a sound index", nullptr, 32768, ""},
        {"made immutable", "i", 32768, "can no longer be written (it was made immutable or append-only)"},
        {"made append-only", "a", 32768, "can no longer be written (it was made immutable or append-only)"},
        {"cut short", nullptr, 4096, "can no longer be written (it was cut short)"},
        {"grown again", nullptr, 65536, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::resize_file(shm, c.size);
        const std::string flag = c.chattr ? c.chattr : "";
        if (!flag.empty()) {
            ASSERT_TRUE(Chattr(shm, "+" + flag)) << c.what;
        }
        const std::string problem = watch.Problem();
        if (!flag.empty()) Chattr(shm, "-" + flag);
        if (*c.told == '\0')
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_NE(problem.find("'" + shm + "' " + c.told), std::string::npos)
                << c.what << ": " << problem;
    }
}

}  // namespace
}  // namespace netful
