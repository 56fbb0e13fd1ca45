#pragma once
// Component types by class name, for scene files and for cloning. Each folder registers its
// types explicitly (Register...Types), so nothing depends on static initialisers surviving the link.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"

namespace netful {

class Scene;

class TypeRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<Component>()> create;
    };

    static TypeRegistry& Global();

    template <class T>
    void Add(std::string name) {
        AddEntry(Entry{std::move(name), std::type_index(typeid(T)),
                       [] { return std::unique_ptr<Component>(new T()); }});
    }
    // A block a scene file may hold beside its objects, by name, and what refuses its JSON text
    // ("" when it holds; else the reason, naming the field).
    struct Block {
        std::string name;
        std::function<std::string(const std::string& text)> check;
    };
    void AddBlock(Block b);
    const Block* BlockByName(std::string_view name) const;
    const std::vector<Block>& Blocks() const { return blocks_; }
    // A check of the whole scene once every component's check has passed: one line a problem,
    // each naming the object ("/Shop/Counter: tag 'x': ..."), or "".
    struct SceneCheck {
        std::string name;
        std::function<std::string(const Scene& scene)> check;
    };
    void AddSceneCheck(SceneCheck c);
    const std::vector<SceneCheck>& SceneChecks() const { return sceneChecks_; }

    const Entry* ByName(std::string_view name) const;
    const Entry* ByType(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    void AddEntry(Entry e);
    std::vector<Entry> entries_;
    std::vector<Block> blocks_;
    std::vector<SceneCheck> sceneChecks_;
    std::unordered_map<std::string, size_t> byName_;
    std::unordered_map<std::type_index, size_t> byType_;
};

}  // namespace netful
