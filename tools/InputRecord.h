#pragma once
// A game's input as it was played, frame by frame, with what is needed to play it again: the
// build, the scene, the seed, the saved progress it started from and the time of every frame.
//
// The file is text, one item a line, frames in order:
//
//   netful recording 1
//   build 5d1f0c2a9be3e871
//   scene 91c2e0aa3f7d6b10 assets/scenes/island.json
//   seed 7
//   store coinAmountKey 340            # the save as the game found it
//   away 600                           # --away, when the game was given it
//   screen 0 1080 1920                 # from frame 0 on, the screen is 1080 by 1920
//   frames 600 0.0166666675            # 600 frames of this many seconds
//   down 12 0 540 600                  # in frame 12, pointer 0 went down at (540, 600)
//   move 13 0 640 600
//   up 40 0 640 600
//   end 600 8e4c7d2b11f0aa93           # the frame count and the state hash at the end
//
// Frame times, screens and events are written as the game runs, so a game that is killed keeps
// its recording up to the last frame written; only the end line is missing then.
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Input.h"

namespace netful {

class Scene;

struct InputRecording {
    struct Event {
        long long frame = 0;
        PointerEvent event;
    };
    struct ScreenSize {
        long long frame = 0;
        float width = 0, height = 0;
    };

    std::string build;
    uint64_t sceneHash = 0;
    std::string scenePath;
    uint64_t seed = 1;
    std::vector<std::pair<std::string, int>> store;  // sorted by key
    bool awayGiven = false;                          // the time away the launch stood in for
    long long away = 0;                              // seconds
    std::vector<float> frameTimes;                   // one per frame
    std::vector<ScreenSize> screens;                 // in frame order
    std::vector<Event> events;                       // in frame order
    bool ended = false;
    uint64_t endHash = 0;
};

struct InputRecordingParse {
    bool ok = false;
    InputRecording recording;
    std::string error;  // "line 7: ..." when !ok
};

InputRecordingParse ParseInputRecording(const std::string& text);

// Writes a recording while the game runs.
class InputRecorder {
public:
    // Opens `path` and writes the header; false (with `error`) when the file cannot be written.
    bool Open(const std::string& path, const InputRecording& header, std::string& error);
    // After every frame: its time, the screen it was shown on and the input it handed out.
    void AfterFrame(Scene& scene, float dt);
    // The last lines; false when anything could not be written.
    bool Finish(long long frames, uint64_t stateHash);

private:
    void FlushRun();

    std::ofstream out_;
    long long frame_ = 0;
    float runTime_ = 0;
    long long runLength_ = 0;
    float screenW_ = -1, screenH_ = -1;
};

// Feeds a recording back into a scene, frame by frame.
class InputReplayer {
public:
    explicit InputReplayer(const InputRecording& recording) : rec_(recording) {}
    bool Done() const { return frame_ >= static_cast<long long>(rec_.frameTimes.size()); }
    // Queues the frame's screen and events; returns the frame's time.
    float BeforeFrame(Scene& scene);

private:
    const InputRecording& rec_;
    long long frame_ = 0;
    size_t nextEvent_ = 0;
    size_t nextScreen_ = 0;
};

// 64-bit FNV-1a of a file's bytes; 0 when it cannot be read.
uint64_t FileHash(const std::string& path);
// The identity of the running binary (a hash of its file), or "unknown".
std::string BuildIdentity();
std::string Hex(uint64_t v);

}  // namespace netful
