// InputField: a one-line text field that takes Korean through the platform's IME.
//
// A click focuses it: the backend's text input starts (on phones the keyboard opens), committed
// text arrives in Input::inputString() and the syllable being composed in compositionString(),
// which the field shows after the text until it is committed. Backspace removes the last
// character (when nothing is being composed; the IME handles that itself), Return ends the edit.
// Touching anything else, hiding the field or switching it off ends the edit too. Limits count
// characters (code points), not bytes, so "눈사람" is three.
#pragma once

#include "platform/ui/Selectable.h"

#include <string>

namespace pellora {

class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    int characterLimit = 0; // 0: none
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;
    void Start() override { refresh(); }

    static int characterCount(const std::string& utf8);

private:
    void refresh();
    std::string text_, composition_;
    bool focused_ = false;
};

} // namespace pellora
