#pragma once
#include <functional>
#include <memory>

#include "app/CommandLine.h"

namespace netful {

class Runtime;
class AudioOutput;

// Opens the save, loads the scene and runs it as the flags say; returns the exit code.
int RunGame(const CommandLine& flags);

// What runs around every frame: the bot or a replay before it (with the window's input already
// queued), the recorder and the checks after it.
struct FrameHooks {
    std::function<void()> before;
    std::function<void(float dt)> after;
};

// Runs the scene in a window at the display's rate until it is closed, or for `seconds` of game
// time when that is >= 0.
int RunWindowed(Runtime& runtime, double seconds, const FrameHooks& hooks = {});
// Runs the scene offscreen to `at` game seconds and writes that frame to `file` as PNG.
int RunScreenshot(Runtime& runtime, const std::string& file, double at, const FrameHooks& hooks = {});
// The windowed game's sound device (silent when the machine has none).
std::unique_ptr<AudioOutput> WindowedAudio();

}  // namespace netful
