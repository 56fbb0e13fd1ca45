#pragma once
// A behaviour that holds a part of the game in its fields: design values a scene file gives, and
// progress the launch restores and the dump shows. The session reads the game from every part
// before a verb and writes it back after; the rules come from the parts where a scene has no
// economy block, and the parts' design fields are checked against the block where it has one.
#include <string>
#include <vector>

#include "rules/GameState.h"
#include "rules/Rules.h"

namespace netful {

class Component;
class Scene;

class ScenePart {
public:
    virtual ~ScenePart() = default;
    // Adds this part's design values and what it offers to `rules`. Read at load or at the
    // launch, before anything restores over the design.
    virtual void ReadDesign(Rules& /*rules*/) const {}
    // One line for each design field holding a value of the economy block differently.
    virtual void CheckAgainst(const Economy& /*block*/, std::string& /*out*/) const {}
    // Adds this part of the game as the fields hold it now.
    virtual void ReadState(GameState& /*state*/) const {}
    // Takes this part of `now`; `was` is the state the fields were read as.
    virtual void WriteState(const GameState& /*was*/, const GameState& /*now*/, const Rules& /*rules*/) {}
    // The save has been repaired, before any behaviour restores from it.
    virtual void AfterRepair() {}
};

// Every part of the scene, in the order the scene lists them; at load only those on shown objects,
// as the scene will start them.
std::vector<ScenePart*> FindParts(const Scene& scene, bool atLoad = false);

// Adds to `out` the line saying that `type`'s field `field` of `c` holds `held` where the economy
// block's `blockField` gives `given`, unless `agree`.
void Disagree(std::string& out, const Component& c, const char* type, const std::string& field,
              const std::string& held, const char* blockField, const std::string& given, bool agree);
// Each line of `problems` as the loader names a component's: "/Path: component Type: line".
std::string AsLinesOf(const Component& c, const char* type, const std::string& problems);
// "[1, 2, 3]"
std::string NumberList(const std::vector<int>& list);

}  // namespace netful
