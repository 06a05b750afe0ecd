// Camera: an orthographic view of the world. The main camera is the first active camera whose
// object is tagged "MainCamera", else the first active camera.
#pragma once

#include "Component.h"
#include "Math.h"

namespace pellora {

class Camera : public Behaviour {
public:
    // Half the visible height in world units.
    float orthographicSize = 8.f;
    Color backgroundColor = Color::hex(0x2b3a55);

    float pixelsPerUnit() const;
    Vector2 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    // Half the visible width and height in world units.
    Vector2 halfExtents() const;

    static Camera* main();
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pellora
