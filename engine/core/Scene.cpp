/*
 * Owns a scene's objects and drives them through one frame at a time in Step: start-up calls,
 * physics steps, frame steps, routines, late steps, rendering, then destruction. Components reach
 * it through Register, which files them in the tracked lists and puts behaviours in three run
 * lists kept in order of registration. Destroy only queues; RunDeferredDestroys does the killing
 * and freeing near the end of the frame, so the raw pointers in these lists and queues stay valid
 * while the phases before it run. Hidden behaviours leave the run lists as a pass meets them and
 * are merged back once shown. Changes to watched objects gather in a log that TakeChanged empties.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/CloneScratch.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/Behaviour.h"

namespace netful {

Scene::Scene() : routines_(std::make_unique<RoutineScheduler>(*this)) {}

Scene::~Scene() {
    // Routine frames may touch their behaviours as they unwind, so they go first.
    routines_->DestroyAll();
    // The whole scene is marked dead before the first object is freed, so a destructor run by the
    // clear below does not find a neighbour that still counts as alive. Null entries are objects
    // FreeDead has freed but not yet closed up.
    for (auto& o : objects_) {
        if (!o) continue;
        for (auto& c : o->components_) c->MarkDead();
        o->MarkDead();
    }
    objects_.clear();
}

// Numbers run 0, 1, 2 and on across the whole process, not per scene. The increment is a plain
// one, so calls must not overlap between threads.
size_t Scene::NextSingletonSlot() {
    static size_t next = 0;
    return next++;
}

void Scene::MissingService(const char* name) {
    std::fprintf(stderr, "netful: no %s service in this scene; install it before loading the scene\n", name);
    std::abort();
}

// Makes the object but puts it in neither roots_ nor templates_ nor a parent's children; the
// caller must do that. listedAt_ is its index in objects_, which FreeDead uses both to free it and
// to sort by age, so it must change whenever the entry moves.
SceneObject* Scene::NewObject(std::string name) {
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this)));
    SceneObject* o = objects_.back().get();
    o->listedAt_ = static_cast<uint32_t>(objects_.size() - 1);
    o->name = std::move(name);
    return o;
}

// Anything made under a template is itself part of the template and never shown; otherwise a child
// starts out shown only if its parent is.
SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* o = NewObject(std::move(name));
    o->isTemplate_ = parent && parent->isTemplate_;
    o->shown_ = !o->isTemplate_ && (!parent || parent->shown_);
    o->parent_ = parent;
    if (parent) {
        parent->children_.push_back(o);
        parent->childrenStale_ = false;
    } else
        roots_.push_back(o);
    return o;
}

SceneObject* Scene::CreateTemplate(std::string name) {
    SceneObject* o = NewObject(std::move(name));
    o->isTemplate_ = true;
    o->shown_ = false;
    templates_.push_back(o);
    return o;
}

SceneObject* Scene::FindTemplate(std::string_view name) const {
    for (auto* t : templates_)
        if (t->name == name && t->Alive()) return t;
    return nullptr;
}

// Splits off the first name and leaves the rest to the object found: "/hud/score" looks for a root
// "hud", then asks it for "score". Without the leading slash only templates are searched, and with
// it they are still the fallback when no root matches. A trailing slash leaves nothing to look up,
// so "/hud/" gives the root itself.
SceneObject* Scene::Find(std::string_view path) const {
    bool absolute = !path.empty() && path.front() == '/';
    if (absolute) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneObject* top = nullptr;
    if (absolute)
        for (auto* r : roots_)
            if (r->name == first && r->Alive()) {
                top = r;
                break;
            }
    if (!top) top = FindTemplate(first);
    if (!top) return nullptr;
    return rest.empty() ? top : top->Find(rest);
}

// Must run once per component: it adds to the lists without checking for an earlier entry.
// Components of templates are left out altogether, so they are neither tracked nor run.
void Scene::Register(Component* c) {
    SceneObject& o = c->Object();
    if (o.isTemplate_) return;
    bool watched = false;
    for (auto& t : tracked_)
        if (t->is(c)) {
            List(*t, c);
            ++t->version;
            watched |= t->watched;
        }
    if (watched) {
        // Counts the component once, however many watched lists it is in. Untrack takes away one
        // in the same way, and WatchTracked keeps to the same count.
        ++o.watched_;
        NoteSubtreeChanged(&o);
    }
    if (auto* b = c->As<Behaviour>()) {
        // Orders only rise, so appending here keeps the run lists sorted by order_, which the
        // merge in TakeBackWoken relies on. The 7 sets one bit for each of the three lists.
        b->order_ = nextOrder_++;
        b->listed_ = 7;
        for (auto& list : runnable_) list.push_back(b);
        awakeQueue_.push_back(b);
    }
}

namespace {
// A place packs a list and an index into 32 bits: the low 24 hold the index, the high 8 the list
// number plus one, so that 0 can mean an unused cell. List 2, index 5 is (3 << 24) | 5 = 50331653.
constexpr uint32_t kPlaceBits = 24;
constexpr uint32_t kPlaceMask = (1u << kPlaceBits) - 1;
constexpr size_t kMostListed = 255;  // lists a component's places can name
uint32_t ListedList(uint32_t listed) {
    return (listed >> kPlaceBits) - 1;
}
}  // namespace

// Notes the component's place in its first unused cell so that Untrack can go straight to it. If
// the cells are full, or the list or index is too large to pack, listedOver_ is set and Untrack
// searches the lists instead.
void Scene::List(Tracked& t, Component* c) {
    const auto list = static_cast<size_t>(trackedByIndex_[t.index]);
    const size_t at = t.items.size();
    t.items.push_back(c);
    if (list < kMostListed && at <= kPlaceMask)
        for (uint32_t& l : c->listed_)
            if (l == 0) {
                l = static_cast<uint32_t>((list + 1) << kPlaceBits | at);
                return;
            }
    c->listedOver_ = true;
}

// Must come before MarkDead, since a dead component returns at once and would stay listed. Entries
// are blanked rather than erased, because erasing would shift the places other components have
// noted; readers of items must therefore skip nulls.
void Scene::Untrack(Component* c) {
    SceneObject& o = c->Object();
    if (o.isTemplate_ || !c->Alive()) return;
    bool watched = false;
    auto blank = [&](Tracked& t, size_t at) {
        t.items[at] = nullptr;
        ++t.dead;
        ++t.version;
        watched |= t.watched;
    };
    for (uint32_t& l : c->listed_)
        if (l != 0) {
            blank(*tracked_[ListedList(l)], l & kPlaceMask);
            l = 0;
        }
    // Entries blanked through the cells above are already null, so this search cannot find and
    // count them a second time.
    if (c->listedOver_)
        for (auto& t : tracked_)
            if (auto it = std::find(t->items.begin(), t->items.end(), c); it != t->items.end())
                blank(*t, static_cast<size_t>(it - t->items.begin()));
    if (watched && o.watched_ > 0) --o.watched_;
}

void Scene::CloseUpLists() {
    for (size_t k = 0; k < tracked_.size(); ++k) {
        Tracked& t = *tracked_[k];
        // Closes up only when more than a quarter is blank, so the cost is spread over many
        // removals: with 100 entries, 25 blanks are left alone and 26 are not.
        if (t.dead * 4 <= t.items.size()) continue;
        size_t kept = 0;
        for (Component* c : t.items) {
            if (!c) continue;
            // The component moves down the list, so the cell that names this list must get the new
            // index; the cells for other lists stay as they are.
            for (uint32_t& l : c->listed_)
                if (l != 0 && ListedList(l) == k) l = (l & ~kPlaceMask) | static_cast<uint32_t>(kept);
            t.items[kept++] = c;
        }
        t.items.resize(kept);
        t.dead = 0;
    }
}

void Scene::FreeDead(std::vector<SceneObject*>& dead) {
    // Freed in the order they were made, as their destructors may give back what the others count.
    std::sort(dead.begin(), dead.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->listedAt_ < b->listedAt_; });
    for (SceneObject* o : dead) objects_[o->listedAt_].reset();
    deadObjects_ += dead.size();
    if (deadObjects_ * 4 <= objects_.size()) return;
    size_t kept = 0;
    // Shifts the survivors down in their old order, which keeps listedAt_ rising with age. Until
    // the first gap an entry is moved onto itself, which unique_ptr allows.
    for (auto& o : objects_) {
        if (!o) continue;
        o->listedAt_ = static_cast<uint32_t>(kept);
        objects_[kept++] = std::move(o);
    }
    objects_.resize(kept);
    deadObjects_ = 0;
}

// Fills the new list from the objects already there, as Register only covers components that come
// later. The index must be mapped before List is called, because List finds the list's number
// through it.
Scene::Tracked& Scene::AddTracked(uint32_t index, bool (*is)(Component*)) {
    if (index >= trackedByIndex_.size()) trackedByIndex_.resize(index + 1, -1);
    trackedByIndex_[index] = static_cast<int>(tracked_.size());
    tracked_.push_back(std::make_unique<Tracked>(Tracked{index, is, {}, 0, false, 0}));
    Tracked& t = *tracked_.back();
    for (auto& o : objects_) {
        if (!o || o->isTemplate_ || !o->Alive()) continue;
        for (auto& c : o->components_)
            if (c->Alive() && is(c.get())) List(t, c.get());
    }
    return t;
}

void Scene::WatchTracked(Tracked& t) {
    if (t.watched) return;
    t.watched = true;
    anyWatched_ = true;
    for (Component* c : t.items) {
        if (!c) continue;
        SceneObject& o = c->Object();
        bool counted = false;
        // A component already in another watched list has been counted on its object, so only the
        // change is queued. Queuing the present items lets the next TakeChanged report them too.
        for (auto& other : tracked_)
            if (other.get() != &t && other->watched && other->is(c)) counted = true;
        if (!counted) ++o.watched_;
        QueueChanged(&o);
    }
}

// An object is queued once between takes. movedOnly_ survives only if each call said so: two moves
// leave it true, a move and any other change leave it false.
void Scene::QueueChanged(SceneObject* obj, bool moved) {
    if (obj->isTemplate_) return;
    if (obj->changeQueued_) {
        obj->movedOnly_ &= moved;
        return;
    }
    obj->changeQueued_ = true;
    obj->movedOnly_ = moved;
    changed_.emplace_back(obj);
}

// Goes on below unwatched objects, since a child may be watched when its parent is not. Until
// something is watched the walk is skipped entirely.
void Scene::NoteSubtreeChanged(SceneObject* obj) {
    if (!anyWatched_) return;
    if (obj->watched_) QueueChanged(obj);
    for (auto* c : obj->children_) NoteSubtreeChanged(c);
}

// Replaces what was in `out`, whose old buffer becomes the next log, so neither side allocates
// anew each time. Clearing the flag lets an object be logged again.
void Scene::TakePlaced(std::vector<Handle<SceneObject>>& out) {
    out.swap(placedLog_);
    placedLog_.clear();
    for (const Handle<SceneObject>& h : out)
        if (SceneObject* o = h.Get()) o->placedLogged_ = false;
}

// Unlike TakePlaced, this adds to `out` without clearing it. Handles that no longer lead to an
// object are dropped.
void Scene::TakeChanged(std::vector<Changed>& out) {
    const size_t n = changed_.size();
    for (size_t i = 0; i < n; ++i) {
        // The objects lie apart in memory: ask for the ones a few ahead while this one is taken.
        if (i + 4 < n) __builtin_prefetch(changed_[i + 4].Get());
        if (SceneObject* o = changed_[i].Get()) {
            o->changeQueued_ = false;
            o->Refresh();
            out.push_back({o, o->movedOnly_});
        }
    }
    changed_.clear();
}

// The flag is set before StartUp so that a nested call returns at once, and the behaviour is
// queued first so that any it awakens from there get their FirstFrame after it.
void Scene::Awake(Behaviour* b) {
    if (b->awoken_ || !b->Alive() || b->Object().isTemplate_) return;
    b->awoken_ = true;
    startQueue_.push_back(b);
    b->StartUp();
}

void Scene::AwakePending() {
    // The queue can grow while it runs: a start-up call may create objects.
    for (size_t i = 0; i < awakeQueue_.size(); ++i) {
        Behaviour* b = awakeQueue_[i];
        // A hidden behaviour is not kept for later: the queue is cleared, and AwakeTree awakens it
        // when its object is shown.
        if (b->Alive() && b->Object().ActiveInHierarchy()) Awake(b);
    }
    awakeQueue_.clear();
}

void Scene::AwakeTree(SceneObject* obj) {
    std::vector<SceneObject*> tree;
    // Collected up front because StartUp may change the children; components are walked by index
    // below because it may add some.
    CollectSubtree(obj, tree);
    for (auto* o : tree) {
        if (!o->ActiveInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (auto* b = o->components_[i]->As<Behaviour>()) {
                if (!b->awoken_) Awake(b);
                b->Wake();  // shown again: whatever it rested on may have changed
                Unpark(b);
            }
    }
}

// Gives FirstFrame once to each behaviour that is active and enabled, including those queued by a
// FirstFrame during the loop. The others go to a second buffer that then becomes the queue, so
// their order holds.
void Scene::StartPending() {
    if (startQueue_.empty()) return;
    std::vector<Behaviour*>& waiting = startWaiting_;
    waiting.clear();
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b->Alive() || b->started_) continue;
        if (b->IsActiveAndEnabled()) {
            b->started_ = true;
            b->FirstFrame();
        } else {
            waiting.push_back(b);
        }
    }
    startQueue_.swap(waiting);
}

// Records the lists the behaviour was hidden from, so a pass under way can still call it in its
// turn, and queues it in woken_ to rejoin those lists before a later pass.
void Scene::Unpark(Behaviour* b) {
    if (!b->parked_) return;
    unparked_.emplace_back(b, b->parked_);
    b->parked_ = 0;
    if (!b->wakeQueued_) {
        b->wakeQueued_ = true;
        woken_.push_back(b);
    }
}

// Puts woken behaviours back into the run lists. It inserts in the middle of them, so it may only
// run before a pass has taken its length and index.
void Scene::TakeBackWoken() {
    std::sort(woken_.begin(), woken_.end(),
              [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; });
    auto byOrder = [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; };
    std::vector<Behaviour*> back;
    for (size_t k = 0; k < 3; ++k) {
        const uint8_t bit = static_cast<uint8_t>(1u << k);
        const uint8_t skipBit = k == 0 ? Behaviour::kPhysics : k == 1 ? Behaviour::kFrame : Behaviour::kLate;
        back.clear();
        for (Behaviour* b : woken_)
            if (b->Alive() && !b->resting_ && !(b->listed_ & bit) &&
                !((b->skip_ | b->Kind().skips) & skipBit)) {
                b->listed_ |= bit;
                b->parked_ &= static_cast<uint8_t>(~bit);
                back.push_back(b);
            }
        if (back.empty()) continue;
        std::vector<Behaviour*>& list = runnable_[k];
        const size_t middle = list.size();
        list.insert(list.end(), back.begin(), back.end());
        // Both halves are sorted by order_, so the merge restores the whole: 1, 4, 9 with 2, 7
        // added becomes 1, 2, 4, 7, 9.
        std::inplace_merge(list.begin(), list.begin() + static_cast<long>(middle), list.end(), byOrder);
    }
    for (Behaviour* b : woken_) b->wakeQueued_ = false;
    woken_.clear();
    // These behaviours stand in the lists again; left here, they would be called a second time by
    // the coming pass.
    unparked_.clear();
}

template <class F>
void Scene::ForEachRunnable(uint8_t skipBit, F&& f) {
    // Each callback keeps its own list; a behaviour found not to override it leaves the list, and
    // so does a resting one until it is woken. Behaviours added during the pass wait for the next
    // one (they have not had FirstFrame).
    if (!woken_.empty()) TakeBackWoken();
    const size_t index = RunnableIndex(skipBit);
    const auto bit = static_cast<uint8_t>(1u << index);
    std::vector<Behaviour*>& list = runnable_[index];
    const size_t n = list.size();
    size_t kept = 0;
    // Those shown during the pass that stood in this list when they were hidden, up to (not
    // including) the place `before` of the list: called where they would have stood.
    auto unparkedBefore = [&](uint64_t after, uint64_t before) {
        for (size_t u = 0; u < unparked_.size(); ++u) {
            auto& [b, lists] = unparked_[u];
            if (!(lists & bit) || b->order_ <= after || b->order_ >= before) continue;
            // Called in order: the first one left of those due.
            size_t first = u;
            for (size_t v = u + 1; v < unparked_.size(); ++v)
                if ((unparked_[v].second & bit) && unparked_[v].first->order_ > after &&
                    unparked_[v].first->order_ < unparked_[first].first->order_)
                    first = v;
            // Copied out, and its bit cleared, before the call: f may grow unparked_, which would
            // leave b and lists dangling, and the cleared bit keeps it from being called twice in
            // this pass.
            Behaviour* next = unparked_[first].first;
            unparked_[first].second &= static_cast<uint8_t>(~bit);
            if (!((next->skip_ | next->Kind().skips) & skipBit) && !next->resting_ && next->started_ &&
                next->IsActiveAndEnabled())
                f(next);
            // Wraps to 0 at the loop's ++u, so the search starts afresh.
            u = static_cast<size_t>(-1);  // the call may have shown more
        }
    };
    uint64_t visited = 0;  // the order of the last behaviour the pass came to
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!unparked_.empty()) unparkedBefore(visited, b->order_);
        visited = b->order_;
        // A hidden object of a class that never takes this step would never learn it by itself.
        if (((b->skip_ | b->Kind().skips) & skipBit) || b->resting_) {
            b->listed_ &= static_cast<uint8_t>(~bit);
            continue;
        }
        // Behaviours and their objects lie apart in memory: ask for them a few ahead.
        if (i + 8 < n) __builtin_prefetch(list[i + 8]);
        if (i + 4 < n) __builtin_prefetch(list[i + 4]->object_);
        // Hidden, it waits outside the list until shown (Unpark).
        if (!b->Object().ActiveInHierarchy()) {
            b->listed_ &= static_cast<uint8_t>(~bit);
            b->parked_ |= bit;
            continue;
        }
        // Compacts the list in place while walking it: kept never passes i, so no entry is
        // overwritten before it is read.
        list[kept++] = b;
        if (!b->started_ || !b->IsActiveAndEnabled()) continue;
        f(b);
        if (b->skip_ & skipBit) {
            b->listed_ &= static_cast<uint8_t>(~bit);
            --kept;
        }
    }
    if (!unparked_.empty()) unparkedBefore(visited, ~0ull);
    // Removes only the gap between the kept entries and the old end. With n = 5 and two gone,
    // places 3 and 4 are erased, and behaviours added during the pass slide down behind the kept
    // ones.
    list.erase(list.begin() + static_cast<long>(kept), list.begin() + static_cast<long>(n));
}

void Scene::Step(float dt) {
    Time& t = time_;
    t.frameDeltaTime = dt;
    t.deltaTime = dt;
    t.time += dt;
    t.frameCount++;
    routines_->FrameBegins();

    Phase(FramePhase::kInput);
    AwakePending();
    StartPending();
    for (auto* s : systems_) s->BeginFrame(*this);

    Phase(FramePhase::kPhysics);
    physicsAccumulator_ += dt;
    int steps = 0;
    // A step is due when the accumulated time reaches a whole step, within rounding.
    while (physicsAccumulator_ + 1e-7 >= t.fixedDeltaTime) {
        if (steps == t.maxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0;  // after a long frame, drop the rest rather than spiral
            break;
        }
        t.inPhysicsStep = true;
        // Code that reads deltaTime inside a physics step gets the fixed step; the frame's own
        // value is put back afterwards. With a step of 0.02 and a frame of 0.05, two steps run and
        // 0.01 carries over.
        t.deltaTime = t.fixedDeltaTime;
        ForEachRunnable(Behaviour::kPhysics, [](Behaviour* b) { b->PhysicsStep(); });
        for (auto* s : systems_) s->FixedStep(*this, t.fixedDeltaTime);
        t.inPhysicsStep = false;
        t.deltaTime = dt;
        physicsAccumulator_ -= t.fixedDeltaTime;
        ++steps;
        // Objects made in this step get StartUp before the next one, but their FirstFrame waits
        // for the StartPending after the loop.
        AwakePending();
    }
    // The rounding allowance lets a step run slightly early, which can leave the remainder just
    // below zero.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;

    Phase(FramePhase::kFrameSteps);
    StartPending();
    ForEachRunnable(Behaviour::kFrame, [](Behaviour* b) { b->FrameStep(); });
    Phase(FramePhase::kRoutines);
    routines_->RunDue();
    Phase(FramePhase::kTweens);
    for (auto* s : systems_) s->AfterRoutines(*this, dt);
    Phase(FramePhase::kLate);
    ForEachRunnable(Behaviour::kLate, [](Behaviour* b) { b->LateFrameStep(); });
    Phase(FramePhase::kRender);
    for (auto* s : systems_) s->Render(*this);
    Phase(FramePhase::kDestroys);
    RunDeferredDestroys();
    // Comes after the destroys, so that routines acting on an object destroyed just now end in
    // this same frame.
    routines_->EndOrphans();
    for (auto* s : systems_) s->EndFrame(*this);
    Phase(FramePhase::kDone);
}

// Uses the output as its own queue, so parents come before their children: A with children B and
// C, and D under B, gives A, B, C, D. Entries already in `out` are left alone.
void Scene::CollectSubtree(SceneObject* obj, std::vector<SceneObject*>& out) {
    size_t start = out.size();
    out.push_back(obj);
    for (size_t i = start; i < out.size(); ++i)
        for (auto* c : out[i]->children_) out.push_back(c);
}

// With a delay nothing is marked yet, so the object may still be destroyed sooner. Without one the
// whole subtree is flagged at once but only its root queued, which makes a later Destroy of a
// descendant do nothing.
void Scene::Destroy(SceneObject* obj, float delay) {
    if (!obj || !obj->Alive() || obj->destroying_) return;
    if (delay > 0) {
        delayedDestroys_.push_back(Delayed{time_.time + delay, obj->Self()});
        return;
    }
    std::vector<SceneObject*> tree;
    CollectSubtree(obj, tree);
    for (auto* o : tree) {
        o->destroying_ = true;
        if (o->watched_) QueueChanged(o);
    }
    destroyQueue_.push_back(obj->Self());
}

void Scene::Destroy(Component* c) {
    if (c && c->Alive()) componentDestroyQueue_.emplace_back(c);
}

void Scene::RunDeferredDestroys() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].at <= time_.time + 1e-6) {
            Handle<SceneObject> h = delayedDestroys_[i].obj;
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            // Goes through the ordinary queue, which is emptied further down in this same call.
            if (h) Destroy(h.Get());
        } else {
            ++i;
        }
    }
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;

    // Destroying can queue more (a routine's guard, a system's callback): repeat until quiet.
    std::vector<SceneObject*> dead;
    std::vector<Component*> deadComponents;
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Takes the batch away first, so whatever the callbacks queue lands in an empty queue and
        // is handled in the next round.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : comps) {
            Component* c = h.Get();
            if (!c) continue;
            for (auto* s : systems_) s->OnDestroyingComponent(*c);
            if (auto* b = c->As<Behaviour>()) routines_->StopAllOf(b);
            Untrack(c);
            c->MarkDead();
            // What the stopping started on it ends too: no routine outlives its behaviour.
            if (auto* b = c->As<Behaviour>()) routines_->StopAllOf(b);
            deadComponents.push_back(c);
        }
        auto roots = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : roots) {
            SceneObject* root = h.Get();
            if (!root) continue;
            std::vector<SceneObject*> tree;
            CollectSubtree(root, tree);
            // Each stage covers the whole tree before the next begins: systems are told and
            // routines stopped while all of it is still alive, and only then is it marked dead.
            for (auto* o : tree)
                for (auto* s : systems_) s->OnDestroying(*o);
            for (auto* o : tree)
                for (auto& c : o->components_)
                    if (auto* b = c->As<Behaviour>()) routines_->StopAllOf(b);
            for (auto* o : tree) {
                for (auto& c : o->components_) {
                    Untrack(c.get());
                    c->MarkDead();
                }
                o->MarkDead();
            }
            // Stopping one behaviour's routines may have started another's on the same tree: no
            // routine outlives its behaviour.
            for (auto* o : tree)
                for (auto& c : o->components_)
                    if (auto* b = c->As<Behaviour>()) routines_->StopAllOf(b);
            // Also keeps each object from being freed twice: when a child and then its parent were
            // queued, the child has left the parent's children by the time that tree is collected.
            auto& siblings =
                root->parent_ ? root->parent_->children_ : (root->isTemplate_ ? templates_ : roots_);
            siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
            dead.insert(dead.end(), tree.begin(), tree.end());
        }
    }
    CloseUpLists();
    // These lists hold raw pointers and are checked by reading the behaviour, so they must be
    // purged before anything below frees memory.
    auto gone = [](Behaviour* b) { return !b->Alive(); };
    for (auto& list : runnable_) std::erase_if(list, gone);
    std::erase_if(awakeQueue_, gone);
    std::erase_if(startQueue_, gone);
    std::erase_if(woken_, gone);
    std::erase_if(unparked_, [](const std::pair<Behaviour*, uint8_t>& u) { return !u.first->Alive(); });
    // Must come before FreeDead, as it asks each component for its object, which FreeDead may
    // free.
    for (Component* c : deadComponents) {
        if (c->Object().Alive() == false) continue;  // freed with its object below
        auto& list = c->Object().components_;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    if (!dead.empty()) FreeDead(dead);
}

}  // namespace netful
