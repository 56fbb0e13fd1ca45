#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Fields.h"
#include "platform/Handle.h"
#include "platform/Watched.h"

namespace netful {

class SceneObject;
class Scene;
class Component;

// A component's dynamic class, learnt once per class: for each class a lookup asked about, whether
// this one is (derives from) it. Lookups compare a dense index instead of casting.
class ComponentKind {
public:
    static ComponentKind& Of(const std::type_info& type);
    const std::type_info& Type() const { return *type_; }
    // 1 yes, -1 no, 0 not learnt yet.
    int8_t Known(uint32_t index) const { return index < is_.size() ? is_[index] : int8_t(0); }
    void Learn(uint32_t index, bool yes);
    // The registry's entry for this class, once a clone has looked it up.
    const void* registryEntry = nullptr;
    // Behaviour step callbacks (Behaviour::kFrame...) some object of this class was found not to
    // override: every other object of it leaves those step lists unvisited, shown or not.
    uint8_t skips = 0;

private:
    explicit ComponentKind(const std::type_info& type) : type_(&type) {}
    const std::type_info* type_;
    std::vector<int8_t> is_;
};

// A small dense number per class that lookups ask about (a type id, not game state).
uint32_t NextComponentTypeIndex();
template <class T>
uint32_t ComponentTypeIndex() {
    static const uint32_t index = NextComponentTypeIndex();
    return index;
}

// Anything attached to a scene object: colliders, renderers, behaviours.
class Component : public Living {
public:
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    Scene& GetScene() const;

    // Disabled components get no calls; a disabled collider takes part in no overlaps. Watched, so
    // that the physics need not look at every collider every step to notice one switched.
    Watched<bool> enabled = true;

    // Lists the design fields a scene file may set (see Fields.h). Also used to copy a component
    // into a clone, so every field that a template sets must be listed here.
    virtual void Reflect(Fields&) {}
    // Lists the run-time values that are not designed but decide what happens next (counts,
    // flags, timers, lists in play), for the state dump only: never loaded or cloned, so a
    // component may list temporaries made from its state.
    virtual void ReflectState(Fields&) {}

    // Checked once a scene file is loaded and its references are in place: a message naming the
    // field and what to do (several, one per line), or empty when the design values keep to the
    // limits the component relies on. platform/DesignCheck.h has the helpers.
    virtual std::string CheckDesign() const { return {}; }

    // The published manager of class T in this component's scene, or null (see Scene::Publish).
    template <class T>
    T* Instance() const;

    // This component as a T, or null: a cast learnt once per class, then an index compare.
    template <class T>
    T* As() {
        if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) {
            const uint32_t index = ComponentTypeIndex<T>();
            int8_t k = Kind().Known(index);
            if (k == 0) {
                k = dynamic_cast<T*>(this) ? 1 : -1;
                Kind().Learn(index, k > 0);
            }
            return k > 0 ? static_cast<T*>(this) : nullptr;
        } else {
            return dynamic_cast<T*>(this);
        }
    }
    template <class T>
    const T* As() const {
        return const_cast<Component*>(this)->As<T>();
    }
    // Set by whoever knows the exact class, sparing the lookup.
    void SetKind(ComponentKind& kind) { kind_ = &kind; }
    ComponentKind& Kind() const {
        if (!kind_) kind_ = &ComponentKind::Of(typeid(*this));
        return *kind_;
    }

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    mutable ComponentKind* kind_ = nullptr;
    // Where the scene's lists of this component's classes hold it, so that its destroy blanks
    // its places at once: each the list's number plus one in the top byte (0: none) and the place
    // in it below. One in more lists than this, or too far down one, is found by a search.
    std::array<uint32_t, 3> listed_{};
    bool listedOver_ = false;
};

}  // namespace netful
