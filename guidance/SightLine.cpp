/*
 * Fades scenery that comes between the camera and the player or the guidance target. The first
 * frame collects the meshes under each entry of screens; every late frame then lists the points
 * that must stay visible and tests the line from the eye to each against the meshes' world boxes.
 * One blocked line fades the whole entry, and it returns to full once no line is blocked.
 */
#include "guidance/SightLine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "guidance/Guidance.h"
#include "platform/Camera.h"
#include "platform/DesignCheck.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "state/GameManager.h"

namespace netful {

namespace {

// The heights over the ground looked at: the feet (and the pad under them), the middle, the head.
constexpr float kHeights[] = {0.2f, 1.0f, 1.8f};

bool IsZone(const SceneObject& o) {
    for (const Collider* c : o.GetComponents<Collider>())
        if (c->isTrigger) return true;
    return false;
}

template <class M>
void Gather(SceneObject& o, std::vector<M>& out) {
    // A trigger collider drops the object and everything under it, so zones neither block nor
    // fade.
    if (IsZone(o)) return;
    for (MeshRenderer* r : o.GetComponents<MeshRenderer>()) out.emplace_back().renderer = r;
    for (SceneObject* child : o.Children()) Gather(*child, out);
}

// Whether the segment from a to b passes through the box (slabs, one axis at a time).
bool SegmentMeetsBox(Vec3 a, Vec3 b, const Bounds& box) {
    Vec3 lo = box.Min(), hi = box.Max(), d = b - a;
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the segment is between them
        // all along or not at all.
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        // Shares of the segment: from 0 to 10 with a box at 4 to 6 gives 0.4 and 0.6. Another axis
        // entering at 0.7 then makes enter exceed leave, a miss.
        float t0 = (lo[i] - a[i]) / d[i], t1 = (hi[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

void SightLine::Reflect(Fields& f) {
    f("screens", screens);
    f("fadedShare", fadedShare);
    f("fadeSpeed", fadeSpeed);
    f("padReach", padReach);
}

std::string SightLine::CheckDesign() const {
    // The negated form makes NaN fail as well.
    if (!(fadedShare >= 0 && fadedShare <= 1)) return "field fadedShare: must lie in [0, 1]";
    if (!(fadeSpeed > 0)) return "field fadeSpeed: must be above 0 (share per second)";
    if (!(padReach >= 0)) return "field padReach: must be 0 or more (units)";
    for (size_t i = 0; i < screens.size(); ++i)
        if (!screens[i])
            return "field screens: entry " + std::to_string(i) + " names no object; name one, or drop it";
    return NeedInScene<GameManager>(*this, "GameManager", "the player it keeps in sight is the game's");
}

void SightLine::FirstFrame() {
    // An empty entry keeps its empty list, so indexes match screens.
    meshes_.assign(screens.size(), {});
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i]) Gather(*screens[i], meshes_[i]);
}

void SightLine::LateFrameStep() {
    Scene& scene = GetScene();
    GameManager* gm = scene.Instance<GameManager>();
    Camera* cam = MainCamera(scene);
    if (!gm || !gm->player || !cam) return;
    Vec3 eye = cam->Object().Position();
    std::vector<Vec3> seen;
    Vec3 body = gm->inBoat && gm->boatObject ? gm->boatObject->Position() : gm->player->Position();
    for (float h : kHeights) seen.push_back(body + Vec3(0, h, 0));
    // The near edge of the pad the player stands on, and of the one pointed at.
    auto nearEdge = [&](Vec3 ground) {
        Vec3 toEye(eye.x - ground.x, 0, eye.z - ground.z);
        float d = glm::length(toEye);
        // With padReach 2 and the eye 8 units off, this moves 2 units towards it; an eye straight
        // overhead gives no direction, so the point stays.
        return ground + Vec3(0, kHeights[0], 0) + (d > 1e-3f ? toEye * (padReach / d) : Vec3(0));
    };
    seen.push_back(nearEdge(body));
    if (const Guidance* guide = scene.Instance<Guidance>();
        guide && guide->HasTarget() && !guide->TargetIsButton()) {
        seen.push_back(guide->TargetPoint() + Vec3(0, kHeights[0], 0));
        seen.push_back(nearEdge(guide->TargetPoint()));
    }

    float step = fadeSpeed * GameTime().frameDeltaTime;
    for (size_t i = 0; i < meshes_.size(); ++i) {
        bool way = false;
        for (Mesh& m : meshes_[i]) {
            MeshRenderer* r = m.renderer.Get();
            if (!r || !r->Object().ActiveInHierarchy()) continue;
            const Mat4 placed = r->Object().LocalToWorld();
            // Boxes are worked out again only after a mesh swap or a move.
            if (!m.read || r->mesh != m.named) {
                m.read = true;
                m.named = r->mesh;
                m.local = r->LocalBounds();
                m.world = m.local.Transformed(placed);
                m.placed = placed;
            } else if (placed != m.placed) {
                m.world = m.local.Transformed(placed);
                m.placed = placed;
            }
            for (Vec3 p : seen) way = way || SegmentMeetsBox(eye, p, m.world);
            if (way) break;
        }
        float goal = way ? fadedShare : 1.0f;
        for (const Mesh& m : meshes_[i])
            if (MeshRenderer* r = m.renderer.Get()) r->fade += std::clamp(goal - r->fade, -step, step);
    }
}

}  // namespace netful
