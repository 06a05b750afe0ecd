/*
 * Intersects the masks' clip with a graphic's own and gives UI objects the RectTransform they are
 * laid out by; rectTransform() goes through rectOf, so asking for a rectangle can add a component
 * to the object.
 */
#include "platform/ui/Graphic.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace pellora {

void UiRenderContext::applyClip(const Rect* extra) const {
    if (!clip && !extra) {
        renderer.setClipRect(nullptr);
        return;
    }
    Rect r = clip ? *clip : *extra;
    if (clip && extra) {
        float x0 = std::max(clip->x, extra->x), y0 = std::max(clip->y, extra->y);
        float x1 = std::min(clip->x + clip->w, extra->x + extra->w);
        float y1 = std::min(clip->y + clip->h, extra->y + extra->h);
        // Rectangles that do not meet get size 0 instead of a negative one: x from 0 to 10 against
        // 20 to 30 gives 10 - 20, raised to 0.
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    renderer.setClipRect(&r);
}

RectTransform& Graphic::rectTransform() {
    return rectOf(gameObject());
}

RectTransform& rectOf(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

GameObject* CreateUiObject(std::string name, GameObject* parent) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    if (!object) return nullptr;
    if (parent) object->setLayer(parent->layer());
    object->AddComponent<RectTransform>()->setAnchoredPosition({0, 0});
    return object;
}

} // namespace pellora
