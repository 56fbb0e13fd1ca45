#include <vector>

#include "PresentFixture.h"
#include "engine/present/DrawList.h"
#include "platform/Random.h"
#include "platform/Render.h"

namespace netful::testing {

namespace {
// Every shown, enabled mesh renderer with its world matrix and outline, and every shown, enabled
// sprite and effect, walked afresh depth first.
struct Walked {
    std::vector<present::DrawList::Item> items;
    std::vector<Component*> billboards;
};
void Walk(SceneObject& o, const Outline* outline, Walked& out) {
    if (!o.ActiveSelf()) return;
    if (auto* l = o.GetComponent<Outline>(); l && l->enabled) outline = l;
    for (auto* m : o.GetComponents<MeshRenderer>())
        if (m->enabled) out.items.push_back({m, o.World(), outline});
    for (auto* s : o.GetComponents<SpriteRenderer>())
        if (s->enabled) out.billboards.push_back(s);
    for (SceneObject* c : o.Children()) Walk(*c, outline, out);
}
Walked Walk(Scene& scene) {
    Walked out;
    for (SceneObject* root : scene.Roots()) Walk(*root, nullptr, out);
    return out;
}
}  // namespace

// The kept list against a fresh walk, frame after frame, through moves of parents and children
// (read in between or not), hides and shows, switches, reparenting, new and destroyed renderers,
// outlines and sprites.
TEST_F(PresentScene, TheKeptDrawListIsWhatAFreshWalkFinds) {
    Random random(11);
    std::vector<Handle<SceneObject>> objects;
    auto add = [&](SceneObject* parent) {
        SceneObject* o = scene.CreateObject("O", parent);
        o->SetLocalPosition({random.Range(-5.0f, 5.0f), 0, random.Range(-5.0f, 5.0f)});
        const int kind = random.Range(0, 6);
        if (kind > 1) o->AddComponent<MeshRenderer>();
        if (kind == 1) o->AddComponent<SpriteRenderer>();
        if (kind == 5) o->AddComponent<Outline>();
        objects.emplace_back(o);
        return o;
    };
    for (int i = 0; i < 20; ++i) add(nullptr);
    for (int i = 0; i < 40; ++i) add(objects[static_cast<size_t>(random.Range(0, 20))].Get());
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(frame);
        for (int k = 0; k < 4; ++k) {
            SceneObject* o =
                objects[static_cast<size_t>(random.Range(0, static_cast<int>(objects.size())))].Get();
            if (!o) continue;
            const int what = random.Range(0, 20);
            if (what < 12) {
                const float dx = random.Range(-1.0f, 1.0f);
                o->SetLocalPosition(o->LocalPosition() + Vec3(dx, 0, 0));
                if (what < 4) o->Position();  // read between moves, so the next move is logged anew
            } else if (what == 12) {
                o->SetActive(!o->ActiveSelf());
            } else if (what == 13) {
                if (auto* m = o->GetComponent<MeshRenderer>()) m->enabled = !m->enabled;
                if (auto* l = o->GetComponent<Outline>()) l->enabled = !l->enabled;
            } else if (what == 14) {
                o->SetParent(nullptr);
            } else if (what == 15 && frame % 10 == 0) {
                scene.Destroy(o);
            } else if (what == 16) {
                add(o);
            } else {
                o->SetLocalEulerAngles({0, random.Range(0.0f, 360.0f), 0});
            }
        }
        scene.Step(kFrame);
        const auto& kept = present::DrawItems(scene);
        const Walked fresh = Walk(scene);
        ASSERT_EQ(kept.size(), fresh.items.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            ASSERT_EQ(kept[i].renderer, fresh.items[i].renderer) << "item " << i;
            ASSERT_EQ(kept[i].world, fresh.items[i].world) << "item " << i;
            ASSERT_EQ(kept[i].outline, fresh.items[i].outline) << "item " << i;
        }
        ASSERT_EQ(present::DrawBillboards(scene), fresh.billboards);
    }
}

}  // namespace netful::testing
