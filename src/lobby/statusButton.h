// statusButton: one stat row of the snowman page — the stat's icon and name, its level, what it
// gives now and its upgrade price in ap. Tapping the row opens the upgrade dialog.
#pragma once

#include "platform/Component.h"
#include "platform/Sprite.h"

#include <string>

namespace pellora {

class Button;
class GameObject;
class Image;
class Text;

class statusButton : public Behaviour {
public:
    Text* name = nullptr;
    Text* level = nullptr;
    Text* value = nullptr;
    Text* price = nullptr;
    Image* img = nullptr;
    Button* button = nullptr;

    statusButton& setInit(const std::string& statName, Sprite sprite);
    // "Lv." + level, the explanation and the price.
    void setData(int lvl, const std::string& explain, int cost);
};

// One row (1300 × 150) under `parent`, centred at `y`.
statusButton* buildStatusButton(GameObject& parent, const char* objectName, float y);

} // namespace pellora
