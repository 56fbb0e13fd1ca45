/*
 * Builds a scene's objects and components from parsed JSON, collecting mistakes as messages
 * instead of stopping at the first. Load works in stages: physics layers and registered blocks,
 * templates, objects, queued references, checks, and last the start-up calls. ReadList and
 * ReadObject call each other to go down the tree of children. On the way, pending_ collects
 * references that must wait until the objects exist, and made_ collects the components to check
 * later. Errors go through Fail into result_, and the checks and start-up calls run only while
 * that list is empty.
 */
#include "engine/scenefile/SceneFileLoader.h"

#include <algorithm>
#include <set>

#include "engine/scenefile/JsonText.h"
#include "engine/scenefile/Names.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace netful {

using nlohmann::json;

namespace {

constexpr size_t kMaxErrors = 20;  // past this, later errors are mostly echoes of earlier ones
// With more registered classes than this, an unknown class message leaves out the full list and
// offers only a near miss.
constexpr size_t kListAllClasses = 12;
constexpr int kMaxDepth = 100;  // levels of children; deeper is a generated file gone wrong

// Collects a component's design fields in the order Reflect lists them.
class FieldList : public Fields {
public:
    std::vector<std::pair<std::string, FieldPtr>> fields;
    void Field(const char* name, FieldPtr ptr) override { fields.emplace_back(name, std::move(ptr)); }
};

// Reports keys of `o` that are not in `allowed`; returns false if there were any.
bool OnlyKeys(SceneFileLoader& loader, const json& o, const std::vector<std::string>& allowed,
              const std::string& where) {
    // The scan does not stop at the first unknown key, so one load reports them all. Callers here
    // ignore the return value and read on; the recorded error is enough to fail the load.
    bool ok = true;
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (auto& a : allowed) known = known || a == it.key();
        if (!known) {
            loader.Fail(where, "unknown key '" + it.key() + "'" + NearMiss(it.key(), allowed) +
                                   "; expected " + JoinNames(allowed));
            ok = false;
        }
    }
    return ok;
}

}  // namespace

SceneFileLoader::SceneFileLoader(Scene& scene, std::string fileName, const SceneFileHooks& hooks)
    : scene_(scene), fileName_(std::move(fileName)), hooks_(hooks) {}

void SceneFileLoader::Fail(const std::string& where, const std::string& what) {
    // Twenty messages are kept, the twenty-first says that more follow, and with 21 in the list
    // this line drops the rest.
    if (result_.errors.size() > kMaxErrors) return;
    if (result_.errors.size() == kMaxErrors) {
        result_.errors.push_back("scene '" + fileName_ + "': more errors follow; fix these first");
        return;
    }
    result_.errors.push_back("scene '" + fileName_ + "': " + (where.empty() ? "" : where + ": ") + what);
}

SceneLoadResult SceneFileLoader::Load(const json& root) {
    if (!root.is_object()) {
        Fail("", "expected an object {\"templates\": [...], \"objects\": [...]} at the top, got " +
                     Describe(root));
        return result_;
    }
    std::vector<std::string> top = {"physics", "templates", "objects"};
    // Registered block names become legal top-level keys; without this, OnlyKeys would reject
    // them.
    for (const auto& b : TypeRegistry::Global().Blocks()) top.push_back(b.name);
    OnlyKeys(*this, root, top, "top");
    // Layers are handed over before the component checks further down, which may need to know
    // which layers exist.
    if (auto it = root.find("physics"); it != root.end()) ReadPhysics(*it);
    for (const auto& b : TypeRegistry::Global().Blocks())
        if (auto it = root.find(b.name); it != root.end()) {
            // A block goes to its check as JSON text, and the scene stores that text only if the
            // check returns an empty message.
            std::string text = it->dump();
            if (std::string e = b.check(text); !e.empty())
                Fail("", e);
            else
                scene_.SetBlock(b.name, std::move(text));
        }
    if (auto it = root.find("templates"); it != root.end()) ReadList(*it, "templates", nullptr, true);
    if (auto it = root.find("objects"); it != root.end()) ReadList(*it, "objects", nullptr, false);

    // Resolved after both lists are read, so a field can name an object that comes later in the
    // file, and two objects can name each other. This runs even after earlier errors, so bad
    // references are reported along with them.
    for (auto& ref : pending_)
        if (std::string e = ResolvePending(scene_, ref); !e.empty()) Fail(ref.where, e);
    // Checked only once every reference is in place; a check may find several problems, a line each.
    if (hooks_.checkComponent && result_.Ok())
        for (auto& m : made_) {
            // The list of errors was tested once, before the loop, so a component that fails does
            // not keep the others from being checked.
            std::string e = hooks_.checkComponent(*m.component);
            // Splits the text into one error per line. For "a\nb" the first pass takes "a" and
            // moves start to 2; the second finds no newline, so min gives the length 3, takes "b",
            // and start 4 ends the loop. An empty text, meaning no problem, never enters it.
            for (size_t start = 0; start < e.size();) {
                size_t end = std::min(e.find('\n', start), e.size());
                Fail(m.where, e.substr(start, end - start));
                start = end + 1;
            }
        }

    // Tests the errors again, so checks of the whole scene see only components that passed their
    // own. A load without a checkComponent hook skips this stage too.
    if (hooks_.checkComponent && result_.Ok())
        for (const auto& c : TypeRegistry::Global().SceneChecks()) {
            std::string e = c.check(scene_);
            for (size_t start = 0; start < e.size();) {
                size_t end = std::min(e.find('\n', start), e.size());
                Fail("", e.substr(start, end - start));
                start = end + 1;
            }
        }

    // Start-up calls come last, so game code does not wake to a field or reference that failed to
    // load. After an error the objects made so far stay in the scene, and dropping them is up to
    // the caller.
    if (result_.Ok()) scene_.AwakePending();
    return result_;
}

void SceneFileLoader::ReadPhysics(const json& physics) {
    if (!physics.is_object()) {
        Fail("physics", "expected {\"layers\": [...], \"ignore\": [[a, b], ...]}, got " + Describe(physics));
        return;
    }
    OnlyKeys(*this, physics, {"layers", "ignore"}, "physics");
    PhysicsLayers layers;
    // Cleared by a bad element while reading goes on, so that further mistakes are reported but a
    // faulty set of layers never reaches setLayers.
    bool ok = true;
    if (auto it = physics.find("layers"); it != physics.end()) {
        if (!it->is_array()) {
            Fail("physics: layers", "expected a list of layer names, got " + Describe(*it));
            // Stops here because, without a list of layers, every name under "ignore" would be
            // reported as undeclared as well.
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& n = (*it)[i];
            std::string where = "physics: layers: element " + std::to_string(i);
            if (!n.is_string() || n.get<std::string>().empty()) {
                Fail(where, "expected a layer name, got " + Describe(n));
                ok = false;
                continue;
            }
            std::string name = n.get<std::string>();
            for (auto& seen : layers.names)
                if (seen == name) {
                    Fail(where, "layer '" + name + "' is declared twice");
                    ok = false;
                }
            layers.names.push_back(name);
        }
    }
    if (auto it = physics.find("ignore"); it != physics.end()) {
        if (!it->is_array()) {
            Fail("physics: ignore", "expected a list of layer pairs [[a, b], ...], got " + Describe(*it));
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            std::string where = "physics: ignore: element " + std::to_string(i);
            // The size is tested before p[0] and p[1] are read, so a short list is reported rather
            // than read past its end.
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                Fail(where, "expected a pair of layer names [\"a\", \"b\"], got " + Describe(p));
                ok = false;
                continue;
            }
            std::string a = p[0].get<std::string>(), b = p[1].get<std::string>();
            // Both names are looked up, so a pair with two unknown names gives two errors. A pair
            // may name the same layer twice, as in ["Fish", "Fish"].
            for (auto& name : {a, b}) {
                bool declared = false;
                for (auto& l : layers.names) declared = declared || l == name;
                if (!declared) {
                    Fail(where, "'" + name + "' is not a declared layer" + NearMiss(name, layers.names) +
                                    "; declared: " + JoinNames(layers.names));
                    ok = false;
                }
            }
            layers.ignored.emplace_back(a, b);
        }
    }
    // Without a setLayers hook the block is still checked for mistakes, but its layers go nowhere.
    // An empty physics object passes two empty lists to the hook.
    if (!ok || !hooks_.setLayers) return;
    if (std::string e = hooks_.setLayers(layers); !e.empty()) Fail("physics", e);
}

void SceneFileLoader::ReadList(const json& list, const std::string& where, SceneObject* parent,
                               bool templates) {
    // Counts the parent and its ancestors: 0 for a top list, 1 for the children of a top object.
    // An object on level 100 is still made, but a "children" list of its own is refused. This also
    // bounds the recursion between ReadList and ReadObject.
    int depth = 0;
    for (SceneObject* o = parent; o; o = o->Parent()) ++depth;
    if (depth >= kMaxDepth) {
        Fail(where, "objects nest more than " + std::to_string(kMaxDepth) + " levels deep");
        return;
    }
    if (!list.is_array()) {
        Fail(where, "expected a list of objects [{\"name\": ...}, ...], got " + Describe(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i)
        ReadObject(list[i], where + ": element " + std::to_string(i), parent, templates);
}

void SceneFileLoader::ReadObject(const json& o, const std::string& where, SceneObject* parent,
                                 bool isTemplate) {
    if (!o.is_object()) {
        Fail(where, "expected an object {\"name\": ...}, got " + Describe(o));
        return;
    }
    auto name = o.find("name");
    // Without a usable name there is no path to report under, so the object is skipped with its
    // components and children, and the message gives its position in the list instead.
    if (name == o.end() || !name->is_string() || name->get<std::string>().empty()) {
        Fail(where, name == o.end() ? "missing \"name\"" : "expected a name, got " + Describe(*name));
        return;
    }
    std::string n = name->get<std::string>();
    // From here on messages use the path, such as "/Shop/Tank3", rather than a position in the
    // list.
    std::string path = (parent ? parent->Path() : std::string()) + "/" + n;
    if (n.find('/') != std::string::npos) {
        Fail(path, "a name cannot hold '/' since paths use it between names");
        return;
    }
    OnlyKeys(*this, o, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"},
             path);

    // Templates are found by name alone: a second one of a name would never be the one cloned.
    if (isTemplate && !parent && scene_.FindTemplate(n)) {
        Fail(path, "a second template named '" + n + "'; templates are found by name: rename one of them");
        return;
    }
    // Only the root of a template is made by CreateTemplate. Its descendants have a parent, so
    // they are made by CreateObject beneath it, like the children of any object.
    SceneObject* obj = (isTemplate && !parent) ? scene_.CreateTemplate(n) : scene_.CreateObject(n, parent);
    // From here a bad value is reported without leaving the method, so the remaining keys of the
    // object and its children are still read.
    if (auto it = o.find("tag"); it != o.end()) {
        if (it->is_string())
            obj->tag = it->get<std::string>();
        else
            Fail(path + ": tag", "expected a text in double quotes, got " + Describe(*it));
    }
    if (auto it = o.find("active"); it != o.end()) {
        if (it->is_boolean())
            obj->SetActive(it->get<bool>());
        else
            Fail(path + ": active", "expected true or false, got " + Describe(*it));
    }
    ReadTransform(o, obj, path);

    if (auto it = o.find("components"); it != o.end()) {
        if (!it->is_array()) {
            Fail(path + ": components", "expected a list [{\"type\": ...}, ...], got " + Describe(*it));
        } else {
            for (size_t i = 0; i < it->size(); ++i)
                ReadComponent((*it)[i], obj, path + ": component " + std::to_string(i));
        }
    }
    // Passing isTemplate on does not make templates of the children, since the tests above also
    // require that there is no parent.
    if (auto it = o.find("children"); it != o.end()) ReadList(*it, path + ": children", obj, isTemplate);
}

void SceneFileLoader::ReadTransform(const json& o, SceneObject* obj, const std::string& path) {
    // One buffer serves all three keys. It is used only after ReadFloats reports success, so
    // values left by an earlier key or a failed read do not get into the transform.
    float v[3];
    if (auto it = o.find("position"); it != o.end()) {
        if (std::string e = ReadFloats(*it, 3, v, "[x, y, z]"); e.empty())
            obj->SetLocalPosition({v[0], v[1], v[2]});
        else
            Fail(path + ": position", e);
    }
    if (auto it = o.find("rotation"); it != o.end()) {
        if (std::string e = ReadFloats(*it, 3, v, "Euler degrees [pitch, yaw, roll]"); e.empty())
            obj->SetLocalEulerAngles({v[0], v[1], v[2]});
        else
            Fail(path + ": rotation", e);
    }
    if (auto it = o.find("scale"); it != o.end()) {
        if (it->is_number()) {
            // A single number stands for all three axes: 2 is read as [2, 2, 2]. A failure gets
            // its own message here, since the text from ReadFloats would speak of a list the scene
            // file does not contain.
            json list = json::array({*it, *it, *it});
            if (std::string e = ReadFloats(list, 3, v, "[x, y, z] or one number"); e.empty())
                obj->SetLocalScale({v[0], v[1], v[2]});
            else
                Fail(path + ": scale", Describe(*it) + " is out of range for a number (-3.4e38 to 3.4e38)");
        } else if (std::string e = ReadFloats(*it, 3, v, "[x, y, z] or one number"); e.empty()) {
            obj->SetLocalScale({v[0], v[1], v[2]});
        } else {
            Fail(path + ": scale", e);
        }
    }
}

void SceneFileLoader::ReadComponent(const json& c, SceneObject* obj, const std::string& where) {
    if (!c.is_object()) {
        Fail(where, "expected {\"type\": \"ClassName\", \"fields\": {...}}, got " + Describe(c));
        return;
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) {
        Fail(where, type == c.end() ? "missing \"type\"" : "expected a class name, got " + Describe(*type));
        return;
    }
    std::string className = type->get<std::string>();
    // The class name is looked up before anything is created, so an unknown class adds no
    // component and its fields are not read.
    const TypeRegistry::Entry* entry = TypeRegistry::Global().ByName(className);
    if (!entry) {
        std::vector<std::string> known = TypeRegistry::Global().Names();
        std::string list =
            known.size() <= kListAllClasses
                ? "; known classes: " + (known.empty() ? std::string("none") : JoinNames(known))
                : "";
        Fail(where, "unknown component class '" + className + "'" + NearMiss(className, known) + list);
        return;
    }
    // Replaces the position in `where` by the class: "/Shop/Tank3: component 0" becomes
    // "/Shop/Tank3: component TankStats".
    std::string at = obj->Path() + ": component " + className;
    OnlyKeys(*this, c, {"type", "enabled", "fields"}, at);
    std::unique_ptr<Component> made = entry->create();
    // The reference is taken before the pointer is moved into the object. The component itself
    // does not move in memory, so this reference and the pointer in made_ stay good for as long as
    // the object keeps it.
    Component& component = *made;
    obj->Attach(std::move(made));
    made_.push_back(Made{&component, at});
    if (auto it = c.find("enabled"); it != c.end()) {
        if (it->is_boolean())
            component.enabled = it->get<bool>();
        else
            Fail(at + ": enabled", "expected true or false, got " + Describe(*it));
    }
    if (auto it = c.find("fields"); it != c.end()) ReadFields(*it, component, className, at);
}

void SceneFileLoader::ReadFields(const json& fields, Component& component, const std::string& className,
                                 const std::string& where) {
    if (!fields.is_object()) {
        Fail(where + ": fields", "expected {\"fieldName\": value, ...}, got " + Describe(fields));
        return;
    }
    // Reflect fills the list with a handle to each design field, through which ReadField writes
    // into the component itself.
    FieldList list;
    component.Reflect(list);
    std::vector<std::string> names;
    for (auto& f : list.fields) names.push_back(f.first);
    // Goes through the keys in the file, not the fields of the class: a field the file leaves out
    // keeps the value it had when the component was created.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        std::string at = where + ": field " + it.key();
        // The search runs to the end of the list, so if Reflect listed a name twice, the last one
        // would be set.
        FieldPtr* field = nullptr;
        for (auto& f : list.fields)
            if (f.first == it.key()) field = &f.second;
        if (!field) {
            std::string has = names.empty() ? className + " has no design fields"
                                            : className + "'s fields are " + JoinNames(names);
            Fail(where, "unknown field '" + it.key() + "'" + NearMiss(it.key(), names) + "; " + has);
            continue;
        }
        // For a reference field an empty result means only that its shape is right: it waits in
        // pending_ until Load resolves it. An error in one field does not keep the next from being
        // read.
        if (std::string e = ReadField(*field, it.value(), at, pending_); !e.empty()) Fail(at, e);
    }
}

}  // namespace netful
