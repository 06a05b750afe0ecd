/*
 * Runs one window in two modes that share the same text, position and opacity. A toast is driven
 * by a coroutine that counts `time` and hides the window at the end; an action message stays until
 * its button is pressed. Each mode resets what the other may have left behind, and `isPlay` tells
 * whether a toast routine is running.
 */
#include "foundation/messagePopup.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pellora {

void messagePopup::Awake() {
    gameObject().SetActive(false);
}

// Clearing `isPlay` here makes the next showMessage start a new routine instead of rewinding one
// that ended with the window.
void messagePopup::OnDisable() {
    isPlay = false;
    time = 0;
}

void messagePopup::rebuildLayout() {
    if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>()) canvas->layoutNow();
}

void messagePopup::showMessage(const std::string& message) {
    gameObject().SetActive(true);
    if (msg) msg->setText(message);
    if (msgPos) msgPos->setAnchoredPosition({0, 0});
    // An earlier action message may have left these parts visible.
    if (dim) dim->SetActive(false);
    if (picture) picture->SetActive(false);
    if (actButton) actButton->gameObject().SetActive(false);
    if (subText) subText->gameObject().SetActive(false);
    // The running loop reads `time` each frame, so setting it to zero rewinds the toast without a
    // second routine that would move the text twice as fast.
    if (isPlay)
        time = 0;
    else
        toast_ = StartCoroutine(toast());
    rebuildLayout();
}

Routine messagePopup::toast() {
    isPlay = true;
    time = 0;
    while (time < 2) {
        const float dt = Time::deltaTime();
        time += dt;
        // Up the screen: the UI's y axis points down.
        if (msgPos) msgPos->setAnchoredPosition(msgPos->anchoredPosition() + Vector2{0, -20 * dt});
        // Opacity falls by half per second: after 1 s it is 0.5, with the text 20 up, and at 2 s
        // it reaches 0.
        if (group) group->alpha = 1 - 0.5f * time;
        co_await NextFrame{};
    }
    time = 0;
    isPlay = false;
    gameObject().SetActive(false);
}

void messagePopup::showActMessage(const std::string& message, std::function<void()> action) {
    showAction(std::move(action));
    if (picture) picture->SetActive(false);
    if (subText) subText->gameObject().SetActive(false);
    if (msg) msg->setText(message);
    gameObject().SetActive(true);
    rebuildLayout();
}

void messagePopup::showPresentAct(const std::string& message, Sprite sprite, std::function<void()> action,
                                  const std::string& sub) {
    showAction(std::move(action));
    if (picture) picture->SetActive(true);
    if (pictureImg) pictureImg->sprite = sprite;
    if (subText) {
        // An empty `sub` hides the line, so text from an earlier message does not show.
        subText->gameObject().SetActive(!sub.empty());
        subText->setText(sub);
    }
    if (msg) msg->setText(message);
    gameObject().SetActive(true);
    rebuildLayout();
}

void messagePopup::showAction(std::function<void()> action) {
    // Stopping the routine skips its closing lines, so `isPlay` must be cleared here; otherwise
    // the next toast would only reset `time` with no loop running.
    StopCoroutine(toast_);
    isPlay = false;
    act = std::move(action);
    if (msgPos) msgPos->setAnchoredPosition({0, 0});
    // A stopped toast leaves the group partly faded.
    if (group) group->alpha = 1;
    if (dim) dim->SetActive(true);
    if (actButton) actButton->gameObject().SetActive(true);
}

void messagePopup::okButton() {
    // Hidden first, so an action that opens another message keeps it on screen.
    auto action = act;
    gameObject().SetActive(false);
    // Calls the local copy, because an action that shows another action message replaces `act`
    // while it is still running.
    if (action) action();
}

void messagePopup::open() {
    gameObject().SetActive(true);
}

void messagePopup::close() {
    gameObject().SetActive(false);
}

} // namespace pellora
