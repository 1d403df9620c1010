#pragma once

#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Camera;
class Canvas;
class CanvasScaler;
}  // namespace Quillfen::Platform

namespace Quillfen {

// Conversions between the canvas scale, world positions and positions on a canvas.
class UIExtensions {
public:
    // The factor a scaler that matches a reference resolution applies to a screen of w x h
    // pixels: 2 ^ ((1 - m) log2(w / rw) + m log2(h / rh)).
    static float GetScaleFactor(const Platform::CanvasScaler& scaler, Platform::Vector2 screen);
    // The same for the current screen.
    static float GetScaleFactor(const Platform::CanvasScaler& scaler);

    // The point of the canvas over a world point, relative to the canvas's centre, in canvas
    // units; the camera's viewport position is clamped to the screen.
    static Platform::Vector2 UIToWorldPosition(const Platform::Canvas& canvas, const Platform::Camera& camera,
                                               Platform::Vector3 target);
    // The world position of the point of a canvas that lies over a world point seen by the main
    // camera; the world point itself without a main camera.
    static Platform::Vector3 WorldToUISpace(const Platform::Canvas& parentCanvas, Platform::Vector3 worldPos);

    // The scale (at most 1) that fits a box of `size` units with `margin` units on every side
    // into `available` units: popups made for a tall screen shrink on a wide one.
    static float FitScale(Platform::Vector2 size, Platform::Vector2 available, float margin);
};

}  // namespace Quillfen
