#include "backend/SdlAudioOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace netful {

namespace {

constexpr int kDeviceRate = 44100;   // samples per second
constexpr int kDeviceBuffer = 1024;  // samples per mix: about 23 ms of latency
constexpr int kFirstChannels = 16;   // overlapping sounds before the mixer grows
constexpr int kMostChannels = 64;    // past this a new sound waits for none: it is dropped

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string EncodeWav(const AudioClip& clip) {
    auto bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    auto rate = static_cast<uint32_t>(std::max(clip.sampleRate, 1));
    std::string out;
    out.reserve(44 + bytes);
    out += "RIFF";
    Put32(out, 36 + bytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, bytes);
    for (float s : clip.samples) {
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

SdlAudioOutput::SdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
    } else if (SDL_GetNumAudioDevices(0) == 0) {
        // Opening anyway would only fill the terminal with the sound library's complaints.
        error_ = std::string("the ") + SDL_GetCurrentAudioDriver() + " driver lists no output device";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, kDeviceBuffer) != 0) {
        error_ = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open_ = true;
        channels_ = Mix_AllocateChannels(kFirstChannels);
    }
    if (!open_) {
        // Once per run: a relaunched scene makes a new output, and the player heard the news.
        static bool told = false;
        if (!told) std::fprintf(stderr, "netful: no sound device (%s); playing silent\n", error_.c_str());
        told = true;
    }
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClip& clip) {
    auto it = chunks_.find(clip.name);
    if (it != chunks_.end()) {
        const Converted& c = it->second;
        if (c.samples == clip.samples.data() && c.count == clip.samples.size() &&
            c.sampleRate == clip.sampleRate)
            return c.chunk;
        Mix_FreeChunk(c.chunk);  // the clip was replaced; this also stops it where it plays
        chunks_.erase(it);
    }
    // The mixer converts a WAV to the device's format by itself, whatever the clip's rate.
    std::string wav = EncodeWav(clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        std::fprintf(stderr, "audio: clip \"%s\" cannot be played: %s\n", clip.name.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[clip.name] = Converted{clip.samples.data(), clip.samples.size(), clip.sampleRate, chunk};
    return chunk;
}

int SdlAudioOutput::FreeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 && channels_ < kMostChannels) {
        channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMostChannels));
        channel = Mix_GroupAvailable(-1);
    }
    return channel;
}

void SdlAudioOutput::Play(const AudioClip* clip, std::string_view, float volume, double) {
    lastChannel_ = -1;
    if (!open_ || !clip || clip->samples.empty()) return;
    Mix_Chunk* chunk = ChunkFor(*clip);
    if (!chunk) return;
    int channel = FreeChannel();
    if (channel < 0) return;  // every channel busy: a sound among so many is not missed
    // The channel's volume is set before it starts, so the first samples are already at it.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    lastChannel_ = Mix_PlayChannel(channel, chunk, 0);
}

int SdlAudioOutput::PlayingCount() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace netful
