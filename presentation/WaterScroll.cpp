/*
 * Moves two texture layers of one material every frame. The offsets are computed afresh from game
 * time, while the tiling pulse runs on its own counter, which advances only while Tiling is on and
 * is reflected as state. FirstFrame looks up the renderer, and without one FrameStep does nothing.
 */
#include "presentation/WaterScroll.h"

#include <cmath>

#include "platform/Trig.h"

namespace netful {

namespace {

const char* const kFirst = "_MainTex";
const char* const kSecond = "_MainTex2";
constexpr float kTilingX = 2.0f;
constexpr float kSwell = 0.47f;

}  // namespace

void WaterScroll::Reflect(Fields& f) {
    f("scrollSpeed", scrollSpeed);
    f("scrollSpeedY", scrollSpeedY);
    f("scrollSpeed2", scrollSpeed2);
    f("scrollSpeedY2", scrollSpeedY2);
    f("Tiling", Tiling);
    f("amplitudeY", amplitudeY);
    f("amplitudeY2", amplitudeY2);
    f("max", max);
}

void WaterScroll::ReflectState(Fields& f) {
    f("index", index);
}

void WaterScroll::FirstFrame() {
    rend = Object().GetComponent<Renderer>();
}

void WaterScroll::FrameStep() {
    if (!rend) return;
    Material& m = rend->GetMaterial();
    float t = static_cast<float>(GameTime().time);
    if (m.HasProperty(kFirst)) m.SetTextureOffset(kFirst, Vec2(t * scrollSpeed, t * scrollSpeedY));
    if (m.HasProperty(kSecond)) m.SetTextureOffset(kSecond, Vec2(t * scrollSpeed2, t * scrollSpeedY2));
    if (!Tiling) return;
    index += GameTime().frameDeltaTime;
    // The absolute sine swings the scale between max + kSwell and twice kSwell: with max at 0.5,
    // from 0.97 to 0.94 and back.
    auto pulse = [&](float rate) { return max + kSwell + (kSwell - max) * std::fabs(Sin(index * rate)); };
    m.SetTextureScale(kFirst, Vec2(kTilingX, pulse(amplitudeY)));
    m.SetTextureScale(kSecond, Vec2(kTilingX, pulse(amplitudeY2)));
}

}  // namespace netful
