#pragma once
// Sound: named clips, audio sources that play them as overlapping one-shots, and the device
// behind them. Clips are made in code (generated) or loaded, and found by name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"

namespace netful {

class Scene;

struct AudioClip {
    std::string name;
    int sampleRate = 44100;      // samples per second
    std::vector<float> samples;  // mono, each in [-1, 1]

    float Length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};

class AudioClips {
public:
    // Adds or replaces the clip of that name.
    void Add(AudioClip clip);
    // Renders `seconds` of wave(t) (t in seconds from the clip's start) into a clip.
    void Generate(std::string name, float seconds, std::function<float(float t)> wave,
                  int sampleRate = 44100);
    const AudioClip* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, AudioClip> clips_;
};

// The sound device. Each call starts one sound at once, mixed over whatever already plays.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // `clip` is nullptr when no clip has that name (the name is still passed on, for records).
    virtual void Play(const AudioClip* clip, std::string_view name, float volume, double gameTime) = 0;
};

// Headless device: remembers what was played, for tests and autoplay logs.
class RecordingAudioOutput : public AudioOutput {
public:
    struct Played {
        double time;  // game seconds
        std::string clip;
        float volume;
        bool found;  // a clip of that name existed
    };
    void Play(const AudioClip* clip, std::string_view name, float volume, double gameTime) override;
    const std::vector<Played>& Log() const { return log_; }
    void Clear() { log_.clear(); }

private:
    std::vector<Played> log_;
};

// The audio service: the clip registry and the device.
class Audio {
public:
    explicit Audio(std::unique_ptr<AudioOutput> output);
    AudioClips& Clips() { return clips_; }
    AudioOutput& Output() { return *output_; }
    // Plays a clip by name at once; an unknown name is reported once on stderr and still passed
    // to the device (as a null clip).
    void Play(std::string_view clipName, float volume, double gameTime);

private:
    AudioClips clips_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<std::string> reported_;
};

// Plays clips for its object. A disabled source, or one on a hidden object, stays silent.
class AudioSource : public Component {
public:
    float volume = 1;  // [0, 1], multiplies every one-shot

    void Reflect(Fields& f) override;
    // Starts the clip now, over whatever this source already plays. An empty name plays nothing.
    void PlayOneShot(std::string_view clipName, float volumeScale = 1);
};

}  // namespace netful
