#pragma once
// One frame of the windowed game: shared by the desktop window's loop and the browser's frame
// callback, so both play and draw the same way.
#include "platform/Math.h"

namespace netful {

class Runtime;
class GlRenderer;

// Turns the wall clock into frame times: the first frame is a whole fixed frame, and a stall (a
// dragged window, a tab in the background) is not played back in one go.
class FrameClock {
public:
    static constexpr double kLongestFrame = 0.1;  // seconds

    // Seconds of game time for a frame that starts at `now` (wall-clock seconds).
    float Next(double now);
    // The game was put away: the next frame is a whole fixed frame again, so the time away is
    // not played.
    void Resume() { first_ = true; }

private:
    double last_ = 0;
    bool first_ = true;
};

// The sea behind everything.
inline const Color kSeaColor{0.07f, 0.36f, 0.55f, 1};

// Steps the game by `dt` seconds, then draws it into the current framebuffer of `width` by
// `height` pixels.
void PlayFrame(Runtime& runtime, GlRenderer& renderer, float dt, int width, int height);

}  // namespace netful
