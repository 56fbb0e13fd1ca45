/*
 * Builds the scene the presentation tests run in, with helpers to fill it and step it. The base
 * constructor installs the services first, so derived fixtures can add canvases and components in
 * their own constructors.
 */
#pragma once
// A headless scene with the presentation services, stepped at 60 frames per second.
#include <gtest/gtest.h>

#include "platform/Presentation.h"
#include "platform/Scene.h"

namespace netful::testing {

// An interface rectangle under `parent`.
inline RectTransform* AddRect(Scene& scene, const char* name, SceneObject* parent, Vec2 anchorMin,
                              Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    auto* rt = scene.CreateObject(name, parent)->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = sizeDelta;
    return rt;
}

class PresentScene : public ::testing::Test {
protected:
    PresentScene() {
        auto out = std::make_unique<RecordingAudioOutput>();
        // Keeps a plain pointer before ownership is handed on in the next line, as `out` must not
        // be used after the move.
        sound = out.get();
        InstallPresentation(scene, std::move(out));
    }

    static constexpr float kFrame = 1.0f / 60;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
    // Rounds to the nearest whole frame: 0.6 s gives 36.5, cut to 36. Without the added half, a
    // float product just under 36 would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    Input& input() { return scene.Service<Input>(); }

    // A full-screen screen canvas at the root.
    SceneObject* MakeCanvas(const char* name = "Canvas") {
        SceneObject* c = scene.CreateObject(name);
        c->AddComponent<Canvas>();
        c->AddComponent<RectTransform>();
        return c;
    }
    RectTransform* MakeRect(const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                            Vec2 anchoredPosition, Vec2 sizeDelta) {
        return AddRect(scene, name, parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    }

    Scene scene;
    RecordingAudioOutput* sound = nullptr;
};

}  // namespace netful::testing
