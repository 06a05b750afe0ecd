/*
 * Creates the purchase service when the manager starts, binds it to the PurchaseService slot, and
 * unbinds it before it is destroyed, whether in OnDestroy or on replacement by setService.
 */
#include "online/StoreManager.h"

#include "foundation/DataManager.h"
#include "online/BackendManager.h"
#include "platform/Settings.h"

namespace pellora {

void StoreManager::Init() {
    keepAcrossScenes();
    service_ = std::make_unique<SandboxStore>(
        Settings::current().catalog,
        [](const std::string& product, std::function<void(std::optional<std::string>)> receipt) {
            BackendManager::instance()->sandboxPurchase(product, std::move(receipt));
        },
        [](const std::string& product) {
            return DataManager::isLoaded(DataTable::product)
                       ? DataManager::GetTable<std::string>(DataTable::product, product, "name")
                       : product;
        });
    ServiceSlot<PurchaseService>::bind(service_.get());
}

void StoreManager::OnDestroy() {
    ServiceSlot<PurchaseService>::release(service_.get());
    service_.reset();
    TSingleton<StoreManager>::OnDestroy();
}

void StoreManager::setService(std::unique_ptr<PurchaseService> service) {
    if (!service) return;
    ServiceSlot<PurchaseService>::release(service_.get());
    // Destroys the previous service, so the slot must have let go of it by now; the new one is
    // bound only once service_ owns it.
    service_ = std::move(service);
    ServiceSlot<PurchaseService>::bind(service_.get());
}

} // namespace pellora
