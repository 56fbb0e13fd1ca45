#pragma once
// What a scene keeps between clones, so a clone allocates only what the copy itself holds. Both the
// cloning and the scene's destructor need it whole.
#include <utility>
#include <vector>

#include "platform/Fields.h"
#include "platform/Scene.h"

namespace netful {

// Collects a component's design fields in Reflect order.
class ReflectedFields : public Fields {
public:
    std::vector<std::pair<const char*, FieldPtr>> fields;
    void Field(const char* name, FieldPtr ptr) override { fields.emplace_back(name, std::move(ptr)); }
};

struct Scene::CloneScratch {
    ReflectedFields from, to;
    CloneMap map;
};

}  // namespace netful
