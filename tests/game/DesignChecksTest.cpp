// A scene the loader takes must never crash the game: every reference a behaviour dereferences,
// and every list it indexes by another's index, is refused at load when it is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/SceneFixture.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "shop/PlayerCollision.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

using nlohmann::json;

// Reads the small boarding scene anew on each call, so a caller may edit its copy freely. The last
// two arguments of parse make it throw on malformed text and skip comments in the file; a file
// that can't be opened gives empty text, which throws as well.
json Boarding() {
    std::ifstream in(FixturePath("boarding.json"));
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, true, true);
}

// Finds a top-level object by name and returns a reference into the scene, so edits through it
// change the scene itself. Adding or removing objects afterwards can invalidate that reference. An
// unknown name fails the test but still returns a null value, so the caller can run on to its own
// checks.
json& Object(json& scene, const std::string& name) {
    for (json& o : scene["objects"])
        if (o["name"] == name) return o;
    ADD_FAILURE() << "no object " << name;
    static json none;
    return none;
}

// Uses Object, so it reaches components of top-level objects only. Indexing a component that has
// no "fields" adds the key, which lets a case set a field on a component that listed none.
json& Fields(json& scene, const std::string& object, const std::string& type) {
    for (json& c : Object(scene, object)["components"])
        if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << "no " << type << " on " << object;
    static json none;
    return none;
}

// Goes by index because an erase would invalidate the iterators of a range loop. A type the object
// doesn't have leaves the scene as it was, and the case then fails on its expected message.
void RemoveComponent(json& scene, const std::string& object, const std::string& type) {
    json& list = Object(scene, object)["components"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["type"] == type) list.erase(i);
}

// Takes out a top-level object with all its children and components, so what goes missing for the
// other objects is every behaviour it carried.
void RemoveObject(json& scene, const std::string& name) {
    json& list = scene["objects"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["name"] == name) list.erase(i);
}

// How a complaint about the GameManager begins: the scene's name, the object's path, then the
// component. 'test.json' is the name the scene goes by when it is loaded from text, not a file on
// disk.
const std::string kGm = "scene 'test.json': /GameManager: component GameManager: ";
// Ends the messages about references that must lead to an object in the scene, not to a template.
const std::string kAnyObject = ": point it at an object of the scene";

// One way to break a scene: edit changes a freshly read copy, message is the error expected from
// loading it, and what names the case in a failure.
struct Case {
    const char* what;
    std::function<void(json&)> edit;
    std::string message;
};

// Each case spoils one thing in a scene that otherwise loads, and expects the loader to name the
// object, the component and the remedy. The text is compared whole, so rewording a message in a
// check means rewording it here.
TEST(DesignChecks, RefuseAtLoadWhatBoardingTheStationOrTheHudWouldDereference) {
    // Builds an edit that overwrites one GameManager field. The inner lambda captures by value
    // because it runs long after this call has returned. A nullptr value leaves a reference empty,
    // which is how most of the missing references below are made.
    auto gmField = [](const char* field, json value) {
        return [field, value](json& s) { Fields(s, "GameManager", "GameManager")[field] = value; };
    };
    // One edit can break several checks, and their complaints then come as separate lines in a
    // fixed order. An empty boatColliders, for instance, fails both the minimum of 1 and the match
    // with the station's 2 boats, and a scene without its GameManager draws one line each from
    // ShipUpgrade, PlayerMovement and PlayerCollision. A field whose key is erased is reported
    // like one set to null.
    const Case cases[] = {
        {"no player", gmField("player", nullptr),
         kGm + "field player: is empty; the game state moves and marks the player" + kAnyObject},
        {"player is a template",
         [](json& s) {
             // The template must exist for the name to lead somewhere; the refusal is then about
             // what the player field points at, not about an unknown name.
             s["templates"].push_back({{"name", "PlayerCopy"}});
             Fields(s, "GameManager", "GameManager")["player"] = "PlayerCopy";
         },
         kGm +
             "field player: /PlayerCopy is a template, not an object of the scene; the game state moves and "
             "marks the player" +
             kAnyObject},
        {"player without PlayerMovement", gmField("player", "/Dock"),
         kGm + "field player: /Dock has no PlayerMovement; point it at the player"},
        {"no load-full sign", [](json& s) { Fields(s, "UI", "UIManager").erase("loadFullSign"); },
         "scene 'test.json': /UI: component UIManager: field loadFullSign: is empty; the load-full sign is "
         "shown through it: point it at the sign" +
             kAnyObject},
        {"no boat", gmField("boatObject", nullptr),
         kGm + "field boatObject: is empty; boarding puts the player in it" + kAnyObject},
        {"boat without a seat",
         [](json& s) {
             // Raft is a real object in the scene, so the reference itself is good and only the
             // missing first child, the seat, is left to complain about.
             Object(s, "Dock")["children"].push_back({{"name", "Raft"}});
             Fields(s, "GameManager", "GameManager")["boatObject"] = "/Dock/Raft";
         },
         kGm + "field boatObject: /Dock/Raft has no children; the player sits in its first child: add one"},
        {"no sit position", gmField("boatSitPosition", nullptr),
         kGm + "field boatSitPosition: is empty; boarding moves the player to it" + kAnyObject},
        {"no stop position", gmField("boatStopPosition", nullptr),
         kGm + "field boatStopPosition: is empty; landing moves the player to it" + kAnyObject},
        {"no wait position", gmField("boatWaitPos", nullptr),
         kGm + "field boatWaitPos: is empty; the boat sails back to it after landing" + kAnyObject},
        {"no trolley", gmField("trolleyPos", nullptr),
         kGm + "field trolleyPos: is empty; landing, and a launch with fish carried, stack the catch on it" +
             kAnyObject},
        {"no boat colliders", gmField("boatColliders", json::array()),
         kGm +
             "field boatColliders: holds 0 objects; boarding shows the water collider of the boat in use: "
             "give "
             "it at least 1\n" +
             kGm +
             "field boatColliders: shorter than the 2 boats of the upgrade station /ShipUpgrade "
             "(boatColliders 0); give each one object per boat"},
        {"no boat visuals", gmField("boatVisuals", json::array()),
         kGm + "field boatVisuals: holds 0 objects; one model per boat kind: give it at least 1\n" + kGm +
             "field boatVisuals: shorter than the 2 boats of the upgrade station /ShipUpgrade (boatVisuals "
             "0); "
             "give each one object per boat"},
        {"boat lists shorter than the station's boats",
         [](json& s) {
             // Both lists are cut to one entry against the station's 2 boats. They are reported
             // together in one line with their lengths, and boatVisuals, which is left alone,
             // stays out of it.
             json& f = Fields(s, "GameManager", "GameManager");
             f["netVisuals"] = json::array({"/Boat/Net0"});
             f["boatColliders"] = json::array({"/Boat/Water0"});
         },
         kGm + "fields netVisuals and boatColliders: shorter than the 2 boats of the upgrade station "
               "/ShipUpgrade "
               "(netVisuals 1, boatColliders 1); give each one object per boat"},
        {"a boat collider left empty", gmField("boatColliders", json::array({"/Boat/Water0", nullptr})),
         kGm +
             "field boatColliders: element 1: is empty; boarding shows the water collider of the boat in "
             "use" +
             kAnyObject},
        {"no game state", [](json& s) { RemoveObject(s, "GameManager"); },
         "scene 'test.json': /ShipUpgrade: component ShipUpgrade: the scene has no GameManager; closing the "
         "station applies the boat to it: add one to an object of the scene\n"
         "scene 'test.json': /Player: component PlayerMovement: the scene has no GameManager; the player "
         "reads "
         "whether it is aboard from it: add one to an object of the scene\n"
         "scene 'test.json': /Player: component PlayerCollision: the scene has no GameManager; boarding and "
         "the "
         "shop's zones read the game state: add one to an object of the scene"},
        {"game state on a hidden object", [](json& s) { Object(s, "GameManager")["active"] = false; },
         "scene 'test.json': /ShipUpgrade: component ShipUpgrade: the scene's GameManager is on "
         "/GameManager, "
         "which is hidden, so it does not start with the scene; closing the station applies the boat to it: "
         "show that object\n"
         "scene 'test.json': /Player: component PlayerMovement: the scene's GameManager is on /GameManager, "
         "which is hidden, so it does not start with the scene; the player reads whether it is aboard from "
         "it: "
         "show that object\n"
         "scene 'test.json': /Player: component PlayerCollision: the scene's GameManager is on /GameManager, "
         "which is hidden, so it does not start with the scene; boarding and the shop's zones read the game "
         "state: show that object"},
        {"no fish tables", [](json& s) { RemoveObject(s, "FishManager"); },
         "scene 'test.json': /Player: component PlayerCollision: the scene has no FishManager; landing hands "
         "the "
         "carried fish to the trolley by species: add one to an object of the scene"},
        {"a tank's store zone at the top",
         [](json& s) {
             // Pushed straight into the scene's objects, the zone has no parent, so there would be
             // no tank for the stored fish to fly into.
             s["objects"].push_back({{"name", "Store"}, {"tag", "TankStoreArea"}});
         },
         "scene 'test.json': /Player: component PlayerCollision: the TankStoreArea zone /Store is a top "
         "object; "
         "stored fish fly into its parent (the tank): put it under one"},
        {"a tank pad with no tanks to pay into",
         [](json& s) {
             // The boarding scene loads without a LevelManager as long as nothing needs one; it is
             // this pad's tag that makes it required.
             s["objects"].push_back({{"name", "Pad"}, {"tag", "tankSpawnArea"}});
         },
         "scene 'test.json': /Player: component PlayerCollision: the scene has no LevelManager; the "
         "tankSpawnArea "
         "pad /Pad pays into its tanks: add one to an object of the scene"},
        {"a sell counter with nowhere to stack the notes",
         [](json& s) {
             // The two money fields are empty in the boarding scene already and are only asked for
             // once a FishSellArea counter exists, so adding the counter alone brings out both
             // lines.
             s["objects"].push_back({{"name", "Counter"}, {"tag", "FishSellArea"}});
         },
         kGm +
             "field moneyStackPrefab: is empty; a sale stacks notes made from it: name the note template\n" +
             kGm + "field moneyStackStartPos: is empty; a sale stacks the notes from it" + kAnyObject},
        {"station without its close button",
         [](json& s) { Fields(s, "ShipUpgrade", "ShipUpgrade")["btnCross"] = nullptr; },
         "scene 'test.json': /ShipUpgrade: component ShipUpgrade: field btnCross: is empty; it closes the "
         "station" +
             kAnyObject},
        {"station display model left empty",
         [](json& s) { Fields(s, "ShipUpgrade", "ShipUpgrade")["boatObjects"][1] = nullptr; },
         "scene 'test.json': /ShipUpgrade: component ShipUpgrade: field boatObjects: element 1: is empty; "
         "the "
         "station shows and resizes each model" +
             kAnyObject},
        {"station with a hull for one of its two boats",
         [](json& s) { Fields(s, "ShipUpgrade", "ShipUpgrade")["hullRadius"] = json::array({1.2}); },
         "scene 'test.json': /ShipUpgrade: component ShipUpgrade: field hullRadius: 1 values for 2 boats; "
         "give "
         "one per boat, or none to keep the boat's own mover"},
        {"station with a hull of no size",
         [](json& s) {
             // Both lists get one entry per boat, so the count is right and the check reaches the
             // values. Boats are counted from 0: the radius of 0 is the second entry and is
             // reported as boat 1.
             Fields(s, "ShipUpgrade", "ShipUpgrade")["hullRadius"] = json::array({1.2, 0});
             Fields(s, "ShipUpgrade", "ShipUpgrade")["hullAhead"] = json::array({0, 0.5});
         },
         "scene 'test.json': /ShipUpgrade: component ShipUpgrade: field hullRadius: boat 1: must be a size "
         "above 0 (units)"},
        {"player without poses", [](json& s) { RemoveComponent(s, "Player", "PlayerAnimController"); },
         "scene 'test.json': /Player: component PlayerMovement: /Player has no PlayerAnimController; the "
         "player's poses are asked through it: add one"},
        {"no coin label", [](json& s) { Fields(s, "UI", "UIManager").erase("txtCoinAmount"); },
         "scene 'test.json': /UI: component UIManager: field txtCoinAmount: is empty; the game state writes "
         "the "
         "coins in it" +
             kAnyObject},
        {"sounds with nothing to play them", [](json& s) { RemoveComponent(s, "Sound", "AudioSource"); },
         "scene 'test.json': /Sound: component SoundManager: field _audioSource: is empty and /Sound has no "
         "AudioSource; the sounds play through one: add one to the object or point the field at one"},
    };
    // Each case gets its own scene and its own fixture, so neither an edit nor an error carries
    // over to the next. EXPECT rather than ASSERT lets the remaining cases run after one fails.
    for (const Case& c : cases) {
        json scene = Boarding();
        c.edit(scene);
        SceneFixture fx(RegisterGameTypes);
        EXPECT_FALSE(fx.LoadText(scene.dump())) << c.what;
        // Equality rather than a search: a further complaint that the case didn't foresee fails it
        // too.
        EXPECT_EQ(fx.Error(), c.message) << c.what;
    }
}

// Reads the game's own island scene from the assets folder instead of a test fixture. The tests
// below quote its numbers, such as the 75 coins of Fish1 and the tank prices 100, 2000, 8000 and
// 15000, so a change to the island's design must be carried over into their messages.
json Island() {
    std::ifstream in(NETFUL_ASSETS "/scenes/island.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, true, true);
}

// The fields of the first component of `type` among the objects and templates, at any depth.
json* FirstOfType(json& objects, const std::string& type) {
    // Depth first: an object's own components come before its children's, and its children before
    // the next object. The pointer leads into the scene and is null when no component matches.
    for (json& o : objects) {
        // Asked before indexing, because [] on a json that isn't const would add the missing key
        // and so alter the scene under test.
        if (o.contains("components"))
            for (json& c : o["components"])
                if (c["type"] == type) return &c["fields"];
        if (o.contains("children"))
            if (json* found = FirstOfType(o["children"], type)) return found;
    }
    return nullptr;
}

// Looks through the objects first and the templates only if they hold none, so a type present in
// both is edited in the objects. As in Object, a type found nowhere fails the test and returns a
// null value that outlives the call.
json& FieldsOf(json& scene, const std::string& type) {
    json* found = FirstOfType(scene["objects"], type);
    if (!found) found = FirstOfType(scene["templates"], type);
    if (!found) ADD_FAILURE() << "no " << type;
    static json none;
    return found ? *found : none;
}

// A value play could never make would reach the save through its repair, or be used where it
// bounds another, so the island refuses it at load with the object and field named.
TEST(DesignChecks, RefuseAtLoadPricesAndCapacitiesPlayCouldNotMake) {
    // Each row puts one out-of-range value into an island that is otherwise left alone. Prices and
    // awayCapSeconds may be 0, but capacities and secondsPerCustomer must be at least 1. List
    // entries are counted from 0, so the third tank price is entry 2. The rare factor is judged by
    // its product with a fish's price: 100000000 times 75 is 7500000000, past 2147483647, while
    // 28633115 would still fit that fish with 2147483625.
    struct Bad {
        const char* type;
        const char* field;
        json value;
        std::string message;  // the whole error, after "scene 'test.json': "
    } cases[] = {
        {"LevelManager", "tankPrice", json::array({100, 2000, -1, 15000}),
         "/LevelManager: component LevelManager: field tankPrice: entry 2 is -1; give 0 or more coins"},
        {"GameManager", "expandPrice", -1,
         "/GameManager: component GameManager: field expandPrice: -1; give 0 or more coins"},
        {"GameManager", "playerCapacity", 0,
         "/GameManager: component GameManager: field playerCapacity: 0; the boat must carry at "
         "least one fish"},
        {"FishManager", "tankCapacity", -3,
         "/FishManager: component FishManager: field tankCapacity: -3; a tank must hold at least one "
         "fish"},
        {"FishManager", "rarePriceFactor", 100000000,
         "/FishManager: component FishManager: field rarePriceFactor: 100000000 times the price 75 "
         "of Fish1 is 7500000000 coins, past the 2147483647 the coins can hold; lower it"},
        {"DeliveryBoat", "price", -2000,
         "/DeliveryBoat: component DeliveryBoat: field price: -2000; give 0 or more coins"},
        {"Cashier", "price", -1500, "/Cashier: component Cashier: field price: -1500; give 0 or more coins"},
        {"TimeAway", "awayCapSeconds", -1,
         "/TimeAway: component TimeAway: field awayCapSeconds: -1; give 0 or more seconds"},
        {"TimeAway", "secondsPerCustomer", 0,
         "/TimeAway: component TimeAway: field secondsPerCustomer: 0; customers come at most once a second "
         "(1 or more)"},
        {"FishStats", "fishPrice", -75,
         "/Fish1: component FishStats: field fishPrice: -75; give 0 or more coins"},
    };
    for (const Bad& c : cases) {
        // Names the row as type and field, for example LevelManager.tankPrice, in any failure
        // below.
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        json scene = Island();
        FieldsOf(scene, c.type)[c.field] = c.value;
        SceneFixture fx(RegisterGameTypes);
        EXPECT_FALSE(fx.LoadText(scene.dump()));
        // Searches for the message instead of comparing the whole error, so other complaints about
        // the same value may stand beside it. The economy block, for one, also holds tank prices
        // that the field has to match.
        EXPECT_NE(fx.Error().find("scene 'test.json': " + c.message), std::string::npos) << fx.Error();
    }
}

// A tag is refused only on a trigger collider in the Zones layer; the solid wall and the trigger
// in the Default layer carry the same mistyped tag and load. Tags are matched with their case, so
// boatzone is not boatZone. An empty tag is accepted, and a known tag can still be refused when
// the behaviour that serves it is missing.
TEST(DesignChecks, AZoneWhoseTagNoRuleReadsIsRefusedNamingItAndTheKnownTags) {
    // The full list as the message prints it, so a tag added to or dropped from the game's zones
    // changes this text as well.
    const std::string known =
        "give it one of boatZone, TankStoreArea, bbqstorearea, fishStoreArea, tankSpawnArea, landExpandArea, "
        "deliveryBoatPad, cashierPad, FishSellArea, MoneyStash, water, or none";
    // Makes an object named Counter with a single BoxCollider, plus the behaviour if one is given.
    auto zone = [](const char* tag, bool trigger, const char* layer, const char* behaviour = nullptr) {
        // The braces matter: nlohmann json turns a list of pairs that each start with a string
        // into an object, and the extra pair of braces around the collider keeps "components" an
        // array with one element.
        json o{{"name", "Counter"},
               {"tag", tag},
               {"components", {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", trigger}, {"layer", layer}}}}}}};
        if (behaviour) o["components"].push_back({{"type", behaviour}});
        return o;
    };
    const struct {
        const char* what;
        json object;
        bool asTemplate;
        std::string message;  // "" when the scene loads
    } cases[] = {
        {"a mistyped zone", zone("FishSelArea", true, "Zones"), false,
         "scene 'test.json': /Counter: tag 'FishSelArea': no zone of the game has this tag, so walking in "
         "would do nothing; " +
             known},
        {"a mistyped zone in a template, whose copies are zones", zone("boatzone", true, "Zones"), true,
         "scene 'test.json': /Counter: tag 'boatzone': no zone of the game has this tag, so walking in would "
         "do nothing; " +
             known},
        {"a known zone", zone("boatZone", true, "Zones", "BoatZone"), false, ""},
        {"a known zone without its behaviour", zone("boatZone", true, "Zones"), false,
         "scene 'test.json': /Counter: the boatZone zone has no BoatZone; standing in it would do nothing: add one"},
        {"an untagged zone, read by its own behaviour", zone("", true, "Zones"), false, ""},
        {"a solid wall on the zones layer is no zone", zone("FishSelArea", false, "Zones"), false, ""},
        {"a trigger on another layer is no zone", zone("FishSelArea", true, "Default"), false, ""},
    };
    for (const auto& c : cases) {
        json scene = Boarding();
        // Replaces the whole physics block, so that both layer names used by the cases are known
        // to the scene.
        scene["physics"] = {{"layers", {"Default", "Zones"}}};
        // A template's copies would be zones in play, so the same object is checked in either list
        // and reported under the same path, /Counter.
        scene[c.asTemplate ? "templates" : "objects"].push_back(c.object);
        SceneFixture fx(RegisterGameTypes);
        bool loaded = fx.LoadText(scene.dump());
        // An empty message stands for a scene that must load. If such a scene is refused, the
        // loader's error is printed with the case.
        EXPECT_EQ(loaded, c.message.empty()) << c.what << ": " << fx.Error();
        if (!c.message.empty()) {
            EXPECT_EQ(fx.Error(), c.message) << c.what;
        }
    }
}

// The island keeps some values twice, in its economy block and in the components that use them.
// Each case changes one side only, so the two disagree, and the message gives both values.
TEST(DesignChecks, TheEconomyBlockMustReadAndEveryFieldHoldingOneOfItsValuesMustAgree) {
    // Changes the component's side. The copies taken by [=] are needed because the edit runs
    // later, in the loop.
    auto field = [](const char* type, const char* name, json value) {
        return [=](json& s) { FieldsOf(s, type)[name] = value; };
    };
    // Changes the block's side and leaves the components as they are.
    auto economy = [](const char* name, json value) { return [=](json& s) { s["economy"][name] = value; }; };
    const std::string agree = "; the two must agree: give the field the block's value";
    // The first case expects the range error alone: with landPrice at -1 the block doesn't read,
    // and no disagreement with the field's 3000 is reported. Values needn't have the same form on
    // both sides: mapID 0 is matched against tanksInTurn true, and a station with 3 boats of 50
    // against the list of boats, where [50, 60, 50] differs only in the second.
    const Case cases[] = {
        {"a block that does not read", economy("landPrice", -1),
         "economy: landPrice is -1; give 0 to 2147483647"},
        {"tank prices", field("LevelManager", "tankPrice", json::array({100, 2000, 8000, 9000})),
         "/LevelManager: component LevelManager: field tankPrice: [100, 2000, 8000, 9000], but the economy "
         "block gives tankPrices [100, 2000, 8000, 15000]" +
             agree},
        {"tanks in turn", economy("tanksInTurn", false),
         "/LevelManager: component LevelManager: field mapID: 0 (tanks on sale in turn), but the economy "
         "block gives tanksInTurn false" +
             agree},
        {"rare factor", economy("rareFactor", 4),
         "/FishManager: component FishManager: field rarePriceFactor: 5, but the economy block gives "
         "rareFactor 4" +
             agree},
        {"tank capacity", field("FishManager", "tankCapacity", 9),
         "/FishManager: component FishManager: field tankCapacity: 9, but the economy block gives "
         "tankCapacity 8" +
             agree},
        {"land price", field("GameManager", "expandPrice", 2999),
         "/GameManager: component GameManager: field expandPrice: 2999, but the economy block gives "
         "landPrice 3000" +
             agree},
        {"designed capacity", economy("designedCapacity", 20),
         "/GameManager: component GameManager: field playerCapacity: 12, but the economy block gives "
         "designedCapacity 20" +
             agree},
        {"delivery boat price", field("DeliveryBoat", "price", 1000),
         "/DeliveryBoat: component DeliveryBoat: field price: 1000, but the economy block gives "
         "deliveryBoatPrice "
         "2000" +
             agree},
        {"boats", economy("boats", json::array({50, 60, 50})),
         "/UpgradeStation: component ShipUpgrade: field boatObjects: 3 boats, each carrying 50, but the "
         "economy block gives boats [50, 60, 50]" +
             agree},
    };
    for (const auto& c : cases) {
        json scene = Island();
        c.edit(scene);
        SceneFixture fx(RegisterGameTypes);
        EXPECT_FALSE(fx.LoadText(scene.dump())) << c.what;
        // Compared whole, so each of these edits must bring exactly one complaint and upset no
        // other field.
        EXPECT_EQ(fx.Error(), "scene 'test.json': " + c.message) << c.what;
    }
}

TEST(DesignChecks, ANewGameStartsWithTheCoinsTheEconomyGives) {
    json scene = Island();
    // Nothing is put in the prefs before the load, so there is no saved coin count that could take
    // the place of these 250.
    scene["economy"]["startCoins"] = 250;
    SceneFixture fx(RegisterGameTypes);
    // ASSERT, because the lines below need the scene's GameManager, which a refused scene can't be
    // relied on to have.
    ASSERT_TRUE(fx.LoadText(scene.dump())) << fx.Error();
    fx.Run(0.1);
    EXPECT_EQ(fx.GetScene().Instance<GameManager>()->coinAmount, 250);
}

// The station is what offers a choice of boats; without one the scene must still load, and
// boarding must fall back to entry 0 of the boat lists.
TEST(DesignChecks, BoardingWithoutAnUpgradeStationUsesTheFirstBoat) {
    json scene = Boarding();
    RemoveObject(scene, "ShipUpgrade");
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.LoadText(scene.dump())) << fx.Error();
    // One frame first, so the behaviours have started before the player is moved to where boarding
    // begins.
    fx.Step();
    fx.Find("/Player")->SetPosition({0, -3, 10});
    fx.Run(0.05);
    GameManager* gm = fx.GetScene().Instance<GameManager>();
    // Boarding is what picks the water collider, so the two checks after this mean nothing unless
    // the player is aboard.
    ASSERT_TRUE(gm->inBoat);
    EXPECT_EQ(gm->boatWaterCollider.Get(), fx.Find("/Boat/Water0"));
    EXPECT_TRUE(fx.Find("/Boat/Water0")->ActiveSelf());
}

// Panels and buttons are optional, unlike the references refused at load above: the scene loads
// without them, and clicks on the buttons that remain must do no harm.
TEST(DesignChecks, ButtonsAndPanelsTheSceneLeavesOutAreSkipped) {
    json scene = Boarding();  // it names no panels at all
    Fields(scene, "UI", "UIManager").erase("btnCrossSetting");
    SceneFixture fx(RegisterGameTypes);
    ASSERT_TRUE(fx.LoadText(scene.dump())) << fx.Error();
    fx.Step();
    fx.Find("/UI/Settings")->GetComponent<Button>()->Click();
    fx.Find("/UI/Collection")->GetComponent<Button>()->Click();
    // A frame after the clicks, so anything they set going also runs without the panels.
    fx.Step();
    EXPECT_TRUE(fx.Find("/UI/Settings")->ActiveSelf());
}

}  // namespace
}  // namespace netful
