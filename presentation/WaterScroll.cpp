#include "presentation/WaterScroll.h"

#include <cmath>

#include "platform/Scene.h"

namespace netful {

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

void WaterScroll::FirstFrame() {
    rend = Object().GetComponent<Renderer>();
}

void WaterScroll::FrameStep() {
    if (!rend) return;
    Material& m = rend->GetMaterial();
    const Time& time = GetScene().GetTime();
    auto t = static_cast<float>(time.time);
    if (m.HasProperty("_MainTex")) m.SetTextureOffset("_MainTex", {t * scrollSpeed, t * scrollSpeedY});
    if (m.HasProperty("_MainTex2")) m.SetTextureOffset("_MainTex2", {t * scrollSpeed2, t * scrollSpeedY2});
    if (Tiling) {
        index += time.frameDeltaTime;
        m.SetTextureScale("_MainTex",
                          {2.0f, max + 0.47f + (0.47f - max) * std::abs(std::sin(index * amplitudeY))});
        m.SetTextureScale("_MainTex2",
                          {2.0f, max + 0.47f + (0.47f - max) * std::abs(std::sin(index * amplitudeY2))});
    }
}

}  // namespace netful
