// accountList: the shared account list window (Windows::win_accountList). It is made with the
// other windows and hides itself; nothing opens it yet. It lists the accounts it is given.
#pragma once

#include "foundation/UIInterface.h"
#include "platform/Component.h"

#include <string>
#include <vector>

namespace pellora {

class Text;

class accountList : public Behaviour, public UIInterface {
public:
    Text* list = nullptr;
    void setAccounts(const std::vector<std::string>& accounts);
    void open() override;
    void close() override;
    void Awake() override;
};

} // namespace pellora
