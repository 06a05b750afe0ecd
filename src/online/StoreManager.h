// StoreManager: holds the game's purchase service and binds it for the store's panels.
//
// On the desktop the service is the sandbox store (src/platform/store), whose completed purchases
// take their receipts from pellora-server's sandbox store through the account's session. A phone
// build installs its store's adapter with setService.
#pragma once

#include "foundation/TSingleton.h"
#include "platform/store/PurchaseService.h"

#include <memory>

namespace pellora {

class StoreManager : public TSingleton<StoreManager> {
public:
    void Init() override;
    void OnDestroy() override;
    PurchaseService* service() const { return service_.get(); }
    void setService(std::unique_ptr<PurchaseService> service);

private:
    std::unique_ptr<PurchaseService> service_;
};

} // namespace pellora
