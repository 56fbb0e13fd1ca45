/*
 * Reads a whole regular file into memory, refusing anything above a byte limit. The type and size
 * checks run on the open descriptor, so they concern the very file that is then read. On failure
 * the error text is set and the output string keeps its old content.
 */
#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace netful {

namespace {

std::string Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory; give a file";
    if (S_ISFIFO(mode)) return "it is a pipe, not a file; give a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file; give a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file; give a file";
    return "it is not a regular file; give a file";
}

std::string TooBig(size_t limit) {
    return "it is larger than the " + std::to_string(limit) + " bytes a file of this kind may have";
}

}  // namespace

bool ReadBoundedFile(const std::string& path, size_t limit, std::string& out, std::string& error) {
    // Non-blocking, so that opening a pipe with no writer does not wait; a regular file reads
    // the same either way.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // The message is built before close, which may overwrite errno.
        error = std::string("cannot read it: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = Kind(st.st_mode);
        close(fd);
        return false;
    }
    // A file of exactly the limit passes. This early check spares reading and reserving for one
    // already too large.
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        close(fd);
        error = TooBig(limit);
        return false;
    }
    // The file may grow while it is read: read one byte past the limit at most.
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot read it: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The size seen earlier may be out of date, so the bytes really read are counted too.
        if (text.size() > limit) {
            close(fd);
            error = TooBig(limit);
            return false;
        }
    }
    close(fd);
    // Reached only after end of file, so a caller never gets partial text.
    out = std::move(text);
    return true;
}

}  // namespace netful
