// purchasePopup: the shared purchase window (Windows::win_purchase): a title, the picture of what
// was bought and a notice. Closing it runs `WhenClose` (the window manager ends the celebration
// there) and then `after`. The store fills it in before opening it.
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"
#include "platform/Sprite.h"

#include <functional>
#include <string>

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

    // Title: `text`, a line break and "구매 완료!"; the picture at its natural size, ×2 when wider
    // than 300 or ×3 otherwise; the notice that the goods go to the mailbox; keeps `afterClose`
    // and opens.
    void setOpen(Sprite sprite, const std::string& text, std::function<void()> afterClose);
    // The thank-you notice of a skin bought with the game's own currencies.
    void skinNotice();
    // A coupon's window: its own title and the thank-you notice.
    void couponNotice(const std::string& text);
    // Big: panel 950 × 1350, picture at the centre; small: panel 850 × 1150, picture 75 lower.
    void setImgSize(bool isBig);

    void open() override;
    void close() override;
};

} // namespace pellora
