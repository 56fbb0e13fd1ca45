/*
 * Walks the object trees of a scene, first its roots and then its templates, for zones with an
 * unknown tag. One string is handed down the whole walk and collects the complaints.
 */
#include "state/Tags.h"

#include <vector>

#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

namespace {

// Trigger and layer must both hold for the same collider; one such collider is enough.
bool IsZone(const SceneObject& o) {
    for (const Collider* c : o.GetComponents<Collider>())
        if (c->isTrigger.get() && c->layer.get() == tags::kZonesLayer) return true;
    return false;
}

bool IsZoneTag(const std::string& t) {
    for (std::string_view known : tags::kZoneTags)
        if (t == known) return true;
    return false;
}

void Check(const SceneObject& o, std::string& out) {
    // An untagged zone is read by a behaviour of its own (the boat station), not by its tag.
    bool untagged = o.tag.empty() || o.tag == tags::kUntagged;
    // The colliders are looked through last, only for objects whose tag is unknown.
    if (!untagged && !IsZoneTag(o.tag) && IsZone(o)) {
        std::string known;
        for (std::string_view k : tags::kZoneTags)
            known += std::string(known.empty() ? "" : ", ") + std::string(k);
        // The break goes before a line, so the result never ends in one.
        if (!out.empty()) out += '\n';
        out += o.Path() + ": tag '" + o.tag +
               "': no zone of the game has this tag, so walking in would do nothing; " + "give it one of " +
               known + ", or none";
    }
    for (const SceneObject* c : o.Children()) Check(*c, out);
}

}  // namespace

std::string CheckZoneTags(const Scene& scene) {
    std::string out;
    for (const SceneObject* root : scene.Roots()) Check(*root, out);
    for (const SceneObject* t : scene.Templates()) Check(*t, out);
    return out;
}

}  // namespace netful
