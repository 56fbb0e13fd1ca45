#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempFolder.h"

namespace netful {
namespace {

constexpr int kSlots = 20;

std::string Slot(int i) {
    return "slot" + std::to_string(i);
}
std::string FrameMark(int frame) {
    return "frame" + std::to_string(frame);
}

// The child's whole life: frame after frame, every slot takes the frame number and one new key
// marks the frame; after each frame's end it reports the frame through the pipe. It never stops
// by itself.
[[noreturn]] void PlayUntilKilled(const std::string& path, int firstFrame, int reportFd) {
    auto opened = SqlitePreferences::Open(path);
    if (opened.status != SqlitePreferences::OpenStatus::Opened) _exit(3);
    SqlitePreferences& prefs = *opened.store;
    for (int frame = firstFrame;; ++frame) {
        for (int i = 0; i < kSlots; ++i) prefs.SetInt(Slot(i), frame);
        prefs.SetInt(FrameMark(frame), frame);
        prefs.SetInt("lastFrame", frame);
        prefs.EndFrame();
        if (!prefs.LastError().empty()) _exit(4);
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(5);
    }
}

// Runs a child from `firstFrame`, kills it once it has reported `framesBeforeKill` frames, and
// returns the last frame it reported.
int KillAGameMidRun(const std::string& path, int firstFrame, int framesBeforeKill) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        PlayUntilKilled(path, firstFrame, fds[1]);
    }
    close(fds[1]);
    int reported = firstFrame - 1;
    int frame = 0;
    while (reported < firstFrame - 1 + framesBeforeKill && read(fds[0], &frame, sizeof frame) == sizeof frame)
        reported = frame;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game ended by itself with code " << WEXITSTATUS(status);
    return reported;
}

TEST(SqlitePreferences, AGameKilledMidRunKeepsEveryFrameItFinishedAndNoHalfFrame) {
    test::TempFolder folder;
    const std::string path = folder.Path("save.db");
    int nextFrame = 1;
    for (int round = 0; round < 4; ++round) {
        const int reported = KillAGameMidRun(path, nextFrame, 200 + 37 * round);
        ASSERT_GE(reported, nextFrame) << "round " << round;

        auto opened = SqlitePreferences::Open(path);
        ASSERT_EQ(opened.status, SqlitePreferences::OpenStatus::Opened) << opened.message;
        SqlitePreferences& prefs = *opened.store;
        const int saved = prefs.GetInt("lastFrame");
        // The game may have finished one more frame than it managed to report.
        EXPECT_GE(saved, reported) << "round " << round;
        EXPECT_LE(saved, reported + 1) << "round " << round;
        for (int i = 0; i < kSlots; ++i) EXPECT_EQ(prefs.GetInt(Slot(i)), saved) << "slot " << i;
        for (int f = 1; f <= saved; ++f) ASSERT_EQ(prefs.GetInt(FrameMark(f)), f) << "frame " << f;
        EXPECT_FALSE(prefs.HasKey(FrameMark(saved + 1)));
        nextFrame = saved + 1;
    }
}

}  // namespace
}  // namespace netful
