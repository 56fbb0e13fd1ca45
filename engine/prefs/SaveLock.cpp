#include "engine/prefs/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

int SaveLock::Names() const {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return 0;
    return static_cast<int>(st.st_nlink);
}

SaveLock::Outcome SaveLock::Acquire(const std::string& path, std::string& error) {
    Release();
    // flock, not fcntl: SQLite keeps its own fcntl locks on the same file, and the two kinds do not
    // meet. flock locks belong to the open file, so a second open in this same process is refused
    // too. This descriptor stays open until SQLite has closed the file: closing any descriptor of
    // a file drops the fcntl locks the process holds on it.
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        error = std::strerror(errno);
        return Outcome::Failed;
    }
    while (flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int failure = errno;
        close(file);
        if (failure == EWOULDBLOCK) return Outcome::Busy;
        error = std::string("cannot lock it: ") + std::strerror(failure);
        return Outcome::Failed;
    }
    fd = file;
    return Outcome::Held;
}

}  // namespace netful
