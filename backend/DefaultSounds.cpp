/*
 * Synthesises short effects sample by sample and fills the gaps in a clip collection with them.
 * AddMissingSounds decides which wanted names need a clip; MakeDefaultSound then computes a raw
 * value per sample for the style and passes it through a fade and clamp the styles share. Nothing
 * random enters: the same style, variant and rate give the same samples.
 */
#include "backend/DefaultSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace netful {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kFadeIn = 0.003f;   // seconds
constexpr float kFadeOut = 0.012f;  // seconds

float Seconds(SoundStyle style) {
    switch (style) {
        case SoundStyle::Pop:
            return 0.14f;
        case SoundStyle::Coin:
            return 0.4f;
        case SoundStyle::Chime:
            return 0.75f;
        case SoundStyle::Splash:
            return 0.5f;
    }
    return 0.2f;
}

// A tone with a few soft overtones, decaying from `start` with time constant `decay` (seconds).
float Bell(float t, float start, float hz, float decay) {
    if (t < start) return 0;
    float u = t - start;
    float x = kTwoPi * hz * u;
    // Each note has its own 4 ms rise: Coin's second, at 0.07 s, starts long after the clip's
    // fade-in and would click without it.
    float attack = std::min(u / 0.004f, 1.0f);
    return attack * std::exp(-u / decay) * (std::sin(x) + 0.25f * std::sin(2 * x) + 0.1f * std::sin(3 * x));
}

}  // namespace

AudioClip MakeDefaultSound(const std::string& name, SoundStyle style, int variant, int sampleRate) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = std::max(sampleRate, 8000);
    // The double modulo keeps negative variants within 0 to 4: variant 7 gives 2 and pitch 1.12,
    // variant -1 gives 4 and pitch 1.24.
    const float pitch = 1 + 0.06f * static_cast<float>(((variant % 5) + 5) % 5);
    const float length = Seconds(style);
    const auto n = static_cast<size_t>(length * static_cast<float>(clip.sampleRate));
    const float dt = 1.0f / static_cast<float>(clip.sampleRate);
    clip.samples.resize(n);

    uint32_t noise = 0x9E3779B9u ^ static_cast<uint32_t>(variant * 7919);
    float lowPass = 0, phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) * dt;
        float s = 0;
        switch (style) {
            case SoundStyle::Pop: {
                float hz = pitch * (260 + 640 * std::exp(-t / 0.025f));
                // Summed step by step because the frequency falls; multiplying the current
                // frequency by t would bend the pitch wrongly.
                phase += kTwoPi * hz * dt;
                s = 0.6f * std::exp(-t / 0.035f) * std::sin(phase);
                break;
            }
            case SoundStyle::Coin:
                s = 0.3f * (Bell(t, 0, 988 * pitch, 0.05f) + Bell(t, 0.07f, 1319 * pitch, 0.12f));
                break;
            case SoundStyle::Chime:
                s = 0.22f * (Bell(t, 0, 1047 * pitch, 0.25f) + Bell(t, 0.09f, 1319 * pitch, 0.25f) +
                             Bell(t, 0.18f, 1568 * pitch, 0.3f));
                break;
            case SoundStyle::Splash: {
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits, scaled to run from -1 to just under 1; the generator's low bits
                // repeat too soon.
                float white = static_cast<float>(noise >> 8) / 8388608.0f - 1;
                // The water's hiss darkens as the splash settles.
                float cutoff = 0.05f + 0.35f * std::exp(-t / 0.08f);
                lowPass += cutoff * (white - lowPass);
                float plopHz = pitch * (90 + 140 * std::exp(-t / 0.04f));
                phase += kTwoPi * plopHz * dt;
                s = 0.7f * std::exp(-t / 0.12f) * lowPass + 0.35f * std::exp(-t / 0.07f) * std::sin(phase);
                break;
            }
        }
        // The smallest ramp wins: 0 at the first sample, 0.5 at 1.5 ms, 1 in the middle, then
        // falling over the last 12 ms.
        float edge = std::min({1.0f, t / kFadeIn, (length - t) / kFadeOut});
        clip.samples[i] = std::clamp(s * std::max(edge, 0.0f), -1.0f, 1.0f);
    }
    return clip;
}

void AddMissingSounds(AudioClips& clips, const std::vector<WantedSound>& wanted, bool audible) {
    for (const WantedSound& w : wanted) {
        if (w.name.empty()) continue;
        // A clip without samples counts as missing only in an audible run.
        if (const AudioClip* c = clips.Find(w.name); c && (!c->samples.empty() || !audible)) continue;
        if (audible) {
            clips.Add(MakeDefaultSound(w.name, w.style, w.variant));
        } else {
            AudioClip silent;
            silent.name = w.name;
            clips.Add(std::move(silent));
        }
    }
}

}  // namespace netful
