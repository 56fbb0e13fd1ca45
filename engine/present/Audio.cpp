/*
 * Keeps sound clips by name and passes play requests to a replaceable output. A source on a scene
 * object works out the volume and calls the Audio service, which looks up the clip and hands it on
 * with the game time. A missing clip still reaches the output, as a null pointer.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <iostream>

#include "platform/Scene.h"

namespace netful {

// A clip added under a name already in use replaces the earlier one.
void AudioClips::Add(AudioClip clip) {
    std::string name = clip.name;
    clips_[name] = std::move(clip);
}

void AudioClips::Generate(std::string name, float seconds, std::function<float(float t)> wave,
                          int sampleRate) {
    AudioClip clip;
    clip.name = name;
    // At least 1, as the rate divides the sample index below.
    clip.sampleRate = std::max(sampleRate, 1);
    // Rounded to the nearest sample: 0.25 s at 1000 per second gives 250, with `wave` asked for t
    // = 0 to 0.249. Zero or negative seconds give an empty clip.
    size_t n = seconds > 0 ? static_cast<size_t>(seconds * clip.sampleRate + 0.5f) : 0;
    clip.samples.resize(n);
    for (size_t i = 0; i < n; ++i)
        clip.samples[i] = std::clamp(wave(static_cast<float>(i) / clip.sampleRate), -1.0f, 1.0f);
    Add(std::move(clip));
}

const AudioClip* AudioClips::Find(std::string_view name) const {
    auto it = clips_.find(std::string(name));
    return it == clips_.end() ? nullptr : &it->second;
}

std::vector<std::string> AudioClips::Names() const {
    std::vector<std::string> out;
    for (auto& [name, clip] : clips_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

void RecordingAudioOutput::Play(const AudioClip* clip, std::string_view name, float volume, double gameTime) {
    log_.push_back(Played{gameTime, std::string(name), volume, clip != nullptr});
}

Audio::Audio(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : std::make_unique<RecordingAudioOutput>()) {}

void Audio::Play(std::string_view clipName, float volume, double gameTime) {
    const AudioClip* clip = clips_.Find(clipName);
    // The warning is printed once per name, while the request itself is forwarded every time.
    if (!clip && std::find(reported_.begin(), reported_.end(), clipName) == reported_.end()) {
        reported_.emplace_back(clipName);
        std::cerr << "audio: no clip named \"" << clipName
                  << "\"; add it to the clip registry (Audio::Clips)\n";
    }
    output_->Play(clip, clipName, volume, gameTime);
}

void AudioSource::Reflect(Fields& f) {
    f("volume", volume);
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    if (!enabled || !Object().ActiveInHierarchy() || clipName.empty()) return;
    Scene& scene = GetScene();
    // Negative volumes become 0, but there is no upper limit: 0.5 scaled by 3 is passed on as 1.5.
    scene.Service<Audio>().Play(clipName, std::max(0.0f, volume * volumeScale), scene.GetTime().time);
}

}  // namespace netful
