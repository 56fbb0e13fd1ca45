#include "engine/prefs/SharedMemoryWatch.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace netful {

namespace {

// SQLite maps the index in regions of this size; the first is mapped from the start.
constexpr off_t kRegionBytes = 32768;

}  // namespace

SharedMemoryWatch::SharedMemoryWatch(const std::string& savePath) : path(savePath + "-shm") {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

SharedMemoryWatch::~SharedMemoryWatch() {
    if (fd >= 0) close(fd);
}

std::string SharedMemoryWatch::Problem() const {
    if (fd < 0) return {};
    int flags = 0;
    // File systems without these flags (tmpfs) answer with an error: nothing to fear there.
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0)
        return "its index file '" + path +
               "' can no longer be written (it was made immutable or append-only)";
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size < kRegionBytes)
        return "its index file '" + path + "' can no longer be written (it was cut short)";
    return {};
}

}  // namespace netful
