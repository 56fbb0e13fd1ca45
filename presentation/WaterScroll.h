#pragma once
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Render.h"

namespace netful {

// Scrolls the two texture layers of a water surface and can pulse their vertical tiling, which
// reads as a gentle swell.
class WaterScroll : public Behaviour {
public:
    float scrollSpeed = 0.5f;    // texture widths per second, first layer, across
    float scrollSpeedY = 0.5f;   // first layer, up
    float scrollSpeed2 = 0.5f;   // second layer, across
    float scrollSpeedY2 = 0.5f;  // second layer, up
    bool Tiling = false;         // the tiling pulse is on
    float amplitudeY = 5.0f;     // radians per second, first layer's pulse
    float amplitudeY2 = 5.0f;    // radians per second, second layer's pulse
    float max = 0.5f;            // vertical tiling at the pulse's rest is max + 0.47
    Handle<Renderer> rend;

    void Reflect(Fields& f) override;
    void ReflectState(Fields& f) override;
    void FirstFrame() override;
    void FrameStep() override;

private:
    float index = 0;  // seconds the pulse has run
};

// Scene dressing with no behaviour of its own.
class Seagull : public Behaviour {};
class LandExpand : public Behaviour {};

}  // namespace netful
