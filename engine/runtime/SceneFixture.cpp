/*
 * Wraps a Runtime and an in-memory store for tests; loads and restarts pass through Took, which
 * keeps the loader's message and reduces the outcome to true or false.
 */
#include "engine/runtime/SceneFixture.h"

namespace netful {

namespace {

// The caller gets ownership, while out keeps a plain pointer of the concrete type, valid as long
// as the store lives.
std::unique_ptr<Preferences> MakeStore(MemoryPreferences*& out) {
    auto store = std::make_unique<MemoryPreferences>();
    out = store.get();
    return store;
}

RuntimeOptions FixtureOptions(std::function<void(TypeRegistry&)> registerTypes, uint64_t seed) {
    RuntimeOptions o;
    o.seed = seed;
    o.registerTypes = std::move(registerTypes);
    return o;
}

}  // namespace

// prefs_ is declared before runtime_ and so is initialised first; the other way round, nullptr
// would overwrite the pointer MakeStore put there.
SceneFixture::SceneFixture(std::function<void(TypeRegistry&)> registerTypes, uint64_t seed)
    : prefs_(nullptr), runtime_(MakeStore(prefs_), FixtureOptions(std::move(registerTypes), seed)) {}

bool SceneFixture::Took(const SceneLoadResult& result) {
    error_ = result.Message();
    return result.Ok();
}

bool SceneFixture::Load(const std::string& path) {
    return Took(runtime_.LoadFile(path));
}

bool SceneFixture::LoadText(std::string_view json) {
    return Took(runtime_.LoadText(json, "test.json"));
}

bool SceneFixture::Restart() {
    return Took(runtime_.Restart());
}

void SceneFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) runtime_.Step();
}

}  // namespace netful
