/*
 * Tries a fixed order of folders around the running binary, then the build's own, and returns the
 * first that holds the island scene.
 */
#include "app/Assets.h"

#include <filesystem>
#include <vector>

namespace netful {

std::string FindAssets(std::string& looked) {
    namespace fs = std::filesystem;
    std::vector<fs::path> places;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        places.push_back(exe.parent_path() / "assets");
        // For /opt/g/bin/netful this gives /opt/g/assets.
        places.push_back(exe.parent_path().parent_path() / "assets");
        places.push_back(exe.parent_path().parent_path() / "share" / "netful" / "assets");
    }
#ifdef NETFUL_ASSET_DIR
    places.push_back(NETFUL_ASSET_DIR);
#endif
    looked.clear();
    for (auto& p : places) {
        // Passing `ec` makes a missing folder count as false instead of throwing.
        if (fs::is_regular_file(p / "scenes" / "island.json", ec)) return p.string();
        looked += (looked.empty() ? "" : ", ") + p.string();
    }
    return "";
}

}  // namespace netful
