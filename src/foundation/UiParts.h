// UiParts: the pieces every screen built in code is made of, in the game's one look: navy ink on
// white rounded panels over a navy dim, thumb-sized pill buttons, the round Korean face.
//
// Two ways of placing. `box` and the parts built on it (image, text, button, slider, toggle, page)
// take the centre in reference pixels from the parent's top left corner, as the run's popups, the
// heads-up display and the lobby's panels are drawn. The dim, the label, the yellow buttons and the
// message box place nothing: the parent's layout group or the caller does. Every part answers the
// component a caller goes on to set, and none of them keeps anything.
#pragma once

#include "platform/Math.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace pellora {

class Button;
class GameObject;
class Image;
class Slider;
class Toggle;

class UiParts {
public:
    static constexpr Color ink = Color::hex(0x2b3a55);
    // The dim behind the shared windows and the level-up panel, and the deeper one behind the
    // popups that stop the play or the lobby.
    static constexpr Color windowDim = Color::hex(0x2b3a55, 0.6f);
    static constexpr Color popupDim = Color::hex(0x2b3a55, 0.78f);

    // ---- Placed by the centre -------------------------------------------------------------------
    // An empty UI object of `size` centred on `centre`.
    static GameObject* box(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size);
    // Places an object made elsewhere as `box` places its own.
    static void placeCentre(GameObject& object, Vector2 centre, Vector2 size);
    // A picture; one with slicing borders (panels, buttons, pills) stretches by its nine pieces.
    // An empty path draws a plain-colour rectangle. `touch` makes it catch touches.
    static Image* image(GameObject* parent, const std::string& name, const std::string& path, Vector2 centre,
                        Vector2 size, bool touch = false);
    // One line of centred text that may run past its box.
    static Text* text(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size,
                      float fontSize, Color color, std::string value = {},
                      FontFace face = FontFace::RoundBold);
    // A pill button with its white label; answers its image (the touch target).
    static Image* button(GameObject* parent, const std::string& name, const std::string& art, Vector2 centre,
                         Vector2 size, const std::string& label, std::function<void()> onClick,
                         float labelSize = 60);
    // A slider of `size` on the rounded track, its fill and a round knob of `knobSize` that the
    // caller dresses (through `knobOut`).
    static Slider* slider(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size,
                          float knobSize, Image** knobOut);
    // A square check box of `size` that catches touches, its tick a little inside it.
    static Toggle* toggle(GameObject* parent, const std::string& name, Vector2 centre, float size);
    // A white rounded page that takes the touches on it, with its title near the top.
    static GameObject* page(GameObject* root, const std::string& name, Vector2 centre, Vector2 size,
                            const std::string& title, float titleSize, Text** titleOut = nullptr);

    // ---- Placed by the parent -------------------------------------------------------------------
    // A colour over the whole parent that takes every touch behind what is drawn above it.
    static Image* dim(GameObject* parent, const std::string& name, Color color);
    // A centred text in an object of the default size.
    static Text* label(GameObject* parent, const std::string& name, const std::string& value, FontFace face,
                       float size, Color color);
    // A yellow button with its navy caption filling it.
    static Button* yellowButton(GameObject* parent, const std::string& name, const std::string& caption,
                                float fontSize = 60, Text** captionOut = nullptr);
    // A white box of `width` whose list of children sets its height.
    static GameObject* messageBox(GameObject* parent, const std::string& name, float width);
    // A yellow button of the height a message box's list gives its buttons.
    static Button* messageButton(GameObject* box, const std::string& name, const std::string& caption,
                                 Text** captionOut = nullptr);
};

} // namespace pellora
