// dmgFontManager: finds or makes a free floating text and starts it at the target.
#include "run/dmgFontManager.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "run/dmgFontControl.h"

namespace pellora {

// Shows a floating number at a target by reusing a free pooled text or making one from the
// template; Init empties the pool and turns unforced numbers off.
void dmgFontManager::Init() {
    texts.clear();
    toggle = false;
}

void dmgFontManager::getText(const Transform& target, std::string val, dmgTxtType type, bool force) {
    if (!force && !toggle) return;
    dmgFontControl* text = texts.firstFree();
    if (!text) {
        GameObject* made = Resources::Instantiate(textTemplate, &gameObject());
        text = made ? made->GetComponent<dmgFontControl>() : nullptr;
        if (!text) {
            Log::error("dmgFontManager: no text template at {}", textTemplate);
            return;
        }
        made->transform().setLocalScale({1, 1, 1});
        texts.keep(text);
    }
    // The position is read once, so the number rises from where the target stood even if the
    // target moves on.
    text->transform().setPosition(target.position());
    text->Init(std::move(val), type);
}

} // namespace pellora
