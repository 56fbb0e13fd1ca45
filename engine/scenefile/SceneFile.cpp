#include "engine/scenefile/SceneFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scenefile/JsonText.h"
#include "engine/scenefile/SceneFileLoader.h"

namespace netful {

std::string SceneLoadResult::Message() const {
    std::string out;
    for (auto& e : errors) {
        if (!out.empty()) out += "\n";
        out += e;
    }
    return out;
}

SceneLoadResult LoadSceneText(Scene& scene, std::string_view text, const std::string& fileName,
                              const SceneFileHooks& hooks) {
    nlohmann::json root;
    std::string error;
    if (!ParseJson(text, root, error)) {
        SceneLoadResult result;
        result.errors.push_back("scene '" + fileName + "': " + error);
        return result;
    }
    return SceneFileLoader(scene, fileName, hooks).Load(root);
}

SceneLoadResult LoadSceneFile(Scene& scene, const std::string& path, const SceneFileHooks& hooks) {
    auto failed = [&](const std::string& why) {
        SceneLoadResult result;
        result.errors.push_back("scene '" + path + "': " + why);
        return result;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return failed("it is a directory; give the scene file (.json) to load");
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(std::string("cannot open it: ") + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return failed(std::string("cannot read it: ") + std::strerror(errno));
    return LoadSceneText(scene, text.str(), std::filesystem::path(path).filename().string(), hooks);
}

}  // namespace netful
