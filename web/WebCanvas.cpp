#include "web/WebCanvas.h"

// With its prototypes: the renderer's function table points straight at the browser's GL calls.
#include <GLES3/gl3.h>
#undef GL_GLES_PROTOTYPES
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/GlApi.h"
#include "platform/Input.h"
#include "platform/Screen.h"

namespace netful {

namespace {

enum Kind { kDown, kMove, kUp, kCancel };

// Phones of three device pixels to the CSS pixel look no sharper drawn at three than at two from
// a hand's length away, and three costs the GPU 2.25 times the pixels of two.
constexpr double kMostPixelsPerCssPixel = 2;

// Where a cancelled touch ends: off every button, so a cancel never clicks one.
constexpr float kNowhere = -1e6f;

// clang-format off
EM_JS(void, netful_canvas_origin, (const char* selector, double* left, double* top), {
    var c = document.querySelector(UTF8ToString(selector));
    var r = c ? c.getBoundingClientRect() : {left : 0, top : 0};
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
});
// clang-format on

// The page keeps Module.netfulInsets = [top, right, bottom, left], the safe-area insets of the
// viewport in CSS pixels; given here as the parts of them over the canvas.
// clang-format off
EM_JS(void, netful_canvas_insets, (const char* selector, double* out), {
    var i = Module["netfulInsets"] || [0, 0, 0, 0];
    var c = document.querySelector(UTF8ToString(selector));
    var r = c ? c.getBoundingClientRect() : {left : 0, right : window.innerWidth};
    var base = out >> 3;
    HEAPF64[base] = i[0];
    HEAPF64[base + 1] = Math.max(0, i[1] - (window.innerWidth - r.right));
    HEAPF64[base + 2] = i[2];
    HEAPF64[base + 3] = Math.max(0, i[3] - r.left);
});
// clang-format on

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* canvas = static_cast<WebCanvas*>(user);
    int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? kDown
               : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove
               : type == EMSCRIPTEN_EVENT_TOUCHEND  ? kUp
                                                    : kCancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        canvas->Touch(kind, t.identifier, static_cast<float>(t.clientX), static_cast<float>(t.clientY));
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* canvas = static_cast<WebCanvas*>(user);
    int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown : type == EMSCRIPTEN_EVENT_MOUSEUP ? kUp : kMove;
    canvas->Mouse(kind, e->button == 0 ? 1 : 0, static_cast<float>(e->clientX),
                  static_cast<float>(e->clientY));
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

}  // namespace

bool WebCanvas::Open(const std::string& selector, Input* input, Screen* screen, std::string& error) {
    selector_ = selector;
    input_ = input;
    screen_ = screen;
    // The page made the context already, with these same attributes (web/page/index.html).
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;  // for outlines
    // Smoothed edges only where pixels are big enough to show steps: at two device pixels to the
    // CSS pixel a step is half a CSS pixel, and multisampling there costs the GPU the most.
    attrs.antialias =
        std::min(emscripten_get_device_pixel_ratio(), kMostPixelsPerCssPixel) < 2 ? EM_TRUE : EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    context_ = emscripten_webgl_create_context(selector_.c_str(), &attrs);
    if (context_ <= 0) {
        error = "this browser gives no WebGL 2 context (error " + std::to_string(context_) + ")";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    const char* target = selector_.c_str();
    emscripten_set_touchstart_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, this, EM_TRUE, OnMouse);
    // Moves and the release are followed on the whole page, so a drag that leaves the canvas
    // still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    return true;
}

WebCanvas::~WebCanvas() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebCanvas::Fit(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMostPixelsPerCssPixel);
    width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int have = 0, haveHeight = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &have, &haveHeight);
    if (have != width || haveHeight != height)
        emscripten_set_canvas_element_size(selector_.c_str(), width, height);
    netful_canvas_origin(selector_.c_str(), &left_, &top_);
    if (screen_ && cssWidth > 0 && cssHeight > 0) {
        screen_->FitWindow(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
        double insets[4] = {0, 0, 0, 0};
        netful_canvas_insets(selector_.c_str(), insets);
        screen_->insetTop = static_cast<float>(insets[0]);
        screen_->insetRight = static_cast<float>(insets[1]);
        screen_->insetBottom = static_cast<float>(insets[2]);
        screen_->insetLeft = static_cast<float>(insets[3]);
    }
}

void WebCanvas::Finish() {
    uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void* WebCanvas::GlFunction(const char* name) {
#define NETFUL_GL_ENTRY(type, field, fn) \
    if (std::strcmp(name, #fn) == 0) return reinterpret_cast<void*>(&fn);
    NETFUL_GL_FUNCTIONS(NETFUL_GL_ENTRY)
#undef NETFUL_GL_ENTRY
    return nullptr;
}

int WebCanvas::FingerSlot(long identifier, bool add) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == identifier) return static_cast<int>(i);
    if (!add) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = identifier;
            return static_cast<int>(i);
        }
    fingers_.push_back(identifier);
    return static_cast<int>(fingers_.size() - 1);
}

void WebCanvas::Push(int kind, int id, float cssX, float cssY) {
    if (!input_) return;
    PointerPhase phase = kind == kDown   ? PointerPhase::Down
                         : kind == kMove ? PointerPhase::Move
                                         : PointerPhase::Up;
    Vec2 window(cssX - static_cast<float>(left_), cssY - static_cast<float>(top_));
    Vec2 at = screen_ ? screen_->WindowToReference(window) : window;
    if (kind == kCancel) at = Vec2(kNowhere);
    input_->Push(PointerEvent{phase, id, at});
}

void WebCanvas::Touch(int kind, long identifier, float x, float y) {
    int slot = FingerSlot(identifier, kind == kDown);
    if (slot < 0) return;
    Push(kind, slot + 1, x, y);
    if (kind == kUp || kind == kCancel) fingers_[static_cast<size_t>(slot)] = -1;
}

void WebCanvas::Mouse(int kind, int leftButton, float x, float y) {
    if (!leftButton && kind != kMove) return;
    if (kind == kDown) {
        if (mouseDown_) return;
        mouseDown_ = true;
    } else if (!mouseDown_) {
        return;  // moves without the button held, and releases of a press made elsewhere
    } else if (kind == kUp) {
        mouseDown_ = false;
    }
    Push(kind, 0, x, y);
}

}  // namespace netful
