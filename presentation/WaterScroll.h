#pragma once
#include "platform/Behaviour.h"
#include "platform/Render.h"

namespace netful {

// Scrolls the two ripple layers of a water surface's material at constant speeds and, with
// Tiling on, pulses their vertical tiling slowly, which reads as a gentle swell.
class WaterScroll : public Behaviour {
public:
    float scrollSpeed = 0.5f;  // first layer, texture widths per second across
    float scrollSpeedY = 0.5f;
    float scrollSpeed2 = 0.5f;  // second layer
    float scrollSpeedY2 = 0.5f;
    bool Tiling = false;
    float amplitudeY = 5.0f;  // radians per second of the first layer's pulse
    float amplitudeY2 = 5.0f;
    float max = 0.5f;  // the vertical tiling at the pulse's rest point is max + 0.47
    Renderer* rend = nullptr;

    void Reflect(Fields& f) override;
    void FirstFrame() override;
    void FrameStep() override;

private:
    float index = 0;  // seconds of pulse, counted while Tiling is on
};

// Birds and the land expansion's look carry these; they do nothing by themselves.
class Seagull : public Behaviour {};
class LandExpand : public Behaviour {};

}  // namespace netful
