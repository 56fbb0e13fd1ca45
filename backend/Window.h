#pragma once
// The game's window: an SDL2 window with an OpenGL ES 3 context, its pointer input and pacing.
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Time.h"

struct SDL_Window;

namespace netful {

class Input;
class Screen;

class Window {
public:
    // Opens a resizable window; nullptr with `error` saying why (no display, no GL).
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the waiting events over: mouse and touches to `input` (reference pixels), the window
    // size to `screen`. False once the player closed the window.
    bool PumpEvents(Input* input, Screen* screen);
    // Clears the frame to `clear`, shows it, and keeps to the pacing the game asked for.
    void Present(Color clear, const FramePacing& pacing);
    // Wall-clock seconds since the window opened.
    double Seconds() const;

private:
    Window() = default;
    int FingerSlot(long long fingerId, bool add);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void (*glClearColor_)(float, float, float, float) = nullptr;
    void (*glClear_)(unsigned) = nullptr;
    void (*glViewport_)(int, int, int, int) = nullptr;
    int swapInterval_ = -1;
    double frameStart_ = 0;
    std::vector<long long> fingers_;  // SDL finger ids by pointer slot; -1 = free
};

}  // namespace netful
