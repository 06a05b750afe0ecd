// UIInterface: the open/close pair every shared window and panel offers, so the window manager
// can open a window without knowing its class.
#pragma once

namespace pellora {

class UIInterface {
public:
    virtual ~UIInterface() = default;
    virtual void open() = 0;
    virtual void close() = 0;
};

} // namespace pellora
