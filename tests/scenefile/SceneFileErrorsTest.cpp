/*
 * Loads broken scene texts and compares the loader's error text whole, word for word. Most cases
 * are rows of kBroken: JsonOf turns a row into JSON, either its own text or one built around the
 * shared targets of WithTargets, and the first test loads it and checks the message. The remaining
 * tests cover what a single row does not: that a failed load starts no component, that several
 * mistakes are reported together, and that a file that cannot be opened is named by its path.
 */
#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "tests/scenefile/Probe.h"

using namespace netful;

namespace {

struct BrokenScene {
    // Labels a failing case, and for a row with null json it is also the key JsonOf looks up, so
    // rewording it there means changing JsonOf too.
    const char* what;
    // Null when JsonOf builds the text instead.
    const char* json;
    const char* message;  // the whole message the loader gives
};

// A scene object /Plain with no Probe, and /Holder/Item with one, for references to point at.
std::string WithTargets(const std::string& objects) {
    // The text is spliced in after a trailing comma, so it must hold at least one object, with
    // commas between several and none at the end; an empty string would leave the comma dangling
    // and turn the case into a syntax error. Neither /Plain nor the template child Fish/Fin has a
    // Probe, while /Holder/Item does, which gives the component references both a wrong and a
    // right target.
    return R"({"templates": [{"name": "Fish", "children": [{"name": "Fin"}]}],
               "objects": [{"name": "Plain"},
                           {"name": "Holder", "children": [{"name": "Item", "components": [{"type": "Probe"}]}]},
                           )" +
           objects + "]}";
}

// Lines and columns count from 1, and a number is located by its first character, sign included:
// in the speed case 1e39 starts at column 81, so changing the JSON before it, even by a space,
// moves the expected column. The number cases differ in where they overflow: 3000000000 passes the
// int maximum of 2147483647, 1e39 fits a double but not a float, whose maximum is about 3.4e38,
// and -2e400 does not even fit a double.
const BrokenScene kBroken[] = {
    {"syntax error", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}",
     "scene 'test.json': line 2, column 16: syntax error while parsing object key - unexpected ','; expected "
     "string literal"},
    {"top is not an object", "[1, 2]",
     "scene 'test.json': expected an object {\"templates\": [...], \"objects\": [...]} at the top, got "
     "[1,2]"},
    {"unknown top key", R"({"object": []})",
     "scene 'test.json': top: unknown key 'object'; did you mean 'objects'?; expected physics, templates, "
     "objects"},
    {"missing name", R"({"objects": [{"tag": "A"}]})",
     "scene 'test.json': objects: element 0: missing \"name\""},
    {"unknown object key", R"({"objects": [{"name": "A", "posiiton": [0, 0, 0]}]})",
     "scene 'test.json': /A: unknown key 'posiiton'; did you mean 'position'?; expected name, tag, active, "
     "position, "
     "rotation, scale, components, children"},
    {"bad position", R"({"objects": [{"name": "A", "position": [0, 0]}]})",
     "scene 'test.json': /A: position: expected [x, y, z], got [0,0]"},
    {"unknown class", R"({"objects": [{"name": "A", "components": [{"type": "Prob"}]}]})",
     "scene 'test.json': /A: component 0: unknown component class 'Prob'; did you mean 'Probe'?"},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"cuont": 1}}]}]})",
     "scene 'test.json': /A: component Probe: unknown field 'cuont'; did you mean 'count'?; Probe's fields "
     "are flag, "
     "count, mood, speed, label, size, offset, tint, target, peer, ids, weights, names, points, stops, "
     "peers"},
    {"field on a component without fields",
     R"({"objects": [{"name": "A", "components": [{"type": "Marker", "fields": {"x": 1}}]}]})",
     "scene 'test.json': /A: component Marker: unknown field 'x'; Marker has no design fields"},
    {"text for a whole number",
     R"({"objects": [{"name": "Shop", "children": [{"name": "Tank3", "components": [
         {"type": "Probe", "fields": {"count": "three"}}]}]}]})",
     "scene 'test.json': /Shop/Tank3: component Probe: field count: expected a whole number, got \"three\""},
    {"fraction for a whole number",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 2.5}}]}]})",
     "scene 'test.json': /A: component Probe: field count: expected a whole number, got 2.5"},
    {"whole number out of range",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 3000000000}}]}]})",
     "scene 'test.json': /A: component Probe: field count: 3000000000 is out of range for a whole number "
     "(-2147483648 to 2147483647)"},
    {"number for a flag",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"flag": 1}}]}]})",
     "scene 'test.json': /A: component Probe: field flag: expected true or false, got 1"},
    {"colour in bytes",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"tint": [255, 0, 0]}}]}]})",
     "scene 'test.json': /A: component Probe: field tint: colour channels run from 0 to 1, got [255,0,0]; "
     "divide "
     "0..255 values by 255"},
    {"bad list element",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"points": [[1, 2, 3], [1]]}}]}]})",
     "scene 'test.json': /A: component Probe: field points: element 1: expected [x, y, z], got [1]"},
    {"number for a reference",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": 5}}]}]})",
     "scene 'test.json': /A: component Probe: field target: expected a path like \"/A/B\", a template name, "
     "or "
     "null, got 5"},
    {"path to nothing", nullptr,
     "scene 'test.json': /A: component Probe: field target: '/Holder/Itme': /Holder has no child called "
     "'Itme'"},
    {"unknown top name", nullptr,
     "scene 'test.json': /A: component Probe: field target: '/Nowhere': no top object or template is called "
     "'Nowhere'"},
    {"scene object named as a template", nullptr,
     "scene 'test.json': /A: component Probe: field target: 'Plain': no template is called 'Plain'; for the "
     "scene "
     "object write '/Plain'"},
    {"component reference to an object without one", nullptr,
     "scene 'test.json': /A: component Probe: field peer: /Plain has no Probe; add one to it or point the "
     "field at "
     "an object that has one"},
    {"component list element without one", nullptr,
     "scene 'test.json': /A: component Probe: field peers: element 1: /Fish/Fin has no Probe; add one to it "
     "or "
     "point the field at an object that has one"},
    {"collider on an undeclared layer",
     R"({"physics": {"layers": ["Default", "Fish"]},
         "objects": [{"name": "A", "components": [{"type": "BoxCollider", "fields": {"layer": "Fsh"}}]}]})",
     "scene 'test.json': /A: component BoxCollider: field layer: 'Fsh' is not a layer of this scene; did you "
     "mean "
     "'Fish'?; declare it under physics.layers (declared: Default, Fish)"},
    {"ignored pair naming an undeclared layer",
     R"({"physics": {"layers": ["Default", "Fish"], "ignore": [["Fish", "Boat"]]}})",
     "scene 'test.json': physics: ignore: element 0: 'Boat' is not a declared layer; declared: Default, "
     "Fish"},
    {"number past a double",
     "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\", \"components\": [\n"
     "  {\"type\": \"Probe\", \"fields\": {\"weights\": [1, -2e400]}}]}]}]}",
     "scene 'test.json': line 2, column 47: /A/B: component Probe: field weights: the number -2e400 is out "
     "of range for a number (-3.4e38 to 3.4e38)"},
    {"number past a float",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": 1e39}}]}]})",
     "scene 'test.json': line 1, column 81: /A: component Probe: field speed: the number 1e39 is out of "
     "range "
     "for a number (-3.4e38 to 3.4e38)"},
    {"position past a float", R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
     "scene 'test.json': line 1, column 44: /A: position: the number -1e39 is out of range for a number "
     "(-3.4e38 to 3.4e38)"},
    {"lists nested 100000 deep", nullptr,
     "scene 'test.json': line 1, column 513: lists and objects nest more than 512 levels deep"},
    {"a deeply nested list at the top", nullptr,
     "scene 'test.json': expected an object {\"templates\": [...], \"objects\": [...]} at the top, got "
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."},
    {"two templates of one name",
     R"({"templates": [{"name": "Fish"}, {"name": "Fish", "tag": "collectible"}], "objects": []})",
     "scene 'test.json': /Fish: a second template named 'Fish'; templates are found by name: rename one of "
     "them"},
    {"ambiguous path", nullptr,
     "scene 'test.json': /A: component Probe: field target: '/Twins/Twin': /Twins has 2 children called "
     "'Twin'; "
     "give them distinct names"},
};

// The reference cases share a scene of targets.
std::string JsonOf(const BrokenScene& c) {
    if (c.json) return c.json;
    // Copied into a std::string so that the == tests below compare text, not pointers.
    std::string what = c.what;
    // Wraps a complete JSON object of fields in an object called A, which is why these messages
    // start at /A.
    auto probe = [](const std::string& fields) {
        return R"({"name": "A", "components": [{"type": "Probe", "fields": )" + fields + "}]}";
    };
    // The brackets are never closed, yet the expected error is the depth limit: the 513th bracket,
    // at column 513, is the first beyond 512 levels.
    if (what == "lists nested 100000 deep") return std::string(100000, '[');
    // 500 levels stay under the limit of 512 and every bracket is closed, so the text parses and
    // fails only because the top is a list. The message quotes just the start of it, ending in
    // dots.
    if (what == "a deeply nested list at the top") return std::string(500, '[') + std::string(500, ']');
    // /Holder exists and only the last step fails, so the message can name the parent that was
    // searched.
    if (what == "path to nothing") return WithTargets(probe(R"({"target": "/Holder/Itme"})"));
    if (what == "unknown top name") return WithTargets(probe(R"({"target": "/Nowhere"})"));
    // Without a leading slash the name is looked up among the templates, where Plain is not found;
    // the message then points to the scene object of that name.
    if (what == "scene object named as a template") return WithTargets(probe(R"({"target": "Plain"})"));
    // The path itself resolves, so the error is about the missing Probe and not about the path.
    if (what == "component reference to an object without one")
        return WithTargets(probe(R"({"peer": "/Plain"})"));
    // Element 0 is valid, which shows that the message counts from 0 and picks out the bad
    // element. Fish/Fin has no leading slash, so it leads into the template Fish.
    if (what == "component list element without one")
        return WithTargets(probe(R"({"peers": ["/Holder/Item", "Fish/Fin"]})"));
    // Reached by the "ambiguous path" row, and by any other null-json row whose name matches
    // nothing above; a new one needs its own branch before this. The two children called Twin make
    // /Twins/Twin match twice.
    return WithTargets(R"({"name": "Twins", "children": [{"name": "Twin"}, {"name": "Twin"}]}, )" +
                       probe(R"({"target": "/Twins/Twin"})"));
}

}  // namespace

// The EXPECT checks let the loop go on after a failing row, so one run shows every row that is
// wrong, each labelled with its name.
TEST(SceneFileErrors, NameTheFileTheObjectAndTheFieldAndSayWhatIsExpected) {
    test::RegisterProbeTypes();
    for (const BrokenScene& c : kBroken) {
        // A new fixture for each row keeps the objects and errors of one load out of the next.
        SceneFixture fx;
        EXPECT_FALSE(fx.LoadText(JsonOf(c))) << c.what;
        EXPECT_EQ(fx.Error(), c.message) << c.what;
    }
}

// /Holder/Item is valid and comes before /A, whose peer points to an object with no Probe. The
// mistake in /A must keep both from starting, not just the component that has it.
TEST(SceneFileErrors, LeaveEveryStartUpUnrun) {
    test::RegisterProbeTypes();
    SceneFixture fx;
    ASSERT_FALSE(fx.LoadText(
        WithTargets(R"({"name": "A", "components": [{"type": "Probe", "fields": {"peer": "/Plain"}}]})")));
    // Both objects can still be looked up after the failed load, and the test relies on that to
    // read their counters.
    EXPECT_EQ(fx.Get<test::Probe>("/Holder/Item")->startUps, 0);
    EXPECT_EQ(fx.Get<test::Probe>("/A")->startUps, 0);
}

// Two bad values and one reference to nothing sit in a single component, and each gets its own
// line, joined by newlines with none at the end. The count line comes before the flag line, as in
// the JSON, although Probe::Reflect lists flag first.
TEST(SceneFileErrors, ReportSeveralMistakesAtOnce) {
    test::RegisterProbeTypes();
    SceneFixture fx;
    ASSERT_FALSE(fx.LoadText(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {
        "count": "x", "flag": 0, "target": "/B"}}]}]})"));
    EXPECT_EQ(fx.Error(),
              "scene 'test.json': /A: component Probe: field count: expected a whole number, got \"x\"\n"
              "scene 'test.json': /A: component Probe: field flag: expected true or false, got 0\n"
              "scene 'test.json': /A: component Probe: field target: '/B': no top object or template is "
              "called 'B'");
}

// No types are registered because the load ends before any component is read. The message carries
// the path given to Load where the LoadText cases have test.json, and ends with the system's own
// reason.
TEST(SceneFileErrors, NameAMissingFileByItsPath) {
    SceneFixture fx;
    EXPECT_FALSE(fx.Load("/nonexistent/island.json"));
    EXPECT_EQ(fx.Error(), "scene '/nonexistent/island.json': cannot open it: No such file or directory");
}
