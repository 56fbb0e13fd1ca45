/*
 * Walks the scene's object tree for the behaviours that hold part of the game, and words the lines
 * that report problems in their fields. Disagree adds to a text its caller keeps, so many checks
 * can share one report, with newlines between lines and none at the end.
 */
#include "state/ScenePart.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

std::vector<ScenePart*> FindParts(const Scene& scene, bool atLoad) {
    std::vector<ScenePart*> parts;
    // A stack popped from the back, so roots and children go in reversed to come out in scene
    // order: roots A and B with A1 under A give A, A1, B.
    std::vector<SceneObject*> open(scene.Roots().rbegin(), scene.Roots().rend());
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        // Children are pushed only further down, so skipping an object skips all below it, shown
        // or not.
        if (!o->Alive() || (atLoad && !o->ActiveSelf())) continue;
        for (const auto& c : o->Components())
            if (auto* part = dynamic_cast<ScenePart*>(c.get()); part && c->Alive()) parts.push_back(part);
        open.insert(open.end(), o->Children().rbegin(), o->Children().rend());
    }
    return parts;
}

void Disagree(std::string& out, const Component& c, const char* type, const std::string& field,
              const std::string& held, const char* blockField, const std::string& given, bool agree) {
    if (agree) return;
    if (!out.empty()) out += '\n';
    out += c.Object().Path() + ": component " + type + ": field " + field + ": " + held +
           ", but the economy block gives " + blockField + " " + given +
           "; the two must agree: give the field the block's value";
}

std::string AsLinesOf(const Component& c, const char* type, const std::string& problems) {
    std::string out;
    for (size_t start = 0; start < problems.size();) {
        // The last line may have no newline: find then gives npos, which min cuts to the size.
        // "a\nb" is cut at 0 to 1, then 2 to 3, and start 4 ends the loop.
        size_t end = std::min(problems.find('\n', start), problems.size());
        if (!out.empty()) out += '\n';
        out += c.Object().Path() + ": component " + type + ": " + problems.substr(start, end - start);
        start = end + 1;
    }
    return out;
}

std::string NumberList(const std::vector<int>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + std::to_string(list[i]);
    return out + "]";
}

}  // namespace netful
