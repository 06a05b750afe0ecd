// skinBox: one skin tile of the snowman page's skin face — the skin's picture and name over a
// frame, a dark cover while it is not owned, and a plate that says "장착중", "선택가능", the price
// with its currency, or "구매불가" for a skin that is only earned.
//
// A tap equips an owned skin; an unowned one for sale asks to buy it (coins or gems) and, once
// bought, shows the purchase window. A skin that is bought is owned, not equipped.
#pragma once

#include "foundation/EnumHelper.h"
#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

#include <array>
#include <functional>
#include <string>

namespace pellora {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;

// How a skin is obtained: given (standard), earned by a quest, or bought with coins or gems.
PELLORA_ENUM(cur, standard, quest, gold, gem)

class skinBox : public Behaviour {
public:
    Text* skinNameTxt = nullptr;
    Image* skinImg = nullptr;
    Image* caseImg = nullptr; // the tile frame
    Image* bg = nullptr;
    GameObject* block = nullptr;
    Image* priceBox = nullptr;
    Image* curIcon = nullptr;
    RectTransform* priceSize = nullptr;
    Text* priceTxt = nullptr;
    std::array<Sprite, 2> curImg; // [0] coin, [1] gem
    Button* button = nullptr;

    std::function<void(SkinKeyList)> whenSkinSelect;
    std::function<void()> refreshCost;
    std::function<void()> skinrefresh;

    SkinKeyList skin = SkinKeyList::snowman;
    std::string skinName;
    cur currency = cur::standard;
    int price = 0;

    void setAction(std::function<void(SkinKeyList)> select, std::function<void()> costRefresh,
                   std::function<void()> skinRefresh);
    void setSkinBox(SkinKeyList k);
    // The tap.
    void selectSkin();
    // Redraws the tile from the profile.
    void chkState();
    // What a confirmed purchase does after the price is paid.
    void purchaseSkin();

    // The colours of the tile's states.
    static constexpr Color kOwnedFrame = Color(1, 0.66f, 0.19f);
    static constexpr Color kOwnedBg = Color(1, 0.87f, 0.56f);
    static constexpr Color kLockedFrame = Color(0, 0.13f, 0.47f);
    static constexpr Color kLockedBg = Color(0.1f, 0.15f, 0.4f);
};

// One tile (260 × 380) under `parent`; the skin face's grid places it.
skinBox* buildSkinBox(GameObject& parent);

} // namespace pellora
