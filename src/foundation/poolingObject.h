// poolingObject: the base of every pooled run object (effects, dust, land pieces, and later the
// monsters and shots). A pooled object is made on first need, hidden instead of destroyed, and the
// first free one is reused; `IsUse` is the pool's only bookkeeping.
#pragma once

#include "foundation/IPause.h"
#include "platform/Component.h"

namespace pellora {

class poolingObject : public Behaviour, public IPause {
public:
    bool IsUse() const { return isUse; }
    void IsUse(bool v) { isUse = v; }

    // In use and shown.
    void preInit();
    // Not in use and hidden.
    void preDestroy();
    // Releases the object back to its pool (hides it; never frees it).
    virtual void Destroy() = 0;

protected:
    bool isUse = false;
};

} // namespace pellora
