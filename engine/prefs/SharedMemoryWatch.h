#pragma once
#include <string>

namespace netful {

// Watches the save's -shm, the write-ahead log's index that SQLite maps into memory. A write
// through that mapping once the file is made immutable or append-only, or cut shorter than the
// mapping, kills the process with SIGBUS: the store asks here before each write instead. The
// descriptor stays open until SQLite has closed the save, since closing any descriptor of a file
// drops the fcntl locks the process holds on it, SQLite's among them.
class SharedMemoryWatch {
public:
    SharedMemoryWatch() = default;
    // Watches the -shm of the save at `savePath`, if there is one.
    explicit SharedMemoryWatch(const std::string& savePath);
    SharedMemoryWatch(const SharedMemoryWatch&) = delete;
    SharedMemoryWatch& operator=(const SharedMemoryWatch&) = delete;
    ~SharedMemoryWatch();

    // Why writing through the mapping would crash, naming the file; empty while it is safe.
    std::string Problem() const;

private:
    std::string path;
    int fd = -1;
};

}  // namespace netful
