#pragma once
// Helpers for Component::CheckDesign: each returns what is wrong with a design value and what to
// do instead, starting "field <name>: ", or "" when it holds. CheckDesign runs once the whole
// scene is loaded and every reference points where the file says, before any start-up call.
//
//   std::string PlayerCollision::CheckDesign() const {
//       DesignProblems p;
//       p.Add(NeedInScene<GameManager>(*this, "GameManager", "boarding reads the game state"));
//       return p.Text();
//   }
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace netful {

// Collects problems; the loader reports each line as one error.
class DesignProblems {
public:
    void Add(const std::string& problem) {
        if (problem.empty()) return;
        if (!text_.empty()) text_ += '\n';
        text_ += problem;
    }
    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }

private:
    std::string text_;
};

// "a", "a and b", "a, b and c".
inline std::string JoinWords(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
        out += words[i];
    }
    return out;
}

// The top of obj's tree: a top object of the scene, or a template.
inline const SceneObject& TreeRoot(const SceneObject& obj) {
    const SceneObject* root = &obj;
    while (root->Parent()) root = root->Parent();
    return *root;
}

// True for a template and everything inside one: cloned from, never part of the running scene.
inline bool InTemplate(const SceneObject& obj) {
    const std::vector<SceneObject*>& roots = obj.GetScene().Roots();
    return std::find(roots.begin(), roots.end(), &TreeRoot(obj)) == roots.end();
}

// The first live T on an object of the scene (templates left out; with `shownOnly`, hidden
// objects too), looked for without recursion.
template <class T>
T* FindInScene(const Scene& scene, bool shownOnly = false) {
    std::vector<SceneObject*> open(scene.Roots().rbegin(), scene.Roots().rend());
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        if (!o->Alive() || (shownOnly && !o->ActiveSelf())) continue;
        if (T* t = o->GetComponent<T>()) return t;
        open.insert(open.end(), o->Children().rbegin(), o->Children().rend());
    }
    return nullptr;
}

// The first object of the scene (hidden ones too, templates left out) with this tag, or null.
inline const SceneObject* FindTaggedInScene(const Scene& scene, std::string_view tag) {
    std::vector<SceneObject*> open(scene.Roots().rbegin(), scene.Roots().rend());
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        if (!o->Alive()) continue;
        if (o->tag == tag) return o;
        open.insert(open.end(), o->Children().rbegin(), o->Children().rend());
    }
    return nullptr;
}

// A reference of `self` to an object of the scene: set, and not a template (unless self sits in
// that same template, whose clones re-point it). `use` says what it is for ("boarding moves the
// player to it").
inline std::string NeedObject(const Component& self, const char* field, const Handle<SceneObject>& h,
                              const std::string& use) {
    if (!h)
        return std::string("field ") + field + ": is empty; " + use + ": point it at an object of the scene";
    if (InTemplate(*h) && &TreeRoot(*h) != &TreeRoot(self.Object()))
        return std::string("field ") + field + ": " + h->Path() +
               " is a template, not an object of the scene; " + use + ": point it at an object of the scene";
    return "";
}

// A reference to a component on an object of the scene.
template <class T>
std::string NeedComponent(const Component& self, const char* field, const Handle<T>& h,
                          const std::string& use) {
    if (!h)
        return std::string("field ") + field + ": is empty; " + use + ": point it at an object of the scene";
    return NeedObject(self, field, h->Object().Self(), use);
}

// A list of at least `atLeast` objects of the scene, none of them empty.
inline std::string NeedObjects(const Component& self, const char* field,
                               const std::vector<Handle<SceneObject>>& list, size_t atLeast,
                               const std::string& use) {
    if (list.size() < atLeast)
        return std::string("field ") + field + ": holds " + std::to_string(list.size()) + " objects; " + use +
               ": give it at least " + std::to_string(atLeast);
    for (size_t i = 0; i < list.size(); ++i) {
        std::string e = NeedObject(self, field, list[i], use);
        if (!e.empty())
            return std::string("field ") + field + ": element " + std::to_string(i) + e.substr(e.find(':'));
    }
    return "";
}

// A T on a shown object of the scene of `self`, for a behaviour that reaches it as the scene's
// manager: a manager on a hidden object does not start, so it is not there to be reached.
template <class T>
std::string NeedInScene(const Component& self, const char* typeName, const std::string& use) {
    if (FindInScene<T>(self.GetScene(), true)) return "";
    if (const T* hidden = FindInScene<T>(self.GetScene()))
        return std::string("the scene's ") + typeName + " is on " + hidden->Object().Path() +
               ", which is hidden, so it does not start with the scene; " + use + ": show that object";
    return std::string("the scene has no ") + typeName + "; " + use + ": add one to an object of the scene";
}

}  // namespace netful
