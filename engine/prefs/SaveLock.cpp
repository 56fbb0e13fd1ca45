#include "engine/prefs/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace netful {

SaveLock::SaveLock(SaveLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

SaveLock::~SaveLock() {
    Release();
}

void SaveLock::Release() {
    if (fd >= 0) close(fd);
    fd = -1;
}

SaveLock::Outcome SaveLock::Acquire(const std::string& lockPath, std::string& error) {
    Release();
    // The lock file is never deleted: removing it while another process opens it would let two
    // processes lock two different files of the same name.
    const int file = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        error = "cannot open the lock file '" + lockPath + "': " + std::strerror(errno);
        return Outcome::Failed;
    }
    // flock locks belong to the open file, so a second open in this same process is refused too.
    while (flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int failure = errno;
        close(file);
        if (failure == EWOULDBLOCK) return Outcome::Busy;
        error = "cannot lock '" + lockPath + "': " + std::strerror(failure);
        return Outcome::Failed;
    }
    fd = file;
    return Outcome::Held;
}

}  // namespace netful
