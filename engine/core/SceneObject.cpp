/*
 * Keeps the object tree and what each node derives from its ancestors: whether it is shown and
 * where it stands in the world. Changes to shown_ are pushed down at once, while a move sets dirty
 * flags down the tree and RefreshSlow rebuilds a node's world values from its parent's.
 * childrenStale_ links the two: marking stops at a node whose children are already marked, and a
 * child that refreshes clears the flag. The Scene hears of changes through its logs, version
 * counters and change queue.
 */
#include "platform/SceneObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Scene.h"

namespace netful {

SceneObject::~SceneObject() = default;

void SceneObject::RefreshShown() {
    bool shown = active_ && !isTemplate_ && (!parent_ || parent_->shown_);
    if (shown == shown_) return;  // everything below already agrees
    shown_ = shown;
    for (auto* c : children_) c->RefreshShown();
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Counted even when a hidden parent keeps shown_ as it was.
    ++scene_->shownVersion_;
    RefreshShown();
    scene_->NoteSubtreeChanged(this);
    // Behaviours that have never run their start-up call get it when first shown.
    if (active && ActiveInHierarchy()) scene_->AwakeTree(this);
}

void SceneObject::MarkMovedSlow(bool queue) {
    worldDirty_ = true;
    if (scene_->logMoves_ && movedLogged_ != scene_->moveRound_) {
        movedLogged_ = scene_->moveRound_;
        scene_->movedLog_.emplace_back(this);
    }
    if (queue && watched_ && !changeQueued_) scene_->QueueChanged(this, true);
    // The children were marked and none has refreshed since, so they need no second visit.
    if (childrenStale_) return;
    for (auto* c : children_) {
        // A child's axes and scale depend on the parent's, so it cannot take RefreshSlow's
        // position-only path.
        c->basisDirty_ = true;
        c->MarkMoved();
    }
    childrenStale_ = true;
}

// Moves and refreshes at once without queuing this object; false means nothing was changed.
bool SceneObject::SetLocalPositionUnqueued(Vec3 p) {
    // A watched object marked is already queued: the queue must then see this move too.
    if (worldDirty_ || changeQueued_ || isTemplate_) return false;
    if (logPlacement_ && p != localPosition_) LogPlaced();
    localPosition_ = p;
    MarkMovedSlow(false);
    RefreshSlow();
    return true;
}

void SceneObject::LogPlaced() {
    if (placedLogged_) return;
    placedLogged_ = true;
    scene_->placedLog_.emplace_back(this);
}

void SceneObject::RefreshSlow() const {
    if (!basisDirty_) {
        // Only its own position moved: the last column alone, the same numbers as below.
        const Vec4 p(localPosition_, 1);
        // A parent at (10, 0, 0) with scale 2 and no rotation puts local (1, 2, 3) at (12, 4, 6).
        if (parent_) {
            const Mat4& w = parent_->World();
            world_[3] = w[0] * p[0] + w[1] * p[1] + w[2] * p[2] + w[3] * p[3];
        } else {
            world_[3] = p;
        }
        worldDirty_ = false;
        // Lets the parent's next move mark this object again.
        if (parent_) parent_->childrenStale_ = false;
        return;
    }
    // Translation * rotation * scale, written out: the same numbers without three matrix products.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Mat4 local(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0),
               Vec4(localPosition_, 1));
    if (parent_) {
        // World() has to come first: the next two lines read the parent's fields directly and
        // count on them being current.
        world_ = parent_->World() * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
    basisDirty_ = false;
    if (parent_) parent_->childrenStale_ = false;
}

Vec3 SceneObject::TransformPoint(Vec3 p) const {
    return Vec3(World() * Vec4(p, 1.0f));
}

Vec3 SceneObject::InverseTransformPoint(Vec3 p) const {
    return Vec3(glm::inverse(World()) * Vec4(p, 1.0f));
}

void SceneObject::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void SceneObject::SetRotation(Quat q) {
    // World rotation is parent times local, so local is the parent's inverse times q: 120 degrees
    // under a parent at 90, about the same axis, gives 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    if (logPlacement_ > 1) LogPlaced();
    basisDirty_ = true;
    MarkMoved();
}

void SceneObject::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 dir = worldPoint - Position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, up));
}

// An object counts as its own descendant, which is how SetParent also refuses to put an object
// under itself.
bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Relinks the object and refreshes shown_; the cycle check and the transform marking are done in
// SetParent.
void SceneObject::SetParentRaw(SceneObject* parent) {
    auto& from = parent_ ? parent_->children_ : (isTemplate_ ? scene_->templates_ : scene_->roots_);
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = parent;
    ++scene_->reparentVersion_;
    if (logPlacement_) ++scene_->placedReparentVersion_;
    if (parent) {
        parent->children_.push_back(this);
        // The new child has not been marked from here, so the next move must visit the children.
        parent->childrenStale_ = false;
    } else {
        (isTemplate_ ? scene_->templates_ : scene_->roots_).push_back(this);
    }
    RefreshShown();
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->IsDescendantOf(this)) {
        std::fprintf(stderr, "netful: cannot parent '%s' under its own descendant '%s'; left as it was\n",
                     name.c_str(), parent->name.c_str());
        return;
    }
    bool wasActive = ActiveInHierarchy();
    // Read before relinking, after which they would follow the new parent.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    SetParentRaw(parent);
    basisDirty_ = true;
    MarkMovedSlow();  // even when already marked: the new parent may be
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent ? parent->LossyScale() : Vec3(1.0f);
        // World scale 6 under a parent scale of 2 becomes local 3; a parent axis of almost zero
        // leaves the world value undivided.
        auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        SetLocalScale(Vec3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)));
    }
    // Its body, its being shown and its transform may all have changed.
    scene_->NoteSubtreeChanged(this);
    if (!wasActive && ActiveInHierarchy()) scene_->AwakeTree(this);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        std::fprintf(stderr, "netful: '%s' has %d children; child %d does not exist\n", Path().c_str(),
                     ChildCount(), index);
        std::abort();
    }
    return children_[static_cast<size_t>(index)];
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        // The first live child of that name is taken with no turning back: if only a second "Arm"
        // holds "Hand", "Arm/Hand" gives null.
        for (auto* c : cur->children_)
            if (c->name == part && c->Alive()) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    std::string p = parent_ ? parent_->Path() : std::string();
    return p + "/" + name;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    // The owner is set before Register receives the component.
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->Register(raw);
}

}  // namespace netful
