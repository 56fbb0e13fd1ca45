/*
 * Opens an SDL window with an OpenGL context, feeds its pointer events to the game and paces its
 * frames. Open builds everything or returns null with a reason. After that, a frame loop can call
 * PumpEvents to refresh the screen fit and gather input, draw, then call Present to swap and wait.
 * Finger slots and the frame start time carry over from one frame to the next.
 */
#include "backend/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/Input.h"
#include "platform/Screen.h"

namespace netful {

namespace {

// SDL keeps these attributes globally and reads them when a context is created, so this must run
// before each SDL_GL_CreateContext attempt.
void AskForGl(bool desktop) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop ? 3 : 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
    // Touches arrive as touches only, so a tap is not also a click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing: the game would run unseen
    // and never be closed. Only a run that asks for one of them by name gets it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (!asked || driver != asked)) {
        // No Window exists yet to clean up, so the subsystems are closed by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display could be reached (SDL fell back to its '" + driver +
                "' driver, which shows nothing); run under X or Wayland (or xvfb-run), or set "
                "SDL_VIDEODRIVER=offscreen to draw unseen";
        return nullptr;
    }
    AskForGl(false);
    // The buffer, depth and stencil sizes must be set before SDL_CreateWindow, which uses them to
    // choose the pixel format.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // for outlines

    // A window taller or wider than the screen shows only part of the game: shrink it, keeping
    // its shape. An offscreen surface has no screen to fit: it is drawn at the size asked for.
    bool offscreen = driver == "offscreen";
    SDL_Rect usable;
    if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // One factor for both sides keeps the shape, and the 1.0 prevents enlarging. A 1000 by
        // 2000 request with 1600 by 1000 usable gives min(1, 1.6, 0.5), so the window opens at 500
        // by 1000.
        double fit =
            std::min({1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    // From here the Window owns the SDL subsystems too, so an early return must not quit them a
    // second time.
    std::unique_ptr<Window> w(new Window());
    w->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;  // the destructor closes what was opened
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        // The same shaders run on desktop OpenGL 3.3 core, which some drivers offer instead.
        std::string es = SDL_GetError();
        AskForGl(true);
        w->context_ = SDL_GL_CreateContext(w->window_);
        w->desktopGl_ = w->context_ != nullptr;
        if (!w->context_) {
            error = "no OpenGL ES 3 context (" + es + ") nor OpenGL 3.3 (" + SDL_GetError() + ")";
            return nullptr;  // the destructor closes what was opened
        }
    }
    w->frameStart_ = w->Seconds();
    return w;
}

// The context goes before its window, and both before the video subsystem they depend on. The
// checks cover a Window that Open abandoned halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Reopens each shared library mapped at this moment with RTLD_NODELETE, so a later dlclose cannot
// unmap it. RTLD_NOLOAD keeps this from loading anything new. Libraries loaded after the call are
// not covered, so it must come once they are in.
void Window::KeepLibrariesLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            dlopen(line.c_str() + path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// Counts from an arbitrary start; only differences between two calls mean anything.
double Window::Seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Maps SDL's finger ids to small, stable slots, with -1 marking a free one. If fingers A and B
// hold slots 0 and 1 and A lifts, the next finger takes 0 while B stays at 1. The list never
// shrinks, since erasing an entry would renumber fingers still down.
int Window::FingerSlot(long long fingerId, bool add) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == fingerId) return static_cast<int>(i);
    // A move or lift from a finger with no recorded press gets no slot, and PumpEvents ignores it.
    if (!add) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = fingerId;
            return static_cast<int>(i);
        }
    fingers_.push_back(fingerId);
    return static_cast<int>(fingers_.size() - 1);
}

bool Window::PumpEvents(Input* input, Screen* screen) {
    int w = 0, h = 0;
    // Read before the events, because the fit and the finger positions both depend on it. This is
    // the size in window units, which mouse events use too; DrawableSize can be larger on a
    // high-density display.
    SDL_GetWindowSize(window_, &w, &h);
    if (screen && w > 0 && h > 0) {
        screen->FitWindow(static_cast<float>(w), static_cast<float>(h));
    }
    // Without an Input the queue is still drained, so quit and escape keep working; without a
    // Screen, positions stay in window units.
    auto push = [&](PointerPhase phase, int id, float x, float y) {
        if (!input) return;
        Vec2 at = screen ? screen->WindowToReference({x, y}) : Vec2(x, y);
        input->Push(PointerEvent{phase, id, at});
    };
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only the result changes: the events still queued are handled before the loop
                // ends.
                open = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    push(e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, 0,
                         static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only while the left button is held, so hovering sends no Move.
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                    push(PointerPhase::Move, 0, static_cast<float>(e.motion.x),
                         static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window; the mouse is pointer 0, fingers follow.
                int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                     : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
                // In a window 800 wide, x = 0.5 becomes 400. Slot 0 is sent as pointer 1, which
                // keeps fingers apart from the mouse.
                push(phase, slot + 1, e.tfinger.x * static_cast<float>(w),
                     e.tfinger.y * static_cast<float>(h));
                // Freed after the push, so the Up carries the same pointer id as its Down.
                if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(slot)] = -1;
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void* Window::GlFunction(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

void Window::Present(const FramePacing& pacing) {
    // Any positive count means one refresh per swap; a count of 2 does not halve the rate.
    int interval = pacing.vSyncCount > 0 ? 1 : 0;
    if (interval != swapInterval_) {
        SDL_GL_SetSwapInterval(interval);  // some displays refuse; the frame cap below still holds
        swapInterval_ = interval;
    }
    SDL_GL_SwapWindow(window_);
    if (interval == 0 && pacing.targetFrameRate > 0) {
        // At a target of 60 a frame has 16.67 ms; if 10 ms are spent, 6.67 remain and the cast
        // makes it a 6 ms delay. A frame already over its time does not wait.
        double wait = 1.0 / pacing.targetFrameRate - (Seconds() - frameStart_);
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    // Taken after the swap and the wait, so the next measurement starts with the next frame's
    // work.
    frameStart_ = Seconds();
}

}  // namespace netful
