/*
 * Tests the scene graph from rotations and parenting up to destroying, cloning and random numbers.
 * Each scene test builds a small Scene of its own, edits it, and reads it back through positions,
 * handles or component lists. Many results depend on when they are read: a world placement is
 * cached until something above it changes, and a destroyed object stays readable until Step ends
 * the frame. Holder is the component shared by the list, handle and clone tests.
 */
#include <gtest/gtest.h>

#include "platform/Behaviour.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

using namespace netful;

namespace {

// The tolerance is absolute and per axis, enough for the rounding of sines and quaternion products
// at the small coordinates used here. The test of partly refreshed transforms compares exactly
// instead.
void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Carries one field of each kind a clone must treat differently: plain values, a handle to an
// object, a handle to a component, and a list of handles.
class Holder : public Behaviour {
public:
    int count = 0;
    std::string label;
    Handle<SceneObject> target;
    Handle<Holder> peer;
    std::vector<Handle<SceneObject>> list;
    int cache = 0;  // not a design field: a clone starts without it
    // What is passed to f here is what a clone receives. A field left out, like cache, starts at
    // its initial value in the copy.
    void Reflect(Fields& f) override {
        f("count", count);
        f("label", label);
        f("target", target);
        f("peer", peer);
        f("list", list);
    }
};

}  // namespace

TEST(Rotation, YawNinetyTurnsForwardToPlusX) {
    // Forward is +Z, so a quarter turn of yaw takes it to +X and a half turn to -Z.
    ExpectVec(QuatFromEuler({0, 90, 0}) * Forward(), {1, 0, 0});
    ExpectVec(QuatFromEuler({0, 180, 0}) * Forward(), {0, 0, -1});
    // A positive pitch tilts the forward axis down.
    ExpectVec(QuatFromEuler({90, 0, 0}) * Forward(), {0, -1, 0});
    // Roll, then pitch, then yaw.
    Quat q = QuatFromEuler({30, 45, 10});
    // A quaternion product acts on a vector from right to left, so the rightmost factor, the roll
    // about Z, comes first.
    Quat manual = QuatFromEuler({0, 45, 0}) * QuatFromEuler({30, 0, 0}) * QuatFromEuler({0, 0, 10});
    ExpectVec(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

TEST(Rotation, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // Negative angles come back with a full turn added: -20 becomes 340 and -40 becomes 320.
    for (Case c :
         {Case{{0, 90, 0}, {0, 90, 0}}, Case{{0, -90, 0}, {0, 270, 0}}, Case{{10, 200, 5}, {10, 200, 5}},
          Case{{-20, 30, -40}, {340, 30, 320}}, Case{{0, 360, 0}, {0, 0, 0}}}) {
        Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // Measures the distance round the circle. An angle of 359.9999 against an expected 0
            // differs by 359.9999 directly but by 0.0001 the other way, and the shorter one
            // counts.
            float d = std::fmod(std::abs(e[i] - c.out[i]), 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 1e-3f) << "axis " << i << " of " << c.in.x << "," << c.in.y;
            EXPECT_GE(e[i], 0.0f);
            // The upper end is excluded: a full turn has to come back as 0, since the distance
            // above would accept 360 as well.
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(Rotation, LookAtPointsForwardAtTheTarget) {
    Scene scene;
    auto* o = scene.CreateObject("O");
    o->SetPosition({1, 0, 1});
    // Only the direction matters, not the distance: the target is 4 ahead along Z here, then 3
    // along +X below, which is a yaw of 90.
    o->LookAt({1, 0, 5});
    ExpectVec(o->ForwardAxis(), {0, 0, 1});
    o->LookAt({4, 0, 1});
    EXPECT_NEAR(o->EulerAngles().y, 90.0f, 1e-3f);
}

TEST(Parenting, KeepsTheWorldPlacementOrTheLocalValues) {
    Scene scene;
    auto* parent = scene.CreateObject("P");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    auto* a = scene.CreateObject("A");
    a->SetPosition({10, 0, 4});
    // With true, the world placement stays and the local values are worked out anew. The parent's
    // scale of 2 is cancelled by a local scale of one half, so the world scale remains 1.
    a->SetParent(parent, true);
    ExpectVec(a->Position(), {10, 0, 4});
    ExpectVec(a->LossyScale(), {1, 1, 1});
    // +4 along world Z is -2 along the parent's X (parent yaw 90, scale 2).
    ExpectVec(a->LocalPosition(), {-2, 0, 0});

    auto* b = scene.CreateObject("B");
    b->SetLocalPosition({0, 0, 1});
    // With false, the local values stay and the object jumps to wherever they lead under the new
    // parent.
    b->SetParent(parent, false);
    ExpectVec(b->LocalPosition(), {0, 0, 1});
    ExpectVec(b->Position(), {12, 0, 0});  // the parent's forward is +X, scaled by 2

    EXPECT_EQ(parent->ChildCount(), 2);
    EXPECT_EQ(parent->GetChild(0), a);
    EXPECT_EQ(parent->GetChild(1), b);
    // Without a second argument the world placement is kept, as the position check below shows.
    // The object also leaves the child list and becomes a root, found as "/A".
    a->SetParent(nullptr);
    EXPECT_EQ(parent->ChildCount(), 1);
    ExpectVec(a->Position(), {10, 0, 4});
    EXPECT_EQ(scene.Find("/P/B"), b);
    EXPECT_EQ(scene.Find("/A"), a);
    EXPECT_EQ(scene.Find("/P/Nope"), nullptr);
}

TEST(Parenting, CachedWorldPlacementFollowsEveryChangeUpTheChain) {
    Scene scene;
    auto* root = scene.CreateObject("Root");
    auto* mid = scene.CreateObject("Mid", root);
    auto* leaf = scene.CreateObject("Leaf", mid);
    mid->SetLocalPosition({1, 0, 0});
    leaf->SetLocalPosition({0, 0, 2});
    ExpectVec(leaf->Position(), {1, 0, 2});  // read once, so the chain is cached
    root->SetLocalPosition({10, 0, 0});
    ExpectVec(leaf->Position(), {11, 0, 2});
    root->SetLocalEulerAngles({0, 90, 0});
    // Yaw 90 turns the leaf's offset (1, 0, 2) into (2, 0, -1), and the root adds 10 along X. With
    // the scale of 2 below, the turned offset doubles to (4, 0, -2) first, giving (14, 0, -2).
    ExpectVec(leaf->Position(), {12, 0, -1});
    root->SetLocalScale({2, 2, 2});
    ExpectVec(leaf->Position(), {14, 0, -2});
    ExpectVec(leaf->LossyScale(), {2, 2, 2});
    // A new parent elsewhere: the local values stay, the world placement follows.
    auto* other = scene.CreateObject("Other");
    other->SetLocalPosition({0, 5, 0});
    // Reading the new parent first leaves it with an up-to-date cache, so the move under it must
    // itself make mid and leaf stale.
    ExpectVec(other->Position(), {0, 5, 0});
    mid->SetParent(other, false);
    ExpectVec(leaf->Position(), {1, 5, 2});
    other->SetPosition({0, 6, 0});
    ExpectVec(leaf->Position(), {1, 6, 2});
}

// A parent moved again with its children left unread marks none of them twice: a move must still
// reach a child read in between (a sibling left unread), a grandchild read through it, and a child
// that came to the parent since, clean.
TEST(Parenting, AMoveReachesChildrenReadOrComeSinceTheLastMove) {
    Scene scene;
    auto* fish = scene.CreateObject("Fish");
    auto* model = scene.CreateObject("Model", fish);
    auto* bar = scene.CreateObject("Bar", fish);
    auto* fill = scene.CreateObject("Fill", bar);
    model->SetLocalPosition({0, 1, 0});
    fish->SetLocalPosition({1, 0, 0});
    // The second move finds both children still unread from the first. Reading only the model next
    // leaves the bar stale beside an up-to-date sibling.
    fish->SetLocalPosition({2, 0, 0});
    ExpectVec(model->Position(), {2, 1, 0});
    // The bar is still marked from before, but the model is not, so the parent can't skip its
    // children just because one of them is already stale.
    fish->SetLocalPosition({3, 0, 0});
    ExpectVec(model->Position(), {3, 1, 0});
    ExpectVec(fill->Position(), {3, 0, 0});
    fish->SetLocalPosition({4, 0, 0});
    fish->SetLocalPosition({5, 0, 0});
    // Reading the grandchild must refresh the bar on the way; the two moves before it were never
    // read by either.
    ExpectVec(fill->Position(), {5, 0, 0});
    ExpectVec(model->Position(), {5, 1, 0});
    auto* lock = scene.CreateObject("Lock");
    lock->SetLocalPosition({0, 0, 7});
    // This read fills the cache while the lock is still a root. Once it joins the fish, that (0,
    // 0, 7) must not survive the next move.
    ExpectVec(lock->Position(), {0, 0, 7});
    fish->SetLocalPosition({6, 0, 0});
    lock->SetParent(fish, false);
    fish->SetLocalPosition({8, 0, 0});
    ExpectVec(lock->Position(), {8, 0, 7});
    // A child made under a parent that has already moved starts from the parent's present place,
    // and the move after its first read must reach it too.
    auto* made = scene.CreateObject("Made", fish);
    ExpectVec(made->Position(), {8, 0, 0});
    fish->SetLocalPosition({9, 0, 0});
    ExpectVec(made->Position(), {9, 0, 0});
}

// A refresh after only a position moved redoes just the last column: after any mix of edits,
// read or not in between, every world transform must equal, to the bit, that of a chain given
// the same edits afresh and read once.
TEST(Parenting, AWorldTransformRefreshedInPartEqualsOneBuiltAfresh) {
    struct Edit {
        int at;     // 0 root, 1 mid, 2 leaf
        char what;  // 'p' position, 'r' rotation, 's' scale
        Vec3 value;
        // Reading the mid object after an edit of the leaf leaves the leaf's own refresh to the
        // comparison that follows.
        int read;  // which one's world transform is read afterwards
    };
    const std::vector<Edit> edits = {
        {2, 'p', {0, 0, 2}, 2},          {1, 'p', {1, 0, 0}, 2},      {2, 'p', {0.5f, 1, 2}, 1},
        {1, 'r', {0, 37, 0}, 2},         {2, 'p', {-3, 0.25f, 1}, 2}, {0, 's', {2, 1.5f, 2}, 0},
        {2, 'p', {1, 1, 1}, 2},          {0, 'p', {-7, 0, 3}, 1},     {2, 'r', {10, 20, 30}, 2},
        {2, 'p', {0.1f, 0.2f, 0.3f}, 2}, {1, 'p', {4, -1, 0}, 1},     {2, 'p', {2, 2, -2}, 2},
        {0, 'r', {0, -80, 5}, 2},        {1, 'p', {0.3f, 0, 9}, 1},   {2, 'p', {-1, 0, 0}, 2},
    };
    // Each chain owns its scene, so the fresh one shares no cached transform with the live one.
    struct Chain {
        Scene scene;
        SceneObject* at[3];
        Chain() {
            at[0] = scene.CreateObject("Root");
            at[1] = scene.CreateObject("Mid", at[0]);
            at[2] = scene.CreateObject("Leaf", at[1]);
        }
        void Apply(const Edit& e) {
            if (e.what == 'p') at[e.at]->SetLocalPosition(e.value);
            if (e.what == 'r') at[e.at]->SetLocalEulerAngles(e.value);
            if (e.what == 's') at[e.at]->SetLocalScale(e.value);
        }
    };
    Chain live;
    for (size_t n = 0; n < edits.size(); ++n) {
        live.Apply(edits[n]);
        (void)live.at[edits[n].read]->World();
        Chain fresh;
        // Replays the edits from the first up to this one with no reads between them, so the fresh
        // transforms are worked out only when compared.
        for (size_t k = 0; k <= n; ++k) fresh.Apply(edits[k]);
        for (int i = 0; i < 3; ++i) {
            // Compared without a tolerance: a partial refresh has to do the same arithmetic as a
            // full one, not merely come close. The first index is the column, and column 3 holds
            // the position.
            const Mat4& got = live.at[i]->World();
            const Mat4& want = fresh.at[i]->World();
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_EQ(got[c][r], want[c][r]) << "edit " << n << ", object " << i << ", column " << c;
        }
    }
}

TEST(Destroy, IsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    Scene scene;
    auto* parent = scene.CreateObject("P");
    auto* child = scene.CreateObject("C", parent);
    auto* comp = child->AddComponent<Holder>();
    // One handle for each thing that dies: the object itself, its child, and the component on the
    // child, which are destroyed only through the parent.
    Handle<SceneObject> hp = parent, hc = child;
    Handle<Holder> hcomp = comp;
    scene.Destroy(parent);
    EXPECT_TRUE(hp);  // still readable until the frame ends
    EXPECT_TRUE(parent->Destroying());
    EXPECT_TRUE(child->Destroying());
    scene.Step(1.0f / 60);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hcomp);
    EXPECT_EQ(scene.Find("/P"), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(ComponentLists, FollowAttachAndDestroyAndHoldDerivedClassesButNoTemplates) {
    TypeRegistry::Global().Add<Holder>("Holder");
    Scene scene;
    auto* early = scene.CreateObject("Early")->AddComponent<Holder>();
    ComponentList<Holder> holders = scene.ComponentsOf<Holder>();  // found once, then kept
    // Both lists are live views: they are fetched once here, and the sizes checked below change
    // without fetching them again.
    ComponentList<Behaviour> behaviours = scene.ComponentsOf<Behaviour>();
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0], early);
    SceneObject* tmpl = scene.CreateTemplate("T");
    tmpl->AddComponent<Holder>();
    SceneObject* later = scene.CreateObject("Later");
    auto* second = later->AddComponent<Holder>();
    auto* third = scene.Instantiate(*tmpl)->GetComponent<Holder>();
    ASSERT_EQ(holders.size(), 3u) << "the template's own holder is not in the scene";
    EXPECT_EQ(holders[1], second);
    EXPECT_EQ(holders[2], third);
    EXPECT_EQ(behaviours.size(), 3u) << "a Holder is a Behaviour";
    // Taken before the destroys, so that the later comparison shows a removal changes the version,
    // not just an addition.
    uint64_t version = scene.ComponentsVersion<Holder>();
    // Destroys the component alone. Its object stays in the scene, and lookups on it by the exact
    // class or by the base must then find nothing.
    scene.Destroy(second);
    scene.Destroy(&third->Object());
    EXPECT_EQ(holders.size(), 3u) << "destroys wait for the end of the frame";
    scene.Step(1.0f / 60);
    // Two of three places became gaps, well over a quarter, so the list closes up in the same
    // frame.
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0], early);
    EXPECT_NE(scene.ComponentsVersion<Holder>(), version);
    EXPECT_EQ(later->GetComponent<Holder>(), nullptr);
    EXPECT_EQ(later->GetComponent<Behaviour>(), nullptr);
}

// A destroy costs what died: its places in the lists are blanked, and a list is closed up, in
// its order, once its gaps add up to a quarter of it. Objects destroyed together are freed in the
// order they were made, whatever the order of the destroys.
TEST(ComponentLists, ADestroyBlanksItsPlacesAndTheListClosesUpInOrderOnceGapsAddUp) {
    TypeRegistry::Global().Add<Holder>("Holder");
    Scene scene;
    ComponentList<Holder> holders = scene.ComponentsOf<Holder>();
    std::vector<Holder*> made;
    for (int i = 0; i < 40; ++i) made.push_back(scene.CreateObject("H")->AddComponent<Holder>());
    scene.Destroy(&made[30]->Object());
    scene.Destroy(&made[3]->Object());
    scene.Step(1.0f / 60);
    ASSERT_EQ(holders.size(), 40u) << "two gaps of forty: blanked, not closed up";
    // A blanked place reads as null, so a walk over the list must check each entry before using
    // it.
    EXPECT_EQ(holders[3], nullptr);
    EXPECT_EQ(holders[30], nullptr);
    EXPECT_EQ(holders[4], made[4]);
    EXPECT_EQ(scene.ObjectCount(), 38u);
    // Ten more make 12 gaps in 40 places, past the quarter of 10, so the list closes up to the 28
    // that are left.
    for (int i = 10; i < 20; ++i) scene.Destroy(&made[static_cast<size_t>(i)]->Object());
    scene.Step(1.0f / 60);
    std::vector<Holder*> left;
    for (size_t i = 0; i < made.size(); ++i)
        if (i != 3 && i != 30 && (i < 10 || i >= 20)) left.push_back(made[i]);
    ASSERT_EQ(holders.size(), left.size()) << "closed up once a quarter were gaps";
    for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(holders[i], left[i]);
    // Still blanked right after the close-up: each keeps its place.
    scene.Destroy(left.back());
    scene.Step(1.0f / 60);
    // One gap in 28 is under a quarter, so the size stays and this last index is still valid to
    // read.
    EXPECT_EQ(holders[left.size() - 1], nullptr);
    EXPECT_EQ(holders[left.size() - 2], left[left.size() - 2]);
}

TEST(Destroy, ObjectsDestroyedTogetherAreFreedInTheOrderTheyWereMade) {
    // Static because a local class can't use its function's ordinary locals. It also has to
    // outlive the scene, whose end frees the objects still alive and adds their ids.
    static std::vector<int> freed;
    struct Tell : Behaviour {
        int id = 0;
        ~Tell() override { freed.push_back(id); }
    };
    // The static keeps its contents if the test runs again in the same process.
    freed.clear();
    Scene scene;
    std::vector<SceneObject*> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(scene.CreateObject("T"));
        made.back()->AddComponent<Tell>()->id = i;
    }
    for (int i : {4, 1, 5, 0}) scene.Destroy(made[static_cast<size_t>(i)]);
    scene.Step(1.0f / 60);
    // Objects 2 and 3 were never destroyed, so they are missing here; they go with the scene,
    // after this check.
    EXPECT_EQ(freed, (std::vector<int>{0, 1, 4, 5}));
}

TEST(Destroy, AHandleStaysEmptyWhenItsSlotIsReused) {
    Scene scene;
    Handle<SceneObject> old = scene.CreateObject("Old");
    scene.Destroy(old.Get());
    scene.Step(1.0f / 60);
    // New objects may take the freed life slot; the stale handle must not see them.
    for (int i = 0; i < 8; ++i) scene.CreateObject("New");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.Get(), nullptr);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so that child processes
// start while few threads exist.
TEST(HandleDeathTest, DereferencingAnEmptyHandleAbortsNamingItsType) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "this platform cannot run death tests (no fork in wasm)";
#else
    Scene scene;
    Handle<Holder> never;
    // The dereference runs in a child process, so its abort doesn't end the test. The pattern
    // leaves room for a namespace before the class name.
    EXPECT_DEATH((void)never->count, "empty Handle<.*Holder>");
    auto* obj = scene.CreateObject("Gone");
    Handle<Holder> gone = obj->AddComponent<Holder>();
    scene.Destroy(obj);
    scene.Step(1.0f / 60);
    // This handle was filled and then emptied by the destroy, and must abort just like the one
    // never assigned.
    EXPECT_DEATH((void)(*gone).count, "empty Handle<.*Holder>");
#endif
}

TEST(Destroy, AfterADelayInGameTime) {
    Scene scene;
    Handle<SceneObject> h = scene.CreateObject("Splash");
    scene.Destroy(h.Get(), 1.5f);
    // A delay of 1.5 s is 90 frames at 60 per second: after 89 the object is still there, and the
    // next one removes it.
    for (int i = 0; i < 89; ++i) scene.Step(1.0f / 60);
    EXPECT_TRUE(h);
    scene.Step(1.0f / 60);
    EXPECT_FALSE(h);
}

TEST(Clone, CopiesTheSubtreeAndRepointsInnerReferences) {
    TypeRegistry::Global().Add<Holder>("Holder");
    Scene scene;
    auto* outside = scene.CreateObject("Outside");
    auto* tpl = scene.CreateTemplate("Fish");
    // Created under the template, the child belongs to it and is copied along with it.
    auto* model = scene.CreateObject("Model", tpl);
    auto* h = tpl->AddComponent<Holder>();
    auto* hm = model->AddComponent<Holder>();
    h->count = 7;
    h->label = "fish";
    h->target = model;
    h->peer = hm;
    // Mixes a reference inside the template with one outside. The first must point to the clone's
    // own child, the second must stay as it is.
    h->list = {model, outside};
    h->cache = 99;

    auto* clone = scene.Instantiate(*tpl, {5, 0, 0}, Quat(1, 0, 0, 0));
    auto* ch = clone->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_TRUE(clone->ActiveInHierarchy());
    EXPECT_FALSE(tpl->ActiveInHierarchy());  // templates never run
    EXPECT_EQ(ch->count, 7);
    EXPECT_EQ(ch->label, "fish");
    EXPECT_EQ(ch->cache, 0);
    EXPECT_EQ(ch->target.Get(), clone->GetChild(0));
    EXPECT_EQ(ch->peer.Get(), clone->GetChild(0)->GetComponent<Holder>());
    EXPECT_EQ(ch->list[0].Get(), clone->GetChild(0));
    EXPECT_EQ(ch->list[1].Get(), outside);  // outside the template: kept
    ExpectVec(clone->Position(), {5, 0, 0});

    // Independent: changing the clone leaves the template alone.
    ch->count = 1;
    clone->GetChild(0)->name = "Changed";
    EXPECT_EQ(h->count, 7);
    EXPECT_EQ(model->name, "Model");
    // The clone's child has just been renamed, so this path can lead only to the template's own
    // child.
    EXPECT_EQ(scene.Find("Fish/Model"), model);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42);
    // Both generators make the same calls in the same order, whole numbers and fractions in turn;
    // an extra draw on one side would put every later pair out of step.
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        // The whole-number range excludes its upper bound, giving -3 to 3, while the check on
        // fractions below lets the upper bound itself occur.
        EXPECT_LT(x, 4);
        float f = a.Range(1.5f, 2.5f);
        EXPECT_EQ(f, b.Range(1.5f, 2.5f));
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
    }
    // Equal bounds leave no number below the upper one; the bound itself comes back.
    EXPECT_EQ(a.Range(5, 5), 5);
}
