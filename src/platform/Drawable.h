// Drawable: a behaviour that draws. World drawables are placed through the main camera; screen
// drawables (the user interface) are drawn after them in reference pixels.
//
// Drawing order: space (world, then screen), then `sortingOrder`, then the order the drawables were
// added. A drawable that draws a whole tree (a UI canvas, a rig) orders its own parts.
#pragma once

#include "Camera.h"
#include "Component.h"
#include "Renderer.h"

namespace pellora {

enum class DrawSpace { world, screen };

struct DrawContext {
    Renderer& renderer;
    const Camera* camera; // nullptr when the scene has none
    // World point to reference pixels through the camera (identity without one).
    Vector2 toScreen(Vector3 world) const { return camera ? camera->WorldToScreenPoint(world) : world.xy(); }
    // Reference pixels per world unit.
    float pixelsPerUnit() const { return camera ? camera->pixelsPerUnit() : 1.f; }
};

class Drawable : public Behaviour {
public:
    Drawable() { drawable_ = true; }
    DrawSpace space() const { return space_; }
    void setSpace(DrawSpace space) { space_ = space; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    virtual void draw(DrawContext& context) = 0;

private:
    friend class Engine;
    DrawSpace space_ = DrawSpace::world;
    int sortingOrder_ = 0;
    std::uint64_t sequence_ = 0;
    std::size_t drawIndex_ = SIZE_MAX;
};

} // namespace pellora
