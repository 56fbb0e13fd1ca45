/*
 * Writes a file with plain POSIX calls, turning a failure at any step into false and the system's
 * error text.
 */
#include "engine/core/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace netful {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        // May take fewer bytes than asked: if 60 of 100 go out, the next call sends 40 from offset
        // 60.
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Taken before close, which may overwrite errno.
            error = n < 0 ? std::strerror(errno) : "nothing more could be written";
            close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // A network or FUSE file system may report a failed write only here.
    if (close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace netful
