#pragma once
#include <string>
#include <string_view>

namespace netful {

class Scene;
class SceneObject;

// Resolves a reference written in a scene file: "/A/B/C" walks from the scene's top objects (or,
// when no top object is called A, from the template A); "Name" and "Name/Child" start at a
// template. Returns nullptr with `error` saying what is missing or ambiguous.
SceneObject* ResolveReference(const Scene& scene, std::string_view text, std::string& error);

}  // namespace netful
