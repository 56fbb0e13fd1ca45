/*
 * Checks the state behind rendering rather than any picture: texture settings kept per renderer,
 * bounds found from a mesh name, and when particle effects play. Materials and meshes are defined
 * by name in the scene's asset service, and a renderer refers to them by that name.
 */
#include "PresentFixture.h"

namespace netful::testing {

namespace {

class Water : public PresentScene {
protected:
    Water() {
        scene.Service<RenderAssets>().DefineMaterial("Water", {"_MainTex", "_MainTex2"});
        sea = scene.CreateObject("Sea")->AddComponent<MeshRenderer>();
        sea->mesh = "Plane";
        sea->material = "Water";
    }
    MeshRenderer* sea;
};

}  // namespace

TEST_F(Water, TextureOffsetsAndScalesAreKeptPerProperty) {
    EXPECT_TRUE(sea->GetMaterial().HasProperty("_MainTex2"));
    sea->SetTextureOffset("_MainTex", {1, 1});
    sea->SetTextureScale("_MainTex2", {2, 0.94f});
    EXPECT_EQ(sea->GetTextureOffset("_MainTex"), Vec2(1, 1));
    EXPECT_EQ(sea->GetTextureScale("_MainTex"), Vec2(1, 1));
    EXPECT_EQ(sea->GetTextureScale("_MainTex2"), Vec2(2, 0.94f));
}

// Setting a property the material lacks neither fails nor adds it, and reading it back gives the
// default scale of (1, 1).
TEST_F(Water, AMaterialWithoutAPropertyIgnoresIt) {
    sea->material = "Sand";
    EXPECT_TRUE(sea->GetMaterial().HasProperty("_MainTex"));
    EXPECT_FALSE(sea->GetMaterial().HasProperty("_MainTex2"));
    sea->SetTextureScale("_MainTex2", {2, 2});
    EXPECT_FALSE(sea->GetMaterial().HasProperty("_MainTex2"));
    EXPECT_EQ(sea->GetTextureScale("_MainTex2"), Vec2(1, 1));
}

TEST_F(Water, ChangingTheMaterialGivesAFreshCopy) {
    sea->SetTextureOffset("_MainTex", {0.5f, 0});
    sea->material = "FishStatic1";
    EXPECT_EQ(sea->GetMaterial().Name(), "FishStatic1");
    EXPECT_EQ(sea->GetTextureOffset("_MainTex"), Vec2(0, 0));
}

TEST_F(Water, MeshBoundsComeFromTheMeshName) {
    RenderAssets& assets = scene.Service<RenderAssets>();
    EXPECT_EQ(sea->LocalBounds().extents, Vec3(5, 0, 5));
    sea->mesh = "Fish";
    EXPECT_EQ(sea->LocalBounds().extents, Vec3(0.5f)) << "unknown meshes are unit cubes";
    // The renderer already names "Fish" and has just reported the unit cube, so the new definition
    // has to replace that answer.
    assets.DefineMesh("Fish", Bounds{{0, 0.2f, 0}, {0.3f, 0.2f, 0.8f}});
    sea->Object().SetPosition({1, 0, 0});
    sea->Object().SetEulerAngles({0, 90, 0});
    // Turned by 90 degrees about y, the half length 0.8 on z lies along x and the half width 0.3
    // along z. The centre joins the object's x of 1 with the mesh's own height of 0.2.
    Bounds w = sea->WorldBounds();
    EXPECT_NEAR(w.center.x, 1, 1e-5f);
    EXPECT_NEAR(w.center.y, 0.2f, 1e-5f);
    EXPECT_NEAR(w.extents.x, 0.8f, 1e-5f) << "a quarter turn swaps length and width";
    EXPECT_NEAR(w.extents.z, 0.3f, 1e-5f);
}

class Particles : public PresentScene {};

TEST_F(Particles, BurstsAndLoopsFollowTheirObjectBeingShown) {
    SceneObject* fx = scene.CreateObject("Splash");
    auto* burst = fx->AddComponent<ParticleEffect>();
    burst->count = 12;
    burst->lifetime = 0.5f;
    auto* trail = scene.CreateObject("Trail")->AddComponent<ParticleEffect>();
    trail->mode = ParticleEffect::Mode::Loop;
    trail->rate = 30;

    Frames(1);
    EXPECT_TRUE(burst->IsPlaying()) << "plays when created shown";
    EXPECT_EQ(burst->Emitted(), 12);
    // Longer than the burst's lifetime of 0.5 s, so the burst is over while the loop runs on.
    Seconds(0.6f);
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_TRUE(trail->IsPlaying());
    // One frame and then 36 more make about 0.617 s, which at 30 a second is 18.5 particles. The
    // tolerance leaves room for the count being whole.
    EXPECT_NEAR(trail->Emitted(), 30 * (0.6 + 1.0 / 60), 1.01);

    fx->SetActive(false);
    Frames(1);
    fx->SetActive(true);
    Frames(1);
    EXPECT_TRUE(burst->IsPlaying()) << "showing it again replays it";
    trail->Stop();
    Frames(10);
    EXPECT_FALSE(trail->IsPlaying());
}

}  // namespace netful::testing
