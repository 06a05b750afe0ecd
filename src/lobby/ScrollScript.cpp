/*
 * Routes a drag's events to the enclosing pager or to the list itself, by the forParent flag that
 * OnBeginDrag sets for the whole drag.
 */
#include "lobby/ScrollScript.h"

#include "lobby/NestedScrollManager.h"

#include <cmath>

namespace pellora {

// The direction is not known yet, so both views are prepared.
void ScrollScript::OnInitializePotentialDrag(PointerEventData& e) {
    if (rect) rect->OnInitializePotentialDrag(e);
    ScrollRect::OnInitializePotentialDrag(e);
}

void ScrollScript::OnBeginDrag(PointerEventData& e) {
    // A tie, such as 5 across and 5 up, stays with the list.
    forParent = std::abs(e.delta.x) > std::abs(e.delta.y);
    if (forParent) {
        if (nest)
            nest->OnBeginDrag(e);
        else if (rect)
            rect->OnBeginDrag(e);
        return;
    }
    ScrollRect::OnBeginDrag(e);
}

void ScrollScript::OnDrag(PointerEventData& e) {
    if (forParent) {
        if (nest)
            nest->OnDrag(e);
        else if (rect)
            rect->OnDrag(e);
        return;
    }
    ScrollRect::OnDrag(e);
}

void ScrollScript::OnEndDrag(PointerEventData& e) {
    if (forParent) {
        if (nest)
            nest->OnEndDrag(e);
        else if (rect)
            rect->OnEndDrag(e);
        forParent = false;
        return;
    }
    ScrollRect::OnEndDrag(e);
}

} // namespace pellora
