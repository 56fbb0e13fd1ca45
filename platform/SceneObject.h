#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace netful {

class Scene;

// A node of the scene graph. Its transform is stored local to its parent; world values are
// computed through the parent chain. Created and destroyed only through its Scene.
class SceneObject : public Living {
public:
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";

    Scene& GetScene() const { return *scene_; }
    Handle<SceneObject> Self() { return Handle<SceneObject>(this); }

    // Shown or hidden. Hidden objects and everything under them get no calls and their
    // colliders are off.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const { return shown_; }
    void SetActive(bool active);
    // True once Destroy has been asked for (the object stays readable until the end of the frame).
    bool Destroying() const { return destroying_; }

    // Transform, local to the parent.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (logPlacement_ && p != localPosition_) LogPlaced();
        localPosition_ = p;
        MarkMoved();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        if (logPlacement_ > 1) LogPlaced();
        basisDirty_ = true;
        MarkMoved();
    }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(Vec3 e) {
        localRotation_ = QuatFromEuler(e);
        if (logPlacement_ > 1) LogPlaced();
        basisDirty_ = true;
        MarkMoved();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        basisDirty_ = true;
        MarkMoved();
    }

    // Transform in world space, cached and refreshed when this object or a parent has moved.
    Vec3 Position() const { return Vec3(World()[3]); }
    void SetPosition(Vec3 p);
    Quat Rotation() const {
        Refresh();
        return worldRotation_;
    }
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(QuatFromEuler(e)); }
    // Product of the scales up the chain (exact while no parent is rotated and scaled unevenly).
    Vec3 LossyScale() const {
        Refresh();
        return worldScale_;
    }
    Mat4 LocalToWorld() const { return World(); }
    const Mat4& World() const {
        Refresh();
        return world_;
    }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 ForwardAxis() const { return Rotation() * Forward(); }
    // Turns the forward axis toward a world point, keeping `up` as up.
    void LookAt(Vec3 worldPoint, Vec3 up = Up());

    // Hierarchy. SetParent keeps the world placement unless keepWorld is false, in which case the
    // local values stay and the world placement follows the new parent.
    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int index) const;
    const std::vector<SceneObject*>& Children() const { return children_; }
    // A path of child names separated by '/', relative to this object ("Model/Hand").
    SceneObject* Find(std::string_view path) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;
    // "/Root/Child" from the scene's top.
    std::string Path() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        static ComponentKind& kind = ComponentKind::Of(typeid(T));
        const Component& made = *c;
        if (typeid(made) == typeid(T)) c->SetKind(kind);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && c->Alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && c->Alive()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const {
        if (!includeHidden && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Its live components of the classes some system watches (Scene::Watch).
    uint32_t WatchedCount() const { return watched_; }
    void Attach(std::unique_ptr<Component> c);

    // From now on, setting this object's own position to another one (with rotationToo, setting
    // its rotation too; a parent's move is not one) logs it for Scene::TakePlaced. For the
    // interface layout, which keeps rectangles in step with their transforms and lays out only
    // the ones that were set.
    void LogPlacement(bool rotationToo) {
        const uint8_t want = rotationToo ? 2 : 1;
        if (logPlacement_ < want) logPlacement_ = want;
    }

private:
    friend class Scene;
    friend class PhysicsWorld;
    explicit SceneObject(Scene& scene) : scene_(&scene) {}
    // SetLocalPosition for a mover that tells the watching systems itself (the physics, told of a
    // field's swimmer): the object is brought up to date at once and left out of the queue of
    // changes (its children are marked as by any move). False, with nothing done, for an object
    // already marked or queued: it is then moved the usual way.
    bool SetLocalPositionUnqueued(Vec3 p);
    void SetParentRaw(SceneObject* parent);
    // A moved object's children moved too. A clean object has clean parents, so the walk stops at
    // the first object already marked.
    void MarkMoved() {
        if (worldDirty_) return;
        MarkMovedSlow();
    }
    void MarkMovedSlow(bool queue = true);
    void LogPlaced();
    void Refresh() const {
        if (worldDirty_) RefreshSlow();
    }
    void RefreshSlow() const;
    // Brings shown_ up to date here and below, after a change of active_, parent or template.
    void RefreshShown();

    Scene* scene_;
    uint32_t listedAt_ = 0;  // its place in the scene's list of objects
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // Beside the local position: setting a world position reads both.
    SceneObject* parent_ = nullptr;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable bool worldDirty_ = true;
    // Its own rotation or scale, its parent or a parent's placement changed since the last
    // refresh; while not, a refresh has only its position to bring up to date.
    mutable bool basisDirty_ = true;
    // Every child has worldDirty_ and basisDirty_ set, so a move has nothing to mark below: a
    // swimming fish's step reads none of its children. Cleared when a child is refreshed or comes.
    bool childrenStale_ = false;
    bool active_ = true;
    bool shown_ = true;  // active here and up the chain, and not part of a template
    bool destroying_ = false;
    bool isTemplate_ = false;
    uint8_t logPlacement_ = 0;   // see LogPlacement: 1 position, 2 position and rotation
    bool placedLogged_ = false;  // in the scene's placement log now
    // Queued for the systems that watch this object's components (see Scene::Watch).
    bool changeQueued_ = false;
    bool movedOnly_ = false;    // while queued: nothing but its placement changed
    uint32_t watched_ = 0;      // live watched components on this object
    uint32_t movedLogged_ = 0;  // the scene's move log round it was last logged in
};

// The first object in the subtree (the root included, depth first) with this tag, or nullptr.
inline SceneObject* TaggedBelow(SceneObject* root, std::string_view tag) {
    if (!root) return nullptr;
    if (root->tag == tag) return root;
    for (SceneObject* c : root->Children())
        if (SceneObject* found = TaggedBelow(c, tag)) return found;
    return nullptr;
}

template <class T>
T* Fields::FindOn(SceneObject* obj) {
    return obj->GetComponent<T>();
}

}  // namespace netful
