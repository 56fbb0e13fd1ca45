#pragma once
#include <string_view>

namespace netful {

// The persistent store of integers under text keys.
class Preferences {
public:
    virtual ~Preferences() = default;
    // The stored value, or `defaultValue` when the key is absent.
    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    // Written at once; a frame's sets become durable together when the frame ends.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    // Called by the scene after every frame: makes the frame's sets durable.
    virtual void EndFrame() {}
    // Why progress is not being saved just now; empty while saving works. A failing store keeps
    // the values and retries every frame, so this can clear again by itself.
    virtual std::string_view SaveTrouble() const { return {}; }
};

}  // namespace netful
