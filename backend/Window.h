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
    // Opens a resizable window, shrunk to fit the display if it is larger; nullptr with `error`
    // saying why (no display, no GL).
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the waiting events over: mouse and touches to `input` (reference pixels), the window
    // size to `screen`. False once the player closed the window.
    bool PumpEvents(Input* input, Screen* screen);
    // Shows the frame drawn since the last call and keeps to the pacing the game asked for.
    void Present(const FramePacing& pacing);
    // The size of the drawing surface in pixels (more than the window's on a high-density screen).
    void DrawableSize(int& width, int& height) const;
    // Looks up an OpenGL function of the window's context, for the renderer.
    static void* GlFunction(const char* name);
    // True when the context is desktop OpenGL 3.3 core, taken when OpenGL ES 3 was refused.
    bool IsDesktopGl() const { return desktopGl_; }
    // Mesa leaves some memory behind when SDL unloads it at shutdown, which a leak checker reports
    // as ours. Keeping every loaded library until the process ends keeps that memory reachable.
    static void KeepLibrariesLoaded();
    // Wall-clock seconds since the window opened.
    double Seconds() const;

private:
    Window() = default;
    int FingerSlot(long long fingerId, bool add);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool desktopGl_ = false;
    int swapInterval_ = -1;
    double frameStart_ = 0;
    std::vector<long long> fingers_;  // SDL finger ids by pointer slot; -1 = free
};

}  // namespace netful
