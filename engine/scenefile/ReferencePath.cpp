/*
 * Turns a textual path into the scene object it names. The text is split at slashes, the first
 * name is looked up among the live top objects or the templates, and each further name among the
 * children of the object reached so far. A step that finds nothing, or several live objects of one
 * name, ends the walk with a null result and a message quoting the whole path. On success the
 * error text is left as it was.
 */
#include "engine/scenefile/ReferencePath.h"

#include <vector>

#include "platform/Scene.h"

namespace netful {

namespace {

// Keeps empty parts: "A//B" gives "A", "" and "B", and an empty path gives one empty part. The
// caller relies on this to reject doubled or trailing slashes and a lone "/". The parts are views
// into the path's own characters.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// The one object in `list` with this name; counts the matches so a duplicate is reported.
SceneObject* Pick(const std::vector<SceneObject*>& list, std::string_view name, int& matches) {
    SceneObject* found = nullptr;
    matches = 0;
    for (auto* o : list)
        if (o->Alive() && o->name == name) {
            if (!found) found = o;
            ++matches;
        }
    return found;
}

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
std::string Quoted(std::string_view s, std::string_view prefix = {}) {
    std::string q;
    q.reserve(s.size() + prefix.size() + 2);
    q += '\'';
    q.append(prefix);
    q.append(s);
    q += '\'';
    return q;
}

}  // namespace

SceneObject* ResolveReference(const Scene& scene, std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "an empty path names nothing; write null for no reference";
        return nullptr;
    }
    bool fromTop = text.front() == '/';
    std::vector<std::string_view> parts = Split(fromTop ? text.substr(1) : text);
    for (auto p : parts)
        if (p.empty()) {
            error = Quoted(text) + " has an empty name in it; write names between single slashes";
            return nullptr;
        }

    // Stays 0 for a path without a leading slash, so the duplicate test below applies to top
    // objects only.
    int matches = 0;
    SceneObject* at = fromTop ? Pick(scene.Roots(), parts[0], matches) : nullptr;
    if (matches > 1) {
        error = Quoted(text) + ": " + std::to_string(matches) + " top objects are called " +
                Quoted(parts[0]) + "; give them distinct names";
        return nullptr;
    }
    if (!at) {
        at = scene.FindTemplate(parts[0]);
        if (!at) {
            // Counted only to choose the message: if "Player" is no template but is a top object,
            // the hint is to write '/Player'.
            int roots = 0;
            Pick(scene.Roots(), parts[0], roots);
            if (fromTop)
                error = Quoted(text) + ": no top object or template is called " + Quoted(parts[0]);
            else if (roots > 0)
                error = Quoted(text) + ": no template is called " + Quoted(parts[0]) +
                        "; for the scene object write " + Quoted(text, "/");
            else
                error = Quoted(text) + ": no template is called " + Quoted(parts[0]);
            return nullptr;
        }
    }
    // The part resolved so far, so that a failure names the parent that was searched: /Shop/Tank3
    // when "/Shop/Tank3/Fish" has no Fish.
    std::string walked(1, '/');
    walked.append(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        SceneObject* next = Pick(at->Children(), parts[i], matches);
        if (!next) {
            error = Quoted(text) + ": " + walked + " has no child called " + Quoted(parts[i]);
            return nullptr;
        }
        if (matches > 1) {
            error = Quoted(text) + ": " + walked + " has " + std::to_string(matches) + " children called " +
                    Quoted(parts[i]) + "; give them distinct names";
            return nullptr;
        }
        at = next;
        walked += '/';
        walked.append(parts[i]);
    }
    return at;
}

}  // namespace netful
