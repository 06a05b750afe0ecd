// purchasePopup: the shared purchase window (Windows::win_purchase): a title, the picture of what
// was bought and a notice. Closing it runs `WhenClose` (the window manager ends the celebration
// there) and then `after`. The store fills it in before opening it.
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"

#include <functional>

namespace pellora {

class Image;
class RectTransform;
class Text;

class purchasePopup : public Behaviour, public UIInterface {
public:
    RectTransform* panel = nullptr;
    Text* title = nullptr;
    Image* present = nullptr;
    Text* notice = nullptr;
    std::function<void()> WhenClose;
    std::function<void()> after;

    void open() override;
    void close() override;
};

} // namespace pellora
