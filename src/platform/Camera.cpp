/*
 * Keeps the enabled cameras in a list, in the order they were enabled, and converts between world
 * units and reference pixels through one scale, pixelsPerUnit.
 */
#include "Camera.h"

#include "GameObject.h"
#include "Renderer.h"

#include <algorithm>
#include <vector>

namespace pellora {

namespace {
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> list;
    return list;
}
} // namespace

float Camera::pixelsPerUnit() const {
    // orthographicSize is half the visible height, so 8 spreads the reference height over 16
    // units. It must not be zero.
    return kReferenceHeight / (2 * orthographicSize);
}

Vector2 Camera::halfExtents() const {
    return {kReferenceWidth / 2 / pixelsPerUnit(), orthographicSize};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 c = transform().position();
    float ppu = pixelsPerUnit();
    // World y grows upwards and screen y downwards, hence the minus; ScreenToWorldPoint undoes the
    // same steps.
    return {kReferenceWidth / 2 + (world.x - c.x) * ppu, kReferenceHeight / 2 - (world.y - c.y) * ppu};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
    Vector3 c = transform().position();
    float ppu = pixelsPerUnit();
    return {c.x + (screen.x - kReferenceWidth / 2) / ppu, c.y - (screen.y - kReferenceHeight / 2) / ppu, 0};
}

void Camera::OnEnable() {
    cameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(cameras(), this);
}

Camera* Camera::main() {
    for (Camera* c : cameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cameras().empty() ? nullptr : cameras().front();
}

} // namespace pellora
