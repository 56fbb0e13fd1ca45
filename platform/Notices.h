#pragma once
// What the game tells the person running it, one line each: a save it had to repair, a count
// held at its limit. Lines go to the sink the runtime gives (stderr in the game) and are kept.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace netful {

class Scene;

class Notices {
public:
    explicit Notices(std::function<void(const std::string&)> sink = {}) : sink_(std::move(sink)) {}

    void Tell(const std::string& line) {
        told_.push_back(line);
        if (sink_) sink_(line);
    }
    // Told the first time only: a limit met every frame is said once, not every frame.
    void TellOnce(const std::string& topic, const std::string& line) {
        for (const std::string& t : topics_)
            if (t == topic) return;
        topics_.push_back(topic);
        Tell(line);
    }
    const std::vector<std::string>& Told() const { return told_; }

private:
    std::function<void(const std::string&)> sink_;
    std::vector<std::string> told_;
    std::vector<std::string> topics_;
};

}  // namespace netful
