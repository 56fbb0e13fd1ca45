#pragma once
// Design fields: each component lists the fields a scene file may set, once, in Reflect():
//
//   void FishMovement::Reflect(Fields& f) {
//       f("speedNormal", speedNormal);
//       f("speedFlee", speedFlee);
//   }
//
// The same list drives loading, cloning (copying field values into a clone) and re-pointing
// references inside a cloned template.
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Watched.h"

namespace netful {

class SceneObject;
class Component;

// A reference to a component of a given type, found on the object a path or template names.
struct ComponentRef {
    // Sets the handle to the component of the right type on obj (or empty); returns false if obj
    // has none.
    std::function<bool(SceneObject* obj)> assign;
    std::function<Component*()> get;
    // Points the handle at c if it is of the field's type; returns false otherwise.
    std::function<bool(Component* c)> set;
    const std::type_info* type;  // for messages and checks
};

struct ComponentRefList {
    std::function<void(size_t n)> resize;
    std::function<bool(size_t i, SceneObject* obj)> assign;
    std::function<Component*(size_t i)> get;
    std::function<bool(size_t i, Component* c)> set;
    std::function<size_t()> size;
    const std::type_info* type;  // for messages and checks
};

using FieldPtr = std::variant<bool*, int*, float*, std::string*, Vec2*, Vec3*, Color*, Handle<SceneObject>*,
                              ComponentRef, std::vector<int>*, std::vector<float>*, std::vector<std::string>*,
                              std::vector<Vec3>*, std::vector<Handle<SceneObject>>*, ComponentRefList>;

class Fields {
public:
    virtual ~Fields() = default;
    virtual void Field(const char* name, FieldPtr ptr) = 0;

    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            static_assert(sizeof(T) == sizeof(int), "enum fields are stored as int");
            Field(name, reinterpret_cast<int*>(&value));
        } else {
            Field(name, &value);
        }
    }

    // A watched value is listed as the plain value; whoever writes through the list changes it.
    template <class T, class E>
    void operator()(const char* name, Watched<T, E>& value) {
        (*this)(name, *value.Edit());
    }

    template <class T>
    requires std::is_base_of_v<Component, T>
    void operator()(const char* name, Handle<T>& h) {
        Field(name, ComponentRef{[&h](SceneObject* obj) -> bool {
                                     h = obj ? FindOn<T>(obj) : nullptr;
                                     return obj == nullptr || h.Get() != nullptr;
                                 },
                                 [&h]() -> Component* { return h.Get(); },
                                 [&h](Component* c) -> bool {
                                     T* t = dynamic_cast<T*>(c);
                                     h = t;
                                     return t != nullptr || c == nullptr;
                                 },
                                 &typeid(T)});
    }

    template <class T>
    requires std::is_base_of_v<Component, T>
    void operator()(const char* name, std::vector<Handle<T>>& v) {
        Field(name, ComponentRefList{[&v](size_t n) { v.resize(n); },
                                     [&v](size_t i, SceneObject* obj) -> bool {
                                         v[i] = obj ? FindOn<T>(obj) : nullptr;
                                         return obj == nullptr || v[i].Get() != nullptr;
                                     },
                                     [&v](size_t i) -> Component* { return v[i].Get(); },
                                     [&v](size_t i, Component* c) -> bool {
                                         T* t = dynamic_cast<T*>(c);
                                         v[i] = t;
                                         return t != nullptr || c == nullptr;
                                     },
                                     [&v]() { return v.size(); }, &typeid(T)});
    }

private:
    template <class T>
    static T* FindOn(SceneObject* obj);
};

}  // namespace netful
