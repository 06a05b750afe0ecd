/*
 * Edits a line of UTF-8 text from the engine's input while focused. Activation selects the object
 * and starts the backend's text input; Update then builds the next text and hands a changed one to
 * setText, which limits, shows and announces it. Return, lost selection and disabling all end in
 * DeactivateInputField, whose focused_ check gives one onEndEdit per edit.
 */
#include "platform/ui/InputField.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace pellora {

namespace {
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

int InputField::characterCount(const std::string& utf8) {
    int n = 0;
    for (char c : utf8)
        if (!isContinuation(c)) ++n;
    return n;
}

void InputField::setText(std::string text) {
    if (characterLimit > 0) {
        std::size_t i = 0;
        // Stops at the first byte of the character past the limit, so the cut falls between
        // characters: limit 2 on three 3-byte syllables leaves i at 6.
        for (int n = 0; i < text.size(); ++i)
            if (!isContinuation(text[i]) && ++n > characterLimit) break;
        text.resize(i);
    }
    if (text == text_) return;
    text_ = std::move(text);
    refresh();
    onValueChanged.Invoke(text_);
}

void InputField::refresh() {
    if (textComponent) textComponent->setText(text_ + composition_);
    if (placeholder) placeholder->gameObject().SetActive(text_.empty() && composition_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
    Engine::get().backend().startTextInput();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    // An uncommitted syllable is dropped before the refresh, so the field shows the same text that
    // onEndEdit receives.
    composition_.clear();
    refresh();
    if (Engine* e = Engine::current()) e->backend().stopTextInput();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    EventSystem* es = EventSystem::current();
    if (!IsInteractable() || (es && es->currentSelectedGameObject() != &gameObject())) {
        DeactivateInputField();
        return;
    }
    Input& input = Engine::get().input();
    std::string next = text_;
    if (!input.inputString().empty()) next += input.inputString();
    if (input.GetKeyDown(Key::Backspace) && input.compositionString().empty() &&
        input.inputString().empty()) {
        while (!next.empty() && isContinuation(next.back()))
            next.pop_back();
        if (!next.empty()) next.pop_back();
    }
    composition_ = input.compositionString();
    // setText returns early on equal text, so a composition that changed alone needs its own
    // refresh.
    const bool changed = next != text_;
    if (changed)
        setText(std::move(next));
    else
        refresh();
    // Comes last so that text committed in the same frame is part of what onEndEdit sends.
    if (input.GetKeyDown(Key::Return)) DeactivateInputField();
}

} // namespace pellora
