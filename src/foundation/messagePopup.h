// messagePopup: the shared message window (Windows::win_message).
//
// A toast (showMessage) shows the text in its box without dimming, rises 20 reference pixels a
// second and fades out over two seconds; a second toast while one runs restarts it from the
// centre at full opacity. An action message (showActMessage, showPresentAct) dims the screen and
// waits for its button, which runs the action and hides the window; it stops a running toast.
// Hiding the window by any other way ends a toast too. The window hides itself when created.
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"
#include "platform/Sprite.h"

#include <functional>
#include <string>

namespace pellora {

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;

class messagePopup : public Behaviour, public UIInterface {
public:
    // Set by the window's template, which also binds the action button to okButton.
    CanvasGroup* group = nullptr;
    GameObject* dim = nullptr;
    RectTransform* msgPos = nullptr;
    Text* msg = nullptr;
    GameObject* picture = nullptr;
    Image* pictureImg = nullptr;
    Text* subText = nullptr;
    Button* actButton = nullptr;

    bool isPlay = false;
    float time = 0;
    std::function<void()> act;

    void showMessage(const std::string& message);
    void showActMessage(const std::string& message, std::function<void()> action);
    void showPresentAct(const std::string& message, Sprite sprite, std::function<void()> action,
                        const std::string& sub);
    void okButton();
    void open() override;
    void close() override;

    void Awake() override;
    void OnDisable() override;

private:
    Routine toast();
    // What every action message does: stops a toast, keeps `action`, centres the message at full
    // opacity and shows the dimming panel and the button.
    void showAction(std::function<void()> action);
    void rebuildLayout();
    RoutineHandle toast_;
};

} // namespace pellora
