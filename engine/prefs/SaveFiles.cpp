/*
 * Picks the save's path, creates its folder, and renames a save to an unused name together with
 * its SQLite companion files. Folder creation and renaming report failure as a false result with a
 * message. Moving aside screens a candidate name first but leaves the final word to the move
 * itself, going on to the next number if the name was taken meanwhile.
 */
#include "engine/prefs/SaveFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace netful {
namespace {

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// Looks at the name itself without following it, so a dangling symlink counts as taken. A lookup
// that fails for another reason than a missing file counts as taken too.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// A leftover "save.db.corrupt-1-wal" alone rules out 1, since a moved -wal would need that very
// name.
bool NameIsFree(const std::string& base) {
    if (Exists(base)) return false;
    for (const char* suffix : kCompanions) {
        if (Exists(base + suffix)) return false;
    }
    return true;
}

// Moves `from` to `to` only if `to` does not exist. A hard link fails on an existing name
// atomically; rename is the fallback for file systems without hard links.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST) return EEXIST;
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string DefaultSavePath(const char* xdgDataHome, const char* home) {
    namespace fs = std::filesystem;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        return (fs::path(xdgDataHome) / "netful" / "save.db").string();
    if (home != nullptr && home[0] != '\0')
        return (fs::path(home) / ".local" / "share" / "netful" / "save.db").string();
    return {};
}

std::string DefaultSavePath() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        if (user != nullptr) home = user->pw_dir;
    }
    return DefaultSavePath(std::getenv("XDG_DATA_HOME"), home);
}

bool CreateParentFolder(const std::string& path, std::string& error) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    // ec is reused, so the message below gives the system's reason if either call failed and its
    // own words if neither did.
    if (!ec && std::filesystem::is_directory(parent, ec)) return true;
    error =
        "cannot create the folder '" + parent.string() + "': " + (ec ? ec.message() : "it is not a folder");
    return false;
}

bool MoveSaveAside(const std::string& path, std::string& movedTo, std::string& error) {
    for (int n = 1; n < 1000000; ++n) {
        const std::string base = path + ".corrupt-" + std::to_string(n);
        if (!NameIsFree(base)) continue;
        const int failure = MoveNoReplace(path, base);
        if (failure == EEXIST) continue;
        if (failure != 0) {
            error = "cannot rename '" + path + "' to '" + base + "': " + std::strerror(failure);
            return false;
        }
        // Set before the companions move, so a false result after this point still tells where the
        // main file went.
        movedTo = base;
        // SQLite finds a log by the database's name plus the suffix, so each must land on the same
        // base.
        for (const char* suffix : kCompanions) {
            if (!Exists(path + suffix)) continue;
            const int companionFailure = MoveNoReplace(path + suffix, base + suffix);
            if (companionFailure != 0) {
                error = "moved '" + path + "' to '" + base + "' but cannot move its '" + suffix +
                        "' file: " + std::strerror(companionFailure);
                return false;
            }
        }
        return true;
    }
    error = "no free name left for '" + path + ".corrupt-<N>'";
    return false;
}

}  // namespace netful
