#pragma once
// The page's canvas: a WebGL 2 context (the same OpenGL ES 3.0 the desktop window draws with), its
// size at the device's pixel ratio, and touches and the mouse as pointer input.
#include <string>
#include <vector>

namespace netful {

class Input;
class Screen;

class WebCanvas {
public:
    // Makes the context on the canvas `selector` ("#canvas") and listens to its touches and the
    // mouse; false with `error` when the browser gives no WebGL 2.
    bool Open(const std::string& selector, Input* input, Screen* screen, std::string& error);
    ~WebCanvas();

    // Keeps the drawing buffer at the canvas's CSS size times the device pixel ratio, so the
    // picture is sharp, and tells the screen its size and safe-area insets; returns the buffer's
    // size in pixels.
    void Fit(int& width, int& height);

    // Waits until the frame drawn so far is in the drawing buffer, by reading a pixel of it back.
    void Finish();

    // Looks up a GL function for the renderer (the browser's WebGL calls, linked directly).
    static void* GlFunction(const char* name);

    // Fingers are pointers 1, 2, ... in the order they went down (a lifted finger's number is
    // reused); the mouse's left button is pointer 0.
    void Touch(int type, long identifier, float x, float y);
    void Mouse(int type, int buttons, float x, float y);

private:
    int FingerSlot(long identifier, bool add);
    void Push(int phase, int id, float cssX, float cssY);

    std::string selector_;
    Input* input_ = nullptr;
    Screen* screen_ = nullptr;
    int context_ = 0;
    double left_ = 0, top_ = 0;  // the canvas's place on the page, CSS pixels
    bool mouseDown_ = false;
    std::vector<long> fingers_;  // touch identifiers by slot; -1 = free
};

}  // namespace netful
