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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SceneLoadResult result;
        std::error_code ec;
        std::string why = std::filesystem::is_directory(path, ec) ? "it is a folder" : std::strerror(errno);
        result.errors.push_back("scene '" + path + "': cannot open it: " + why);
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadSceneText(scene, text.str(), std::filesystem::path(path).filename().string(), hooks);
}

}  // namespace netful
