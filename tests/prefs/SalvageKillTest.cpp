#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

using Status = SqlitePreferences::OpenStatus;

constexpr int kKeys = 1000;
constexpr const char* kSaveVariable = "NETFUL_KILLED_LAUNCH_SAVE";

std::string Key(int i) {
    return "tankFishCountsKey" + std::to_string(i);
}

// A save whose every row is whole but whose header's write version is damaged: the launch
// salvages all of it.
std::string MakeSalvageableSave(const std::string& path) {
    {
        auto opened = SqlitePreferences::Open(path);
        EXPECT_NE(opened.store, nullptr) << opened.message;
        for (int i = 0; i < kKeys; ++i) opened.store->SetInt(Key(i), i);
    }
    std::string bytes = test::ReadBytes(path);
    bytes[18] = '\x03';
    test::WriteBytes(path, bytes);
    return bytes;
}

// Runs this test program as a launch of the save at `path`, under strace, killed at the `when`th
// call of `syscall`. True when the launch ran to its end before that call came.
bool LaunchKilledAt(const std::string& path, const char* syscall, int when) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string done = path + ".launch-done";
    std::filesystem::remove(done);
    const pid_t child = fork();
    if (child == 0) {
        setenv(kSaveVariable, path.c_str(), 1);
        const std::string trace = std::string("trace=") + syscall;
        const std::string inject =
            std::string("inject=") + syscall + ":signal=KILL:when=" + std::to_string(when);
        const char* argv[] = {"strace",
                              "-f",
                              "-qq",
                              "-o",
                              "/dev/null",
                              "-e",
                              trace.c_str(),
                              "-e",
                              inject.c_str(),
                              self.c_str(),
                              "--gtest_also_run_disabled_tests",
                              "--gtest_filter=SaveSalvage.DISABLED_LaunchOfTheSaveNamedInTheEnvironment",
                              nullptr};
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execvp("strace", const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "strace is missing: scripts/deps.sh";
    return test::FileExists(done);
}

// The launch the test above runs under strace; it does nothing when run on its own.
TEST(SaveSalvage, DISABLED_LaunchOfTheSaveNamedInTheEnvironment) {
    const char* path = std::getenv(kSaveVariable);
    if (path == nullptr) GTEST_SKIP();
    SqlitePreferences::Open(path).store.reset();
    test::WriteBytes(std::string(path) + ".launch-done", "");
}

// A launch that salvages a damaged save, killed at any write, sync, link, rename or removal it
// makes, leaves the next launch every salvaged value, and the damaged save kept aside as it was.
TEST(SaveSalvage, ALaunchKilledAnywhereWhileSalvagingLosesNothing) {
    const char* syscalls[] = {"pwrite64", "fdatasync", "fsync", "ftruncate", "link", "unlink", "rename"};
    for (const char* syscall : syscalls) {
        bool finished = false;
        for (int when = 1; !finished && when < 200; ++when) {
            SCOPED_TRACE(std::string(syscall) + " call " + std::to_string(when));
            test::TempFolder folder;
            const std::string path = folder.Path("save.db");
            const std::string damaged = MakeSalvageableSave(path);
            finished = LaunchKilledAt(path, syscall, when);

            auto opened = SqlitePreferences::Open(path);
            ASSERT_NE(opened.store, nullptr) << opened.message;
            int missing = 0;
            for (int i = 0; i < kKeys; ++i) missing += opened.store->GetInt(Key(i), -1) != i;
            EXPECT_EQ(missing, 0) << opened.message;
            bool keptAside = false;
            for (int n = 1; n <= 3; ++n)
                keptAside = keptAside || test::ReadBytes(path + ".corrupt-" + std::to_string(n)) == damaged;
            EXPECT_TRUE(keptAside) << opened.message;
            if (HasFailure()) return;
        }
        EXPECT_TRUE(finished) << syscall << ": the launch never ran to its end";
    }
}

}  // namespace
}  // namespace netful
