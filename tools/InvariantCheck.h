#pragma once
// The game's invariants, checked after every frame. A fault is reported once when it appears,
// with the frame and the game time, and again only after it has been mended and comes back.
#include <functional>
#include <string>
#include <vector>

namespace netful {

class Scene;

struct Violation {
    long long frame = 0;
    double time = 0;
    std::string message;
};

class InvariantCheck {
public:
    // Each new fault is handed to `report` as it is found (the default prints it to stderr).
    explicit InvariantCheck(std::function<void(const Violation&)> report = {});
    void AfterFrame(Scene& scene);
    // The game went on in another scene: what was kept of the last frame is of the old one, and
    // the new one settles as after a landing.
    void SceneSwitched(double now);
    long long Count() const { return count_; }
    const std::vector<Violation>& First() const { return first_; }  // the first few, for tests

private:
    struct Fault {
        std::string key;  // which invariant, and where (a tank, a key of the store)
        std::string message;
    };
    void Collect(Scene& scene, std::vector<Fault>& out);

    std::function<void(const Violation&)> report_;
    std::vector<std::string> open_;  // faults seen in the last frame
    long long count_ = 0;
    std::vector<Violation> first_;
    bool wasInBoat_ = false;
    int lastCarried_ = -1;  // the carried count at the end of the last frame
    double landedAt_ = 0;
    // The scene switched to has not played a frame yet: its launch has not read the save.
    bool unstarted_ = false;
};

}  // namespace netful
