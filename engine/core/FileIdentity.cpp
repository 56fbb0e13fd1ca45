/*
 * Asks the file system what a path leads to and reduces it to values that can be compared. PlaceOf
 * follows links by hand, splits off the last name and has IdentityOf identify the folder, and the
 * comparisons then work on those results alone.
 */
#include "engine/core/FileIdentity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace netful {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;  // the kernel's own limit on symlinks in one lookup

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

FilePlace PlaceOf(const std::string& path, bool followLinks) {
    fs::path p = path;
    for (int hop = 0; followLinks && hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: a/save.db pointing to b.db becomes
        // a/b.db.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    FilePlace place;
    place.name = p.filename().string();
    fs::path folder = p.parent_path();
    // A bare name has an empty parent, which stat would fail on.
    if (folder.empty()) folder = ".";
    place.folderFile = IdentityOf(folder.string());
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    fs::path resolved = ec ? folder : fs::weakly_canonical(absolute, ec);
    place.folder = (ec ? absolute.lexically_normal() : resolved).string();
    return place;
}

bool SameFolder(const FilePlace& a, const FilePlace& b) {
    // The folder text decides only when either folder could not be identified.
    if (a.folderFile && b.folderFile) return *a.folderFile == *b.folderFile;
    return a.folder == b.folder;
}

bool SamePlace(const FilePlace& a, const FilePlace& b) {
    return a.name == b.name && SameFolder(a, b);
}

}  // namespace netful
