#pragma once
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Fields.h"

namespace netful {

class Scene;

// A reference field waiting for every object of the file to exist.
struct PendingReference {
    std::string where;  // "/Shop/Tank3: component TankStats: field tankFish"
    FieldPtr field;
    nlohmann::json value;  // a text, null, or a list of those
};

// Sets a plain field from its JSON value; a reference field is checked for shape and queued in
// `pending`. Returns "" or what was expected ("expected a whole number, got \"three\"").
std::string ReadField(FieldPtr& field, const nlohmann::json& value, const std::string& where,
                      std::vector<PendingReference>& pending);

// Points a queued reference at its object or component. Returns "" or what is wrong.
std::string ResolvePending(const Scene& scene, const PendingReference& ref);

// Reads a list of exactly `n` numbers that fit a float. Returns "" or "expected <shape>, got ..."
// (or which element is out of range).
std::string ReadFloats(const nlohmann::json& value, size_t n, float* out, const char* shape);

// The class name a component type is registered under, else its C++ name.
std::string ComponentTypeName(const std::type_info& type);

}  // namespace netful
