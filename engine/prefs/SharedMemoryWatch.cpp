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
constexpr auto kUnwritableAttributes = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;

}  // namespace

SharedMemoryWatch::SharedMemoryWatch(const std::string& savePath) : path(savePath + "-shm") {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

SharedMemoryWatch::~SharedMemoryWatch() {
    if (fd >= 0) close(fd);
}

std::string SharedMemoryWatch::Problem() const {
    if (fd < 0) return {};
    // Asked twice a frame: one call tells both the size and, where the file system reports them
    // there (ext4, tmpfs, f2fs, btrfs, xfs), the immutable and append-only flags.
    struct statx st {};
    const bool stated = statx(fd, "", AT_EMPTY_PATH, STATX_SIZE, &st) == 0;
    bool unwritable = stated && (st.stx_attributes & kUnwritableAttributes) != 0;
    if (!stated || (st.stx_attributes_mask & kUnwritableAttributes) != kUnwritableAttributes) {
        int flags = 0;
        // File systems without these flags answer with an error: nothing to fear there.
        unwritable =
            ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    }
    if (unwritable)
        return "its index file '" + path +
               "' can no longer be written (it was made immutable or append-only)";
    off_t size = static_cast<off_t>(st.stx_size);
    if (!stated || (st.stx_mask & STATX_SIZE) == 0) {
        struct stat plain {};
        size = fstat(fd, &plain) == 0 ? plain.st_size : kRegionBytes;
    }
    if (size < kRegionBytes)
        return "its index file '" + path + "' can no longer be written (it was cut short)";
    return {};
}

}  // namespace netful
