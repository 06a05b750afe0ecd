// ScrollScript: a vertical list inside one of the pager's pages. Once per drag, at its start, it
// decides whether the drag is horizontal (more sideways than up or down): a horizontal drag goes
// whole to the pager (`nest`, which moves its own scroll view `rect` with it; without a pager, to
// `rect` alone), a vertical one scrolls the list itself.
#pragma once

#include "platform/ui/ScrollRect.h"

namespace pellora {

class NestedScrollManager;

class ScrollScript : public ScrollRect {
public:
    NestedScrollManager* nest = nullptr;
    ScrollRect* rect = nullptr;
    bool forParent = false;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
};

} // namespace pellora
