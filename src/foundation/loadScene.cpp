/*
 * Toggles its own object and caches the child named "panel" at start; panel() answers null until
 * then or without such a child.
 */
#include "foundation/loadScene.h"

#include "platform/GameObject.h"

namespace pellora {

void loadScene::Start() {
    if (Transform* p = transform().Find("panel")) panel_ = &p->gameObject();
    gameObject().SetActive(false);
}

void loadScene::open() {
    gameObject().SetActive(true);
}

void loadScene::close() {
    gameObject().SetActive(false);
}

} // namespace pellora
