#pragma once
// Conversions between interface objects, their canvases and the screen.
#include "platform/Scene.h"
#include "platform/UI.h"

namespace netful::present {

// Screen size in reference pixels (the Screen service, or 1080 by 1920).
Vec2 ScreenSize(const Scene& scene);
bool IsScreenCanvas(const SceneObject& obj);
// The nearest screen canvas at or above obj, or nullptr (the object is not on screen UI).
SceneObject* ScreenCanvasObject(const SceneObject& obj);
// The parent's rectangle in the parent's local space (empty when the parent has none).
Rect ParentLocalRect(const SceneObject& obj);
// What a child of a screen canvas is laid out within, in the canvas's space: the whole screen, or
// its safe area for a rectangle that asks for it.
Rect ScreenCanvasRectFor(const SceneObject& child);
// Keeps a screen canvas at the screen's centre, unrotated; a still one is not touched. True if it
// set anything.
bool PlaceScreenCanvas(SceneObject& canvas, Vec2 screen);
// A point in obj's local space to screen reference pixels.
Vec2 LocalToScreen(const SceneObject& obj, Vec3 local);
// A screen point to world space, on the canvas obj belongs to.
Vec3 ScreenToWorld(const SceneObject& obj, Vec2 screen);

}  // namespace netful::present
