/*
 * Turns drags and tab presses into a target page and eases the scrollbar towards it. Drag events
 * are passed on to the scroll view while isDrag holds the glide back; the release picks targetPos,
 * and Update then carries the bar there. The tabs are styled from targetIndex and the glide
 * follows targetPos, so code that turns a page has to set both.
 */
#include "lobby/NestedScrollManager.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace pellora {

namespace {
constexpr float kWideTab = 720, kNarrowTab = 360;
constexpr float kLargeLabel = 160, kSmallLabel = 110;
} // namespace

void NestedScrollManager::Start() {
    distance = 0.5f;
    pos = {0.0f, 0.5f, 1.0f};
    curPos = targetPos = 1.0f;
    if (scrollbar) scrollbar->setValue(1.0f);
    if (tapSlider) tapSlider->SetValueWithoutNotify(1.0f);
    // curPos and targetPos are already equal here, so this first call scrolls no list; it
    // announces page 2 if onPage is set by then.
    TapClick(2);
    styleTabs();
}

float NestedScrollManager::value() const {
    return scrollbar ? scrollbar->value() : targetPos;
}

void NestedScrollManager::Update() {
    // Runs before the drag check so that the underline follows the finger as well as the glide.
    if (tapSlider) tapSlider->SetValueWithoutNotify(value());
    if (isDrag) return;
    if (scrollbar) {
        // From 1.0 towards 0.5 the value goes 0.95, then 0.905. The step is per frame, not per
        // second, so a higher frame rate glides faster.
        float v = scrollbar->value() + (targetPos - scrollbar->value()) * 0.1f;
        // Close enough is there: the glide would otherwise move the view by sub-pixels for ever.
        if (std::abs(v - targetPos) < 0.0005f) v = targetPos;
        if (v != scrollbar->value()) scrollbar->setValue(v);
    }
    styleTabs();
}

void NestedScrollManager::styleTabs() {
    // The tabs sit side by side from the left edge, the front one wide.
    float left = 0;
    // The widths add up to 1440 whichever tab is in front. With page 1 in front the centres are
    // 180, 720 and 1260.
    for (int i = 0; i < SIZE; ++i) {
        const bool front = i == targetIndex;
        const float width = front ? kWideTab : kNarrowTab;
        if (btns[i]) {
            btns[i]->setWidth(width);
            btns[i]->setAnchoredPosition({left + width / 2, btns[i]->anchoredPosition().y});
        }
        if (btnTxts[i]) btnTxts[i]->fontSize = front ? kLargeLabel : kSmallLabel;
        left += width;
    }
}

float NestedScrollManager::setPos() {
    const float v = value();
    for (int i = 0; i < SIZE; ++i) {
        // With distance 0.5, page 1 takes values between 0.25 and 0.75, so 0.3 answers 0.5.
        if (v < pos[i] + distance * 0.5f && v > pos[i] - distance * 0.5f) {
            targetIndex = i;
            return pos[i];
        }
    }
    return 0;
}

void NestedScrollManager::OnBeginDrag(PointerEventData& e) {
    curPos = setPos();
    if (view) view->OnBeginDrag(e);
}

void NestedScrollManager::OnDrag(PointerEventData& e) {
    isDrag = true;
    if (view) view->OnDrag(e);
}

void NestedScrollManager::OnEndDrag(PointerEventData& e) {
    if (view) {
        view->OnEndDrag(e);
        // The pager glides to its page; the view's own inertia would fight the glide.
        view->StopMovement();
    }
    isDrag = false;
    // Taken before setPos, which overwrites targetIndex.
    const int before = targetIndex;
    targetPos = setPos();
    // Still on the starting page, so the last movement decides. From 0.5 a delta of 20 targets 0;
    // from 0 the bound check refuses -0.5. The 1.01 leaves room for rounding at the last page.
    if (targetPos == curPos) {
        if (e.delta.x > swipeDelta && curPos - distance >= 0) {
            --targetIndex;
            targetPos = curPos - distance;
        } else if (e.delta.x < -swipeDelta && curPos + distance <= 1.01f) {
            ++targetIndex;
            targetPos = curPos + distance;
        }
    }
    if (targetPos != curPos || targetIndex != before) {
        for (int i = 0; i < SIZE; ++i)
            if (i != targetIndex && scrolls[i]) scrolls[i]->setVerticalNormalizedPosition(1.0f);
    }
    if (onPage) onPage(targetIndex);
}

void NestedScrollManager::TapClick(int n) {
    if (n < 0 || n >= SIZE) return;
    if (curPos != targetPos && scrolls[n]) scrolls[n]->setVerticalNormalizedPosition(1.0f);
    targetIndex = n;
    targetPos = pos[n];
    if (onPage) onPage(targetIndex);
}

} // namespace pellora
