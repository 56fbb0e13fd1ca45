#pragma once
// Keeps the player, and the place the guidance points at, in sight: anything listed in `screens`
// that stands between the camera and them fades to a thin see-through, and comes back once the
// way is clear. Pads (any part under a trigger volume) never fade: they are what must be seen.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Render.h"
#include "platform/SceneObject.h"

namespace netful {

class SightLine : public Behaviour {
public:
    std::vector<Handle<SceneObject>> screens;  // each with the meshes under it
    float fadedShare = 0.3f;                   // [0, 1]: what a thing in the way keeps of its alpha
    float fadeSpeed = 4;                       // share per second
    float padReach = 1.2f;  // units of ground kept in sight in front of the feet: the pad stood on

    void Reflect(Fields& f) override;
    std::string CheckDesign() const override;
    void FirstFrame() override;
    void LateFrameStep() override;

private:
    // A mesh under a screen, with its model's bounds as last read for the mesh it names and its
    // world box for the transform it last had: the bounds are looked up by name only when the
    // name changes, and the box worked out again only when the mesh moved (screens stand still).
    struct Mesh {
        Handle<MeshRenderer> renderer;
        bool read = false;  // the rest is good
        std::string named;
        Bounds local;
        Mat4 placed{1.0f};
        Bounds world;
    };
    std::vector<std::vector<Mesh>> meshes_;  // per screen
};

}  // namespace netful
