#pragma once
#include <string>

namespace netful {

// An exclusive lock on the save file itself, held while the object lives, so that two games never
// write the same save: the lock belongs to the file, not to its name, so a symlink or a hard link
// to a save in use is refused too. The kernel drops it when the process dies, however it dies.
class SaveLock {
public:
    enum class Outcome { Held, Busy, Failed };

    SaveLock() = default;
    SaveLock(SaveLock&& other) noexcept;
    SaveLock& operator=(SaveLock&& other) noexcept;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();

    // Takes the lock on the file at `path` (created empty if missing) without waiting, letting go
    // of any file held before. Busy: someone else holds it. Failed: `error` says why.
    Outcome Acquire(const std::string& path, std::string& error);

    // How many names the locked file has: more than one means a hard link to it.
    int Names() const;

private:
    void Release();

    int fd = -1;
};

}  // namespace netful
