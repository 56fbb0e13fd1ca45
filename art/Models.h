#pragma once
// The game's models, made in code once per process: every mesh name the scenes use, with the
// animation clips that pose it. Meshes are numbered; a model's clips name ranges of them. The
// meshes themselves come from one file per family of models (people, boats, fish, shop, island).
#include <string>
#include <string_view>
#include <vector>

#include "art/ClipFrames.h"
#include "art/PrimitiveMeshes.h"
#include "platform/Camera.h"

namespace netful {

struct ModelClip {
    std::string state;  // the animator state (or "Walk" / "Idle" for walkers) it plays in
    int firstMesh = 0;
    int frames = 1;
    float fps = 1;  // frames per second; the clip loops
};

struct Model {
    // What drives the pose: nothing, the object's Animator state, its own walking (customers), or
    // the game clock (fish tails, seagull wings).
    enum class Motion { Still, Animator, Walker, Ambient };
    std::string name;
    std::vector<ModelClip> clips;  // clips[0] plays when no other matches
    Motion motion = Motion::Still;
    float shadowRadius = 0;  // a blob shadow this wide under it; 0 for none
    // Glass or water of its own (faces with alpha under 1): its solid faces are drawn with the solid
    // meshes, its see-through ones blended after the sea and before the fish; the renderer's colour
    // alpha scales the see-through faces' own.
    bool seeThrough = false;
    bool sky = false;        // drawn behind everything, around the eye
    bool overWater = false;  // drawn over see-through water: fish under the sea show bright
    Bounds bounds;           // of every pose
};

class ModelCatalogue {
public:
    ModelCatalogue();
    const std::vector<MeshData>& Meshes() const { return meshes_; }
    const std::vector<Model>& Models() const { return models_; }
    // The model's index, or -1 for a name no model has.
    int Find(std::string_view name) const;
    // The clip of the model that plays in `state` (its first clip when none is named so).
    const ModelClip& ClipFor(const Model& m, std::string_view state) const;

private:
    // With fitUnitBox the model is stretched to fill the unit cube about its origin, as the cube
    // that stood in for it did: props and fish that scenes size by their scale.
    void Add(Model m, std::vector<ClipFrames> clips, bool fitUnitBox = false);
    std::vector<MeshData> meshes_;
    std::vector<Model> models_;
};

// Built on first use and never changed after.
const ModelCatalogue& Models();

}  // namespace netful
