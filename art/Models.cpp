/*
 * Gathers the meshes of every model into one numbered list and records which range of it each
 * animation clip plays. The constructor describes each model and passes it with its frames to Add,
 * which may fit them to a unit box, then stores the meshes and measures the bounds. Lookups
 * afterwards go from a name to a model index, and from a state to a clip. The single catalogue is
 * shared by all callers and read-only to them.
 */
#include "art/Models.h"

#include <utility>

#include "art/BoatModels.h"
#include "art/CharacterModels.h"
#include "art/FishModels.h"
#include "art/IslandModels.h"
#include "art/ShopModels.h"

namespace netful {

namespace {

// Leaves clips and bounds for Add to fill; the rarer sky and overWater flags are set by the caller
// before Add stores the model.
Model Describe(std::string name, Model::Motion motion = Model::Motion::Still, float shadow = 0,
               bool seeThrough = false) {
    Model m;
    m.name = std::move(name);
    m.motion = motion;
    m.shadowRadius = shadow;
    m.seeThrough = seeThrough;
    return m;
}

Bounds BoundsOfAll(const std::vector<MeshData>& meshes) {
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshData& m : meshes)
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    // Without vertices lo stays above hi, and default bounds are returned instead of a huge
    // inverted box.
    if (lo.x > hi.x) return {};
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

void ModelCatalogue::Add(Model m, std::vector<ClipFrames> clips, bool fitUnitBox) {
    if (fitUnitBox) {
        std::vector<MeshData> frames;
        for (const ClipFrames& c : clips) frames.insert(frames.end(), c.frames.begin(), c.frames.end());
        // One box holds the frames of all clips. Fitting each frame to its own box would make the
        // model swell and shift as it moves.
        Bounds b = BoundsOfAll(frames);
        // The floor avoids a division by zero when a model is flat along an axis.
        Vec3 size = glm::max(b.extents * 2.0f, Vec3(1e-4f));
        for (ClipFrames& c : clips)
            for (MeshData& f : c.frames)
                for (MeshVertex& v : f.vertices) {
                    v.position = (v.position - b.center) / size;
                    // Positions are divided by the size, so normals are multiplied by it to stay
                    // square to their faces.
                    v.normal = glm::normalize(v.normal * size);
                }
    }
    std::vector<MeshData> all;
    for (ClipFrames& c : clips) {
        // The start is read before this clip's frames are appended: with 10 meshes stored, a clip
        // of 6 frames covers 10 to 15.
        ModelClip clip{c.state, static_cast<int>(meshes_.size()), static_cast<int>(c.frames.size()), c.fps};
        for (MeshData& f : c.frames) {
            // The copy for the bounds must come before the move, which gives the frame's contents
            // away.
            all.push_back(f);
            meshes_.push_back(std::move(f));
        }
        m.clips.push_back(clip);
    }
    m.bounds = BoundsOfAll(all);
    models_.push_back(std::move(m));
}

ModelCatalogue::ModelCatalogue() {
    using Motion = Model::Motion;
    for (std::string_view name : PrimitiveMeshNames())
        Add(Describe(std::string(name)), {{"", {MakePrimitiveMesh(name)}, 1}});

    Add(Describe("Player", Motion::Animator, 0.7f), PlayerClips());
    Add(Describe("Customer", Motion::Walker, 0.7f), CustomerClips());
    Add(Describe("Cashier", Motion::Ambient, 0.7f), CashierClips());

    const char* boats[] = {"BoatSmall", "BoatMedium", "BoatLarge"};
    const char* nets[] = {"NetSmall", "NetMedium", "NetLarge"};
    const Vec2 netSizes[] = {{2.4f, 1.2f}, {3, 1.6f}, {3.6f, 2}};
    for (int k = 0; k < 3; ++k) {
        Add(Describe(boats[k], Motion::Still, 1.0f + 0.35f * static_cast<float>(k)),
            {{"", {BoatMesh(k)}, 1}});
        Add(Describe(nets[k]), {{"", {NetMesh(netSizes[k])}, 1}});
    }

    for (int i = 0; i < kFishKinds; ++i) {
        // Names count from 1 and kinds from 0, so kind 4 is "Fish5".
        Model fishModel = Describe("Fish" + std::to_string(i + 1), Motion::Ambient);
        fishModel.overWater = true;
        Add(fishModel, {{"", FishFrames(i), 6}}, true);
    }
    // The tank and its water are each centred and stretched by their own box, so their relative
    // size and place must come from whoever sets them in a scene.
    Add(Describe("Tank", Motion::Still, 0, true), {{"", {TankMesh()}, 1}}, true);
    Add(Describe("TankWater", Motion::Still, 0, true), {{"", {TankWaterMesh()}, 1}}, true);
    Add(Describe("Trolley", Motion::Still, 0.8f), {{"", {TrolleyMesh()}, 1}});
    Add(Describe("Banknote"), {{"", {BanknoteMesh()}, 1}}, true);
    Add(Describe("Counter"), {{"", {CounterMesh()}, 1}}, true);
    Add(Describe("Stash"), {{"", {StashMesh()}, 1}}, true);
    Add(Describe("Pad"), {{"", {PadMesh(false)}, 1}}, true);
    // The arrow's tip reaches 1.1 where the plain pad ends at 1.0, so after fitting, the tile
    // fills only about 0.91 of the height.
    Add(Describe("PadArrow"), {{"", {PadMesh(true)}, 1}}, true);
    Add(Describe("GuideArrow"), {{"", {GuideArrowMesh()}, 1}});
    Add(Describe("Palm", Motion::Still, 0.9f), {{"", {PalmMesh()}, 1}});
    Add(Describe("Rock"), {{"", {RockMesh()}, 1}});
    Add(Describe("Coral"), {{"", {CoralMesh()}, 1}});
    Add(Describe("Bush", Motion::Still, 0.6f), {{"", {BushMesh()}, 1}});
    Add(Describe("Dock"), {{"", {DockMesh()}, 1}});
    Add(Describe("Fence"), {{"", {FenceMesh()}, 1}});
    Add(Describe("Land"), {{"", {LandMesh()}, 1}});
    Add(Describe("Seagull", Motion::Ambient), {{"", SeagullFrames(), 8}});
    Model sky = Describe("Sky");
    sky.sky = true;
    Add(sky, {{"", {SkyMesh()}, 1}});
}

int ModelCatalogue::Find(std::string_view name) const {
    for (size_t i = 0; i < models_.size(); ++i)
        if (models_[i].name == name) return static_cast<int>(i);
    return -1;
}

const ModelClip& ModelCatalogue::ClipFor(const Model& m, std::string_view state) const {
    for (const ModelClip& c : m.clips)
        if (c.state == state) return c;
    // Needs a model with at least one clip, since front() on an empty list is undefined.
    return m.clips.front();
}

const ModelCatalogue& Models() {
    // A local static is initialised once even if several threads make the first call together.
    static const ModelCatalogue catalogue;
    return catalogue;
}

}  // namespace netful
