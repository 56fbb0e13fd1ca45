#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

// Sets or clears the immutable flag of `path`; false where the file system or the user may not.
// Another process does it: a descriptor of the -shm opened and closed here would drop the locks
// SQLite holds on it.
bool SetImmutable(const std::string& path, bool on) {
    const std::string command = std::string("chattr ") + (on ? "+i" : "-i") + " '" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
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

}  // namespace
}  // namespace netful
