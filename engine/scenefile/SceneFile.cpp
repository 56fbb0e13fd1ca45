/*
 * Reads a scene file up to a size limit, parses its text and hands the tree to a SceneFileLoader,
 * returning a single error before the scene is touched if reading or parsing fails.
 */
#include "engine/scenefile/SceneFile.h"

#include <filesystem>

#include "engine/core/BoundedFile.h"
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
    std::string text, error;
    if (!ReadBoundedFile(path, kMaxSceneFileBytes, text, error)) {
        // With position 0, rfind matches only at the start of the text, so this is a prefix test.
        if (error.rfind("it is a directory", 0) == 0)
            error = "it is a directory; give the scene file (.json) to load";
        return failed(error);
    }
    // Messages from here on use the last part of the path, shop.json for scenes/shop.json, while a
    // failed read names the whole path.
    return LoadSceneText(scene, text, std::filesystem::path(path).filename().string(), hooks);
}

}  // namespace netful
