// poolingObject: show-and-use / hide-and-free, shared by every pooled run object.
#include "foundation/poolingObject.h"

#include "platform/GameObject.h"

namespace pellora {

void poolingObject::preInit() {
    isUse = true;
    gameObject().SetActive(true);
}

void poolingObject::preDestroy() {
    isUse = false;
    gameObject().SetActive(false);
}

} // namespace pellora
