/*
 * Fills one text field with the given account strings, one per line, and shows or hides the
 * window's own object.
 */
#include "foundation/accountList.h"

#include "platform/GameObject.h"
#include "platform/ui/Text.h"

namespace pellora {

void accountList::Awake() {
    gameObject().SetActive(false);
}

void accountList::setAccounts(const std::vector<std::string>& accounts) {
    if (!list) return;
    std::string text;
    // The separator depends on the text so far, so leading empty strings add no blank line.
    for (const std::string& a : accounts)
        text += (text.empty() ? "" : "\n") + a;
    list->setText(text);
}

void accountList::open() {
    gameObject().SetActive(true);
}

void accountList::close() {
    gameObject().SetActive(false);
}

} // namespace pellora
