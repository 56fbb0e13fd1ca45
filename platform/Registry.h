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
    const Entry* ByName(std::string_view name) const;
    const Entry* ByType(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    void AddEntry(Entry e);
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> byName_;
    std::unordered_map<std::type_index, size_t> byType_;
};

}  // namespace netful
