#pragma once
#include <string>

namespace netful {

// An exclusive lock on a lock file beside the save, held while the object lives, so that two
// games never write the same save. The kernel drops it when the process dies, however it dies.
class SaveLock {
public:
    enum class Outcome { Held, Busy, Failed };

    SaveLock() = default;
    SaveLock(SaveLock&& other) noexcept;
    SaveLock& operator=(SaveLock&& other) noexcept;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();

    // Takes the lock without waiting. Busy: someone else holds it. Failed: `error` says why.
    Outcome Acquire(const std::string& lockPath, std::string& error);

private:
    void Release();

    int fd = -1;
};

}  // namespace netful
