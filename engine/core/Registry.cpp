/*
 * Keeps types, blocks and scene checks, where the first registration of a name wins and later ones
 * are dropped. Type entries sit in one list in registration order, and the name and type maps hold
 * indexes into it.
 */
#include "platform/Registry.h"

namespace netful {

TypeRegistry& TypeRegistry::Global() {
    // Built on the first call, so it is ready even for registration during static initialization.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::AddEntry(Entry e) {
    // Registering the same type again (several scenes in one process) is harmless.
    if (byName_.count(e.name)) return;
    // The size before the push is the index the entry will get; the name is read before the move
    // takes it.
    byName_[e.name] = entries_.size();
    byType_.emplace(e.type, entries_.size());
    entries_.push_back(std::move(e));
}

void TypeRegistry::AddBlock(Block b) {
    for (auto& known : blocks_)
        if (known.name == b.name) return;
    blocks_.push_back(std::move(b));
}

const TypeRegistry::Block* TypeRegistry::BlockByName(std::string_view name) const {
    for (auto& b : blocks_)
        if (b.name == name) return &b;
    return nullptr;
}

void TypeRegistry::AddSceneCheck(SceneCheck c) {
    for (auto& known : sceneChecks_)
        if (known.name == c.name) return;
    sceneChecks_.push_back(std::move(c));
}

const TypeRegistry::Entry* TypeRegistry::ByName(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

const TypeRegistry::Entry* TypeRegistry::ByType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.name);
    return out;
}

}  // namespace netful
