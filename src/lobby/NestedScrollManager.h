// NestedScrollManager: the lobby's three-page horizontal pager (store, snowman, lobby) with its
// tab buttons.
//
// The pager's position is a horizontal scrollbar from 0 to 1; page n sits at pos[n] (0, 0.5, 1).
// Between drags the scrollbar glides a tenth of the way to the target page every frame, the tab
// underline (a slider) mirrors it, and the tabs sit side by side across the bar, the target page's
// drawn wide (720 of the 1440) with a large label.
// A drag that ends within half a page of where it began still turns the page when the pointer
// moved fast (more than 18 reference pixels in the last event): right goes to the page on the
// left, left to the page on the right. Pages may hold vertical lists (ScrollScript); a list whose
// page is left behind is scrolled back to its top.
#pragma once

#include "platform/Component.h"
#include "platform/ui/UiEvents.h"

#include <array>
#include <functional>
#include <vector>

namespace pellora {

class RectTransform;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;

class NestedScrollManager : public Behaviour,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler {
public:
    static constexpr int SIZE = 3;
    // The swipe speed (reference pixels in one pointer event) that turns a page on its own.
    static constexpr float swipeDelta = 18.0f;

    // The pager's own horizontal scroll view, which the drags move; it sits on the same object
    // after this component, so the drags reach this component first and are passed on.
    ScrollRect* view = nullptr;
    std::array<ScrollRect*, SIZE> scrolls{};
    Scrollbar* scrollbar = nullptr;
    Slider* tapSlider = nullptr;
    std::array<RectTransform*, SIZE> btns{};
    std::array<Text*, SIZE> btnTxts{};
    // Runs when the target page changes, with the new page's index.
    std::function<void(int)> onPage;

    std::array<float, SIZE> pos{0.0f, 0.5f, 1.0f};
    float distance = 0.5f;
    float curPos = 1.0f;
    float targetPos = 1.0f;
    int targetIndex = 2;
    bool isDrag = false;

    void Start() override;
    void Update() override;

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    // Bound to tab button n.
    void TapClick(int n);

    // The page whose position lies within half a page of the scrollbar's value: sets targetIndex
    // and answers its position; 0 when none does.
    float setPos();

    // The pager's position: the scrollbar's value (the target page's without a scrollbar).
    float value() const;

private:
    void styleTabs();
};

} // namespace pellora
