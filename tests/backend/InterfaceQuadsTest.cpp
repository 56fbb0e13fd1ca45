#include <gtest/gtest.h>

#include "backend/GlRenderer.h"
#include "backend/InterfaceQuads.h"
#include "engine/runtime/SceneFixture.h"

using namespace netful;

// A label over the world is often turned toward the camera, which shows the camera its back; it
// must still read left to right.
TEST(WorldLabels, ReadLeftToRightFromEitherSide) {
    FontAtlas font;
    std::string error;
    for (const std::string& path : GlRenderer::DefaultFontPaths())
        if (font.Load(path, error)) break;
    if (!font.Loaded()) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core): " << error;

    for (float yaw : {0.0f, 180.0f, 150.0f}) {
        SCOPED_TRACE(yaw);
        SceneFixture fx;
        ASSERT_TRUE(fx.LoadText(R"({"objects": [{"name": "Label", "position": [0, 0, 5], "rotation": [0, )" +
                                std::to_string(yaw) + R"(, 0], "scale": [0.01, 0.01, 0.01],
            "components": [{"type": "Canvas", "fields": {"renderMode": 1}},
                           {"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}},
                           {"type": "Text", "fields": {"text": "AZ", "fontSize": 80}}]}]})"))
            << fx.Error();
        QuadBatch batch;
        AddWorldInterface(fx.GetScene(), font, Vec3(0, 0, 0), batch);  // looking along +Z, +X on the right
        // The letters come last, over their outline and shadow.
        size_t n = batch.QuadCount();
        ASSERT_GE(n, 2u);
        auto centreX = [&](size_t quad) {
            float x = 0;
            for (size_t k = 0; k < 4; ++k) x += batch.Vertices()[quad * 4 + k].position.x;
            return x / 4;
        };
        EXPECT_LT(centreX(n - 2), centreX(n - 1)) << "the A should be left of the Z";
    }
}
