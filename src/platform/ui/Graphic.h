// Graphic: the base of everything a canvas draws (Image, Text, the stick) and of what touches hit.
//
// A graphic is not an engine drawable: its canvas draws it in hierarchy order (parents under
// children, earlier siblings under later ones), so a panel's look follows its tree. `color` is
// the graphic's own colour; widgets such as Button tint it through `stateTint` without touching
// it. With `raycastTarget` the graphic's rectangle catches touches, even when fully transparent
// (an invisible touch area is a clear Image).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

#include <optional>
#include <string>

namespace pellora {

class GameObject;
class RectTransform;

// What a canvas hands to a graphic while drawing.
struct UiRenderContext {
    Renderer& renderer;
    float alpha = 1;          // the combined opacity groups above the graphic
    std::optional<Rect> clip; // the masks above the graphic, in reference pixels
    // Sets the renderer's clip to the masks' clip intersected with `extra` (if given).
    void applyClip(const Rect* extra = nullptr) const;
};

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Multiplied into the colour when drawn; set by widgets for their pressed and disabled looks.
    Color stateTint = Color::white();

    virtual void render(UiRenderContext& context) = 0;
    // The size the graphic would like (sprite size, text extent) for layout and fitters.
    virtual Vector2 preferredSize() { return {0, 0}; }

    RectTransform& rectTransform();
    // The colour as drawn: own colour, state tint and the groups' opacity.
    Color drawColor(const UiRenderContext& context) const {
        Color c = color * stateTint;
        c.a *= context.alpha;
        return c;
    }
};

// Makes an object with a RectTransform under `parent` (nullptr: at the top of the active scene).
GameObject* CreateUiObject(std::string name, GameObject* parent);
// The object's RectTransform, added when it has none.
RectTransform& rectOf(GameObject& object);

} // namespace pellora
