/*
 * Gives colliders their ids, lists the named fields of the collider and mover types, checks their
 * sizes, and passes a mover's motion to the scene's physics service. Each Reflect of a collider
 * shape goes through Collider::Reflect first, so a field added there reaches the three shapes. The
 * CheckDesign methods return an empty string when they find nothing wrong, otherwise a message
 * about the first problem only.
 */
#include <cstdio>
#include <string>

#include "platform/CharacterMover.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace netful {

namespace {
// Ids start at 1 and rise in order of construction, whatever the collider's kind. The counter has
// no lock, so colliders must not be constructed on two threads at once.
uint64_t NextColliderId() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Collider::Collider(Kind kind) : kind_(kind), id_(NextColliderId()) {}

void Collider::Reflect(Fields& f) {
    f("center", center);
    f("isTrigger", isTrigger);
    f("layer", layer);
}

void BoxCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("size", size);
}

void SphereCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("radius", radius);
}

void CapsuleCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("radius", radius);
    f("height", height);
    f("direction", direction);
}

// Does not go through Collider::Reflect: center and layer are listed here again, and there is no
// isTrigger.
void CharacterMover::Reflect(Fields& f) {
    f("center", center);
    f("radius", radius);
    f("height", height);
    f("layer", layer);
}

bool CharacterMover::Move(Vec3 displacement) {
    return GetScene().Service<Physics>().MoveCharacter(*this, displacement);
}

namespace {
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Sizes below zero are read without their sign, but a design should not rely on it.
std::string NotNegative(const char* field, float value) {
    if (value >= 0) return {};
    return std::string("field ") + field + ": " + Num(value) +
           " is negative; sizes are never negative, use " + Num(-value);
}
}  // namespace

std::string BoxCollider::CheckDesign() const {
    // Stops at the first negative axis: a size of (1, -2, -3) reports Y is -2 and suggests 2, and
    // Z shows up only once Y is mended.
    for (int i = 0; i < 3; ++i)
        if (size.get()[i] < 0)
            return std::string("field size: ") + "XYZ"[i] + " is " + Num(size.get()[i]) +
                   ", which is negative; sizes are never negative, use " + Num(-size.get()[i]);
    return {};
}

std::string SphereCollider::CheckDesign() const {
    return NotNegative("radius", radius);
}

std::string CapsuleCollider::CheckDesign() const {
    if (direction < 0 || direction > 2)
        return "field direction: " + std::to_string(direction) + " is not an axis; use 0 (X), 1 (Y) or 2 (Z)";
    // The radius is reported before the height, so with both negative the height is named only
    // after the radius is put right.
    if (std::string e = NotNegative("radius", radius); !e.empty()) return e;
    return NotNegative("height", height);
}

std::string CharacterMover::CheckDesign() const {
    if (std::string e = NotNegative("radius", radius); !e.empty()) return e;
    return NotNegative("height", height);
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<Body>("Body");
    registry.Add<CharacterMover>("CharacterMover");
}

}  // namespace netful
