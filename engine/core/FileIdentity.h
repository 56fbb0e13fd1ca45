#pragma once
// Whether two names lead to one file. A file is known by its device and inode, so a hard link, a
// symlink or another spelling of the path ("./save.db", "dir/../save.db") is the same file; a
// name that does not exist yet is known by the folder it would be made in and its last part.
#include <cstdint>
#include <optional>
#include <string>

namespace netful {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file `path` leads to, links followed; empty when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Where writing `path` would put the file: the folder and the name in it.
struct FilePlace {
    std::string folder;                      // absolute, symlinks in it resolved as far as it exists
    std::optional<FileIdentity> folderFile;  // the folder itself, when it exists
    std::string name;
};

// The place of `path`; with `followLinks`, a symlink named by `path` is followed to where it
// points, as opening it for writing would (a dangling one too).
FilePlace PlaceOf(const std::string& path, bool followLinks = true);

// Whether two places are in one folder.
bool SameFolder(const FilePlace& a, const FilePlace& b);
// Whether two places are one name in one folder.
bool SamePlace(const FilePlace& a, const FilePlace& b);

}  // namespace netful
