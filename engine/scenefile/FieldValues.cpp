/*
 * Reads JSON values into component fields, checking type, shape and range, and reports failure as
 * an error text that is empty on success. ReadField stores plain values at once, but object and
 * component references are only checked for shape and queued, so that they can be looked up once
 * the objects they name exist. ResolvePending does that later, one queued reference at a time.
 * ComponentTypeName gives the readable class names used in messages.
 */
#include "engine/scenefile/FieldValues.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <typeindex>

#include "engine/core/Overload.h"
#include "engine/scenefile/JsonText.h"
#include "engine/scenefile/ReferencePath.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace netful {

namespace {

using nlohmann::json;

std::string Expected(const char* what, const json& got) {
    return std::string("expected ") + what + ", got " + Describe(got);
}

std::string ReadBool(const json& v, bool& out) {
    if (!v.is_boolean()) return Expected("true or false", v);
    out = v.get<bool>();
    return "";
}

// Works in double, which holds each 32-bit integer exactly, so one range check serves all three
// number kinds. A float with no fraction is accepted: 3.0 is read as 3, while 3.5 is refused.
std::string ReadInt(const json& v, int& out) {
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    double d = 0;
    // The unsigned test must come first, because is_number_integer is true for unsigned values
    // too. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check.
    if (v.is_number_unsigned())
        d = static_cast<double>(v.get<uint64_t>());
    else if (v.is_number_integer())
        d = static_cast<double>(v.get<int64_t>());
    else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>())
        d = v.get<double>();
    else
        return Expected("a whole number", v);
    // The check has to precede the cast, since converting an out-of-range double to int is
    // undefined.
    if (d < kMin || d > kMax)
        return Describe(v) + " is out of range for a whole number (-2147483648 to 2147483647)";
    out = static_cast<int>(d);
    return "";
}

std::string OutOfFloatRange(const json& v) {
    return Describe(v) + " is out of range for a number (-3.4e38 to 3.4e38)";
}

std::string ReadFloat(const json& v, float& out) {
    if (!v.is_number()) return Expected("a number", v);
    double d = v.get<double>();
    // Compared as double, before narrowing: 1e39 fits a double but not a float.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return OutOfFloatRange(v);
    out = static_cast<float>(d);
    return "";
}

std::string ReadString(const json& v, std::string& out) {
    if (!v.is_string()) return Expected("a text in double quotes", v);
    out = v.get<std::string>();
    return "";
}

std::string ReadVec2(const json& v, Vec2& out) {
    // Read into a local array first, so that a bad element leaves out unchanged.
    float f[2];
    if (std::string e = ReadFloats(v, 2, f, "[x, y]"); !e.empty()) return e;
    out = {f[0], f[1]};
    return "";
}

std::string ReadVec3(const json& v, Vec3& out) {
    float f[3];
    if (std::string e = ReadFloats(v, 3, f, "[x, y, z]"); !e.empty()) return e;
    out = {f[0], f[1], f[2]};
    return "";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHexColor(const std::string& s, Color& out) {
    // The hash and three pairs make 7 characters; a fourth pair, for alpha, makes 9.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    // Pair i sits at characters 1 + 2i and 2 + 2i, so i stops at 2 for 7 characters and at 3 for
    // 9, within ch. "#ff8000" gives 1, 128/255 (about 0.502) and 0, with alpha left at 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::string ReadColor(const json& v, Color& out) {
    const char* shape = "[r, g, b], [r, g, b, a] or \"#rrggbb\"";
    if (v.is_string()) {
        if (!ReadHexColor(v.get<std::string>(), out)) return Expected(shape, v);
        return "";
    }
    float f[4] = {1, 1, 1, 1};
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return Expected(shape, v);
    if (std::string e = ReadFloats(v, v.size(), f, shape); !e.empty()) return e;
    // With three channels the fourth is still its initial 1, so it passes the test and the colour
    // is opaque.
    for (float c : f)
        if (c < 0 || c > 1)
            return "colour channels run from 0 to 1, got " + Describe(v) + "; divide 0..255 values by 255";
    out = {f[0], f[1], f[2], f[3]};
    return "";
}

template <class T, class Read>
std::string ReadList(const json& v, std::vector<T>& out, Read read) {
    if (!v.is_array()) return Expected("a list [...]", v);
    // Filled on the side and moved in only at the end, so a bad element leaves the field's old
    // list whole.
    std::vector<T> items(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        if (std::string e = read(v[i], items[i]); !e.empty())
            return "element " + std::to_string(i) + ": " + e;
    out = std::move(items);
    return "";
}

bool IsReference(const json& v) {
    return v.is_string() || v.is_null();
}

const char* kReferenceShape = "a path like \"/A/B\", a template name, or null";

// Checks the shape only; whether the name leads to an object is found out in ResolvePending. The
// queued field still refers to the component's member, so the component must stay alive until
// then.
std::string QueueReference(const json& v, bool list, FieldPtr& field, const std::string& where,
                           std::vector<PendingReference>& pending) {
    if (list) {
        if (!v.is_array()) return Expected("a list of paths, template names or nulls", v);
        // The whole list is checked before anything is queued, so a bad element adds nothing to
        // pending.
        for (size_t i = 0; i < v.size(); ++i)
            if (!IsReference(v[i]))
                return "element " + std::to_string(i) + ": " + Expected(kReferenceShape, v[i]);
    } else if (!IsReference(v)) {
        return Expected(kReferenceShape, v);
    }
    pending.push_back(PendingReference{where, field, v});
    return "";
}

// The object a reference value names (nullptr for null); false with `error` set if it names none.
bool Target(const Scene& scene, const json& v, SceneObject*& out, std::string& error) {
    out = nullptr;
    // Null counts as success with out left null, which is how a scene file clears a reference;
    // only a name that resolves to nothing is an error.
    if (v.is_null()) return true;
    out = ResolveReference(scene, v.get<std::string>(), error);
    return out != nullptr;
}

std::string Lacks(SceneObject* obj, const std::type_info* type) {
    std::string name = ComponentTypeName(*type);
    return obj->Path() + " has no " + name + "; add one to it or point the field at an object that has one";
}

}  // namespace

std::string ReadFloats(const json& v, size_t n, float* out, const char* shape) {
    if (!v.is_array() || v.size() != n) return Expected(shape, v);
    // A first pass over the types lets a wrong kind of element report the whole shape: [1, "a"]
    // read as a Vec2 says that [x, y] was expected.
    for (size_t i = 0; i < n; ++i)
        if (!v[i].is_number()) return Expected(shape, v);
    for (size_t i = 0; i < n; ++i) {
        // Only range errors are left for this pass, and they name the element: [1, 1e39] fails at
        // element 1. Elements before it are already in out by then, which is why the readers above
        // pass a local array.
        if (std::string e = ReadFloat(v[i], out[i]); !e.empty())
            return "element " + std::to_string(i) + ": " + e;
    }
    return "";
}

std::string ComponentTypeName(const std::type_info& type) {
    // A registered type goes by its registered name; another falls back to its demangled C++ name,
    // or to the raw one if that fails.
    if (auto* e = TypeRegistry::Global().ByType(std::type_index(type))) return e->name;
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it must be released with std::free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(type.name());
}

std::string ReadField(FieldPtr& field, const json& v, const std::string& where,
                      std::vector<PendingReference>& pending) {
    // The field's type chooses the reader, not the JSON value: 3 is accepted for a float field and
    // refused for a text one.
    return std::visit(
        Overload{
            [&](bool* p) { return ReadBool(v, *p); },
            [&](int* p) { return ReadInt(v, *p); },
            [&](float* p) { return ReadFloat(v, *p); },
            [&](std::string* p) { return ReadString(v, *p); },
            [&](Vec2* p) { return ReadVec2(v, *p); },
            [&](Vec3* p) { return ReadVec3(v, *p); },
            [&](Color* p) { return ReadColor(v, *p); },
            [&](std::vector<int>* p) { return ReadList(v, *p, ReadInt); },
            [&](std::vector<float>* p) { return ReadList(v, *p, ReadFloat); },
            [&](std::vector<std::string>* p) { return ReadList(v, *p, ReadString); },
            [&](std::vector<Vec3>* p) { return ReadList(v, *p, ReadVec3); },
            [&](Handle<SceneObject>*) { return QueueReference(v, false, field, where, pending); },
            [&](ComponentRef&) { return QueueReference(v, false, field, where, pending); },
            [&](std::vector<Handle<SceneObject>>*) { return QueueReference(v, true, field, where, pending); },
            [&](ComponentRefList&) { return QueueReference(v, true, field, where, pending); },
        },
        field);
}

// Expects a reference queued by QueueReference: the value is taken as text or null, or a list of
// these, without another check. The last lambda takes the remaining field types and does nothing;
// where a specific lambda also matches, overload resolution prefers it to the generic one.
std::string ResolvePending(const Scene& scene, const PendingReference& ref) {
    const json& v = ref.value;
    std::string error;
    SceneObject* obj = nullptr;
    return std::visit(Overload{
                          [&](Handle<SceneObject>* p) -> std::string {
                              if (!Target(scene, v, obj, error)) return error;
                              *p = obj;
                              return "";
                          },
                          [&](const ComponentRef& r) -> std::string {
                              if (!Target(scene, v, obj, error)) return error;
                              // A refusal by assign is reported as the object lacking a component
                              // of the field's type.
                              return r.assign(obj) ? "" : Lacks(obj, r.type);
                          },
                          [&](std::vector<Handle<SceneObject>>* p) -> std::string {
                              // Collected aside, so a name that fails to resolve leaves the
                              // field's list as it was.
                              std::vector<Handle<SceneObject>> items(v.size());
                              for (size_t i = 0; i < v.size(); ++i) {
                                  if (!Target(scene, v[i], obj, error))
                                      return "element " + std::to_string(i) + ": " + error;
                                  items[i] = obj;
                              }
                              *p = std::move(items);
                              return "";
                          },
                          [&](const ComponentRefList& r) -> std::string {
                              // This list is resized and filled in place, so when an element
                              // fails, those before it are already assigned.
                              r.resize(v.size());
                              for (size_t i = 0; i < v.size(); ++i) {
                                  if (!Target(scene, v[i], obj, error))
                                      return "element " + std::to_string(i) + ": " + error;
                                  if (!r.assign(i, obj))
                                      return "element " + std::to_string(i) + ": " + Lacks(obj, r.type);
                              }
                              return "";
                          },
                          [&](auto) -> std::string { return ""; },
                      },
                      ref.field);
}

}  // namespace netful
