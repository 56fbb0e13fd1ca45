#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scenefile/FieldValues.h"
#include "engine/scenefile/SceneFile.h"

namespace netful {

class Scene;
class SceneObject;
class Component;

// Builds a scene from a parsed scene file in two passes: first every object, component and plain
// field, then the references, once everything they may point at exists.
class SceneFileLoader {
public:
    SceneFileLoader(Scene& scene, std::string fileName, const SceneFileHooks& hooks);
    SceneLoadResult Load(const nlohmann::json& root);

    // Adds "scene '<file>': <where>: <what>" to the errors.
    void Fail(const std::string& where, const std::string& what);

private:
    struct Made {
        Component* component;
        std::string where;  // "/A/B: component X"
    };

    void ReadPhysics(const nlohmann::json& physics);
    void ReadList(const nlohmann::json& list, const std::string& where, SceneObject* parent, bool templates);
    void ReadObject(const nlohmann::json& o, const std::string& where, SceneObject* parent, bool isTemplate);
    void ReadTransform(const nlohmann::json& o, SceneObject* obj, const std::string& path);
    void ReadComponent(const nlohmann::json& c, SceneObject* obj, const std::string& where);
    void ReadFields(const nlohmann::json& fields, Component& component, const std::string& className,
                    const std::string& where);

    Scene& scene_;
    std::string fileName_;
    const SceneFileHooks& hooks_;
    SceneLoadResult result_;
    std::vector<PendingReference> pending_;
    std::vector<Made> made_;
};

}  // namespace netful
