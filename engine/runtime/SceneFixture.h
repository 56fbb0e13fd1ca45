#pragma once
// Drives the engine from a test: loads a small scene, steps simulated seconds, and gives access to
// the scene, the in-memory store and the recorded sound.
//
//   SceneFixture fx(RegisterGameTypes);
//   ASSERT_TRUE(fx.Load(FixturePath("boarding.json"))) << fx.Error();
//   fx.Prefs().SetInt("coinAmountKey", 500);   // before the first frame, like a saved game
//   fx.Run(2.0);                               // 120 frames of 1/60 s
//   EXPECT_EQ(fx.Get<GameManager>("/GameManager")->coinAmount, 500);
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/prefs/MemoryPreferences.h"
#include "engine/runtime/Runtime.h"

namespace netful {

class SceneFixture {
public:
    explicit SceneFixture(std::function<void(TypeRegistry&)> registerTypes = {}, uint64_t seed = 1);

    // Loads a scene file, or scene text. False on a broken scene, with the loader's message in Error().
    bool Load(const std::string& path);
    bool LoadText(std::string_view json);
    // A relaunch: a fresh scene from the same source, keeping the store's values.
    bool Restart();
    const std::string& Error() const { return error_; }

    void Step(int frames = 1);
    // Whole frames of 1/60 s covering `seconds`.
    void Run(double seconds) { runtime_.RunHeadless(seconds); }

    Scene& GetScene() { return runtime_.GetScene(); }
    Runtime& GetRuntime() { return runtime_; }
    MemoryPreferences& Prefs() { return *prefs_; }
    RecordingAudioOutput& Audio() { return *runtime_.RecordedAudio(); }

    // The object at a path ("/A/B" or a template name), or nullptr.
    SceneObject* Find(std::string_view path) { return GetScene().Find(path); }
    // The component of type T on the object at `path`, or nullptr.
    template <class T>
    T* Get(std::string_view path) {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    bool Took(const SceneLoadResult& result);

    MemoryPreferences* prefs_;  // owned by the runtime
    Runtime runtime_;
    std::string error_;
};

#ifdef NETFUL_FIXTURES
// A file of tests/fixtures.
inline std::string FixturePath(std::string_view name) {
    return std::string(NETFUL_FIXTURES "/") + std::string(name);
}
#endif

}  // namespace netful
