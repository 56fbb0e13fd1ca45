/*
 * Runs the water scroller on a one-object scene and reads back the texture offsets and tiling it
 * leaves on the material. The helper loads an empty scene, defines a material with two textures
 * and puts the renderer and the scroller on one object, so a test only sets fields, advances time
 * and reads the material.
 */
#include <gtest/gtest.h>

#include "engine/runtime/SceneFixture.h"
#include "platform/Render.h"
#include "presentation/WaterScroll.h"
#include "state/GameTypes.h"

namespace netful {
namespace {

struct Water {
    SceneFixture fx{RegisterGameTypes};
    MeshRenderer* mesh = nullptr;
    WaterScroll* water = nullptr;

    explicit Water(const char* material) {
        EXPECT_TRUE(fx.LoadText(R"({"objects": []})")) << fx.Error();
        fx.GetScene().Service<RenderAssets>().DefineMaterial("TwoLayers", {"_MainTex", "_MainTex2"});
        SceneObject* o = fx.GetScene().CreateObject("Sea");
        mesh = o->AddComponent<MeshRenderer>();
        mesh->material = material;
        water = o->AddComponent<WaterScroll>();
    }
};

TEST(WaterScroll, OffsetsFollowGameTimeAndTheTilingIsLeftAloneWithoutThePulse) {
    Water w("TwoLayers");
    w.fx.Run(2.0);
    Material& m = w.mesh->GetMaterial();
    EXPECT_NEAR(m.GetTextureOffset("_MainTex").x, 1.0f, 1e-3f);
    EXPECT_NEAR(m.GetTextureOffset("_MainTex").y, 1.0f, 1e-3f);
    EXPECT_NEAR(m.GetTextureOffset("_MainTex2").x, 1.0f, 1e-3f);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));

    Water one("Plain");
    // The offset is speed times game time: 0.25 over 2 seconds gives 0.5.
    one.water->scrollSpeed = 0.25f;
    one.fx.Run(2.0);
    EXPECT_NEAR(one.mesh->GetMaterial().GetTextureOffset("_MainTex").x, 0.5f, 1e-3f);
    EXPECT_FALSE(one.mesh->GetMaterial().HasProperty("_MainTex2"));
}

TEST(WaterScroll, ThePulseSwingsTheVerticalTilingBetweenRestAndNinetyFourHundredths) {
    Water w("TwoLayers");
    w.water->Tiling = true;
    // Both start outside the expected range, so the first frame replaces them.
    float lo = 10, hi = -10;
    for (int f = 0; f < 60; ++f) {
        w.fx.Step();
        Vec2 t = w.mesh->GetMaterial().GetTextureScale("_MainTex");
        EXPECT_FLOAT_EQ(t.x, 2.0f);
        lo = std::min(lo, t.y);
        hi = std::max(hi, t.y);
    }
    EXPECT_NEAR(lo, 0.94f, 0.005f);
    EXPECT_NEAR(hi, 0.97f, 0.005f);

    Water flat("TwoLayers");
    flat.water->Tiling = true;
    // With max at 0.47 the pulse has no room to swing: the tiling stays at 2 * 0.47 = 0.94.
    flat.water->max = 0.47f;
    flat.fx.Run(0.5);
    EXPECT_NEAR(flat.mesh->GetMaterial().GetTextureScale("_MainTex2").y, 0.94f, 1e-5f);
}

}  // namespace
}  // namespace netful
