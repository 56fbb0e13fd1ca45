/*
 * Gathers the rules and the game state by passing one plain value through the scene's parts in
 * order, and hands a changed state back to them the same way. An economy block, where there is
 * one, replaces the economy the parts gave.
 */
#include "state/SceneRules.h"

#include "platform/Scene.h"
#include "rules/EconomyReader.h"
#include "state/GameManager.h"
#include "state/ScenePart.h"

namespace netful {

bool SceneEconomy(const Scene& scene, Economy& out) {
    const std::string* block = scene.Block(kEconomyBlock);
    if (!block) return false;
    // Read into a local, so a failed read leaves `out` untouched and ReadRules keeps the parts'
    // economy.
    Economy e;
    std::string error;
    // The loader refused the scene if the block did not read.
    if (!ReadEconomy(*block, e, error)) return false;
    out = std::move(e);
    return true;
}

std::string CheckEconomyAgrees(const Scene& scene) {
    Economy block;
    if (!SceneEconomy(scene, block)) return "";
    std::string out;
    for (const ScenePart* part : FindParts(scene, true)) part->CheckAgainst(block, out);
    return out;
}

Rules ReadRules(const Scene& scene) {
    Rules r;
    for (const ScenePart* part : FindParts(scene)) part->ReadDesign(r);
    // The block gives the whole economy; the parts still say what the island has.
    SceneEconomy(scene, r.economy);
    return r;
}

Rules DesignRules(const Scene& scene) {
    const GameManager* gm = scene.Instance<GameManager>();
    // Once saveChecked is set the fields may hold restored values, so the kept copy answers
    // instead of a fresh read.
    return gm && gm->saveChecked ? gm->designRules : ReadRules(scene);
}

GameState ReadGameState(const Scene&, const std::vector<ScenePart*>& parts) {
    GameState s;
    for (const ScenePart* part : parts) part->ReadState(s);
    return s;
}

GameState ReadGameState(const Scene& scene) {
    return ReadGameState(scene, FindParts(scene));
}

void WriteGameState(const std::vector<ScenePart*>& parts, const GameState& was, const GameState& now,
                    const Rules& rules) {
    // Each part gets the same `was` and `now`, so what counts as changed does not depend on parts
    // written earlier.
    for (ScenePart* part : parts) part->WriteState(was, now, rules);
}

}  // namespace netful
