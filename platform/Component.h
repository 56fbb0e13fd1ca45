#pragma once
#include <string>

#include "platform/Fields.h"
#include "platform/Handle.h"

namespace netful {

class SceneObject;
class Scene;

// Anything attached to a scene object: colliders, renderers, behaviours.
class Component : public Living {
public:
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    Scene& GetScene() const;

    // Disabled components get no calls; a disabled collider takes part in no overlaps.
    bool enabled = true;

    // Lists the design fields a scene file may set (see Fields.h). Also used to copy a component
    // into a clone, so every field that a template sets must be listed here.
    virtual void Reflect(Fields&) {}

    // Checked once a scene file is loaded: a message naming the field and what to do, or empty
    // when the design values keep to the limits the component relies on.
    virtual std::string CheckDesign() const { return {}; }

    // The published manager of class T in this component's scene, or null (see Scene::Publish).
    template <class T>
    T* Instance() const;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
};

}  // namespace netful
