/*
 * Writes the state of a scene as text and hashes that text, so that two runs can be compared.
 * Writer is a Fields visitor: components hand it their fields through Reflect and ReflectState,
 * and it appends them to one string, to which DumpObject and DumpState also write directly.
 * Objects are written from the roots down, followed by input, routines, tweens and physics
 * contacts.
 */
#include "engine/runtime/StateDump.h"

#include <cstdio>
#include <typeinfo>

#include "engine/core/Overload.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenefile/FieldValues.h"
#include "engine/tween/TweenEngine.h"
#include "platform/Behaviour.h"
#include "platform/Input.h"
#include "platform/Scene.h"

namespace netful {

namespace {

// The pointers it receives would allow writing, but it only reads through them, so the fields keep
// their values.
class Writer : public Fields {
public:
    std::string out;

    void Field(const char* name, FieldPtr ptr) override {
        out += " ";
        out += name;
        out += "=";
        // The pointer's type picks the lambda. There is no catch-all, so a field type added to
        // FieldPtr needs its own lambda here before this compiles.
        std::visit(Overload{
                       [&](bool* p) { out += *p ? "true" : "false"; },
                       [&](int* p) { out += std::to_string(*p); },
                       [&](float* p) { Number(*p); },
                       [&](std::string* p) { Text(*p); },
                       [&](Vec2* p) { Numbers(&p->x, 2); },
                       [&](Vec3* p) { Numbers(&p->x, 3); },
                       [&](Color* p) { Numbers(&p->x, 4); },
                       [&](Handle<SceneObject>* p) { Object(p->Get()); },
                       [&](ComponentRef& r) { Object(r.get() ? &r.get()->Object() : nullptr); },
                       [&](std::vector<int>* p) { List(*p, [&](int v) { out += std::to_string(v); }); },
                       [&](std::vector<float>* p) { List(*p, [&](float v) { Number(v); }); },
                       [&](std::vector<std::string>* p) { List(*p, [&](const std::string& v) { Text(v); }); },
                       [&](std::vector<Vec3>* p) { List(*p, [&](const Vec3& v) { Numbers(&v.x, 3); }); },
                       [&](std::vector<Handle<SceneObject>>* p) {
                           List(*p, [&](const Handle<SceneObject>& h) { Object(h.Get()); });
                       },
                       [&](ComponentRefList& r) {
                           out += "[";
                           for (size_t i = 0; i < r.size(); ++i) {
                               if (i) out += ",";
                               // An empty slot is written as null and keeps its place, so a list
                               // with a gap differs from a shorter one.
                               Component* c = r.get(i);
                               Object(c ? &c->Object() : nullptr);
                           }
                           out += "]";
                       },
                   },
                   ptr);
    }

    // Nine significant digits write a float back exactly.
    void Number(float v) {
        // The longest results, such as -1.17549435e-38, take 15 characters, so 32 bytes are
        // enough.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
        out += buf;
    }
    // Reads n floats in a row from v; callers that pass the address of x rely on the other members
    // following it in memory.
    void Numbers(const float* v, int n) {
        out += "(";
        for (int i = 0; i < n; ++i) {
            if (i) out += ",";
            Number(v[i]);
        }
        out += ")";
    }
    // The quotes keep an empty text visible and show where one with spaces ends.
    void Text(const std::string& s) { out += "\"" + s + "\""; }
    void Object(const SceneObject* o) { out += o ? o->Path() : "null"; }
    template <class T, class F>
    void List(const std::vector<T>& v, F each) {
        out += "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ",";
            each(v[i]);
        }
        out += "]";
    }
};

void DumpObject(const SceneObject& o, Writer& w) {
    // An object that is no longer alive is left out together with its whole subtree.
    if (!o.Alive()) return;
    w.out += o.Path();
    w.out += o.ActiveSelf() ? " shown" : " hidden";
    w.out += " tag=";
    w.Text(o.tag);
    w.out += " at=";
    Vec3 p = o.Position();
    w.Numbers(&p.x, 3);
    Quat q = o.Rotation();
    // Copied out by name, so the text has w first whatever order Quat stores its members in.
    float rq[4] = {q.w, q.x, q.y, q.z};
    w.out += " rot=";
    w.Numbers(rq, 4);
    Vec3 s = o.LocalScale();
    w.out += " scale=";
    w.Numbers(&s.x, 3);
    w.out += "\n";
    for (auto& owned : o.Components()) {
        Component& c = *owned;
        if (!c.Alive()) continue;
        // typeid on a reference gives the run-time class, so the line names the derived component
        // rather than Component.
        w.out += "  " + ComponentTypeName(typeid(c)) + (c.enabled ? "" : " disabled") + ":";
        c.Reflect(w);
        w.out += " |";
        c.ReflectState(w);
        w.out += "\n";
    }
    for (auto* child : o.Children()) DumpObject(*child, w);
}

}  // namespace

std::string DumpState(Scene& scene) {
    Writer w;
    const Time& t = scene.GetTime();
    char buf[96];
    std::snprintf(buf, sizeof buf, "time %.9g frame %lld\n", t.time, static_cast<long long>(t.frameCount));
    w.out += buf;
    Random r = scene.GetRandom();  // a copy, so that reading it leaves the game's sequence alone
    // One draw from the copy stands for the generator's position, padded to 16 hex digits.
    std::snprintf(buf, sizeof buf, "random %016llx\n", static_cast<unsigned long long>(r.NextU64()));
    w.out += buf;
    for (auto* root : scene.Roots()) DumpObject(*root, w);
    if (Input* input = scene.TryService<Input>()) {
        w.out += "input";
        input->ReflectState(w);
        w.out += "\n";
    }
    for (const RoutineScheduler::View& r : scene.Routines().Views()) {
        w.out += "routine ";
        // A routine whose owner is gone still gets a line, so the number of routines stays part of
        // the comparison.
        if (r.owner && r.owner->Alive()) {
            const Behaviour& owner = *r.owner;
            w.out += owner.Object().Path() + " " + ComponentTypeName(typeid(owner));
        } else {
            w.out += "(gone)";
        }
        // The wake time and sequence number are written only for a waiting routine; the line of
        // another ends after its owner.
        if (r.waiting) {
            std::snprintf(buf, sizeof buf, " wakes %.9g seq %llu", r.wake, static_cast<unsigned long long>(r.seq));
            w.out += buf;
        }
        w.out += "\n";
    }
    // Describe and DescribeContacts are called on the concrete engine classes, so a missing
    // service or another implementation adds nothing here.
    if (auto* tweens = dynamic_cast<TweenEngine*>(scene.TryService<Tweens>())) w.out += tweens->Describe();
    if (auto* physics = dynamic_cast<PhysicsWorld*>(scene.TryService<Physics>())) w.out += physics->DescribeContacts();
    return w.out;
}

uint64_t StateHash(const std::string& dump) {
    uint64_t h = 1469598103934665603ULL;
    // Reading bytes as unsigned matters: a negative char would be sign-extended and flip the upper
    // 56 bits in the xor. The multiplication wraps modulo 2^64, and an empty text returns the
    // starting value.
    for (unsigned char c : dump) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace netful
