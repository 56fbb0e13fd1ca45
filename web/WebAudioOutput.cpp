/*
 * Plays each clip from a browser-side copy kept by name, so samples cross into JavaScript only
 * when needed. Play compares the clip with what sent_ last recorded for that name and passes the
 * answer on as fresh. Each call then gets its own source and gain node, so sounds can overlap.
 */
#include "web/WebAudioOutput.h"

#include <emscripten.h>

namespace netful {

namespace {

// The page keeps Module.netfulAudio = {ctx, buffers}; ctx is made on the first touch.
// clang-format off
EM_JS(void, netful_audio_play,
      (const char* name, const float* samples, int count, int rate, float volume, int fresh), {
          var audio = Module["netfulAudio"];
          if (!audio || !audio.ctx || audio.ctx.state !== "running") return;
          var key = UTF8ToString(name);
          var buffer = audio.buffers.get(key);
          if (fresh || !buffer) {
              // Also reached when sent_ knows the name but no buffer exists, as after a first call
              // made before the audio was running.
              buffer = audio.ctx.createBuffer(1, count, rate);
              // The shift turns a byte address into a float index: 4096 becomes 1024.
              buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
              audio.buffers.set(key, buffer);
          }
          var source = audio.ctx.createBufferSource();
          source.buffer = buffer;
          var gain = audio.ctx.createGain();
          gain.gain.value = volume;
          source.connect(gain);
          gain.connect(audio.ctx.destination);
          source.start();
    audio.played = (audio.played || 0) + 1;
      });

}  // namespace

void WebAudioOutput::Play(const AudioClip* clip, std::string_view name, float volume, double) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || volume <= 0) return;
    // A string_view need not end in a zero, which c_str() below guarantees.
    std::string key(name);
    Sent now{clip->samples.data(), clip->samples.size(), clip->sampleRate};
    auto found = sent_.find(key);
    // Compares address, length and rate, not the samples themselves.
    bool fresh = found == sent_.end() || found->second.samples != now.samples ||
                 found->second.count != now.count || found->second.sampleRate != now.sampleRate;
    if (fresh) sent_[key] = now;
    netful_audio_play(key.c_str(), now.samples, static_cast<int>(now.count), now.sampleRate, volume,
                      fresh ? 1 : 0);
}

}  // namespace netful
