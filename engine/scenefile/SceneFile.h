#pragma once
// Scene files: the designed scene as JSON data.
//
//   {"physics": {"layers": ["Default", "Fish"], "ignore": [["Fish", "Fish"]]},
//    "templates": [<object>, ...],
//    "objects": [<object>, ...]}
//
//   <object> = {"name": "Player", "tag": "Player", "active": true,
//               "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z] or s,
//               "components": [{"type": "PlayerMovement", "enabled": true,
//                               "fields": {"_moveSpeed": 5, "joystick": "/UI/Joystick"}}],
//               "children": [<object>, ...]}
//
// Transforms are local to the parent; rotations are Euler degrees. A reference field holds
// "/A/B/C" (a path from the scene's top; a first name that is no top object names a template),
// a bare template name, or null. Comments (// and /* */) are allowed.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace netful {

class Scene;
class Component;

struct PhysicsLayers {
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> ignored;  // pairs that never meet
};

// What the loader asks of engine services it does not know itself.
struct SceneFileHooks {
    // Takes the declared layers; returns what is wrong with them, or "" when accepted.
    std::function<std::string(const PhysicsLayers&)> setLayers;
    // Checks a component once every field and reference is set; returns "field x: ..." or "".
    std::function<std::string(const Component&)> checkComponent;
};

struct SceneLoadResult {
    std::vector<std::string> errors;  // each a full sentence naming file, object and field

    bool Ok() const { return errors.empty(); }
    // The errors, one per line.
    std::string Message() const;
};

// Loads templates and objects into the scene, sets fields, resolves references, then runs the
// start-up calls. On failure no start-up call has run and the scene holds a partial load: discard
// it. Messages name the file by its file name.
SceneLoadResult LoadSceneFile(Scene& scene, const std::string& path, const SceneFileHooks& hooks = {});
// The same from text; `fileName` stands for the file in messages.
SceneLoadResult LoadSceneText(Scene& scene, std::string_view text, const std::string& fileName,
                              const SceneFileHooks& hooks = {});

}  // namespace netful
