// PurchaseService: the in-app purchase service as the game sees it.
//
// `purchase` buys one product of the catalog and answers once, on the main loop: completed with
// the purchase's receipt (which the game's server checks before it grants any currency), cancelled
// by the player, or failed. A phone adapter wraps its store's billing here; its receipts are what
// the server's receipt validation reads.
//
// The desktop service is the sandbox store: a confirmation dialog in which the player completes,
// cancels or fails the purchase. A completed one asks the game's server's sandbox store for the
// order and its receipt (the `complete` function given at construction, since the platform layer
// holds no session); a server that refuses, or is not reachable, makes the purchase fail.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pellora {

class GameObject;

enum class PurchaseOutcome { Completed, Cancelled, Failed };

struct PurchaseResult {
    PurchaseOutcome outcome = PurchaseOutcome::Failed;
    std::string product;
    std::string receipt; // set when Completed
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Whether the catalog holds `product`.
    virtual bool sells(const std::string& product) const = 0;
    // Starts buying `product`; `done` runs once. A product the catalog lacks fails at once. While
    // one purchase is open another fails at once too.
    virtual void purchase(const std::string& product, std::function<void(const PurchaseResult&)> done) = 0;
};

// Asks for the receipt of a completed sandbox order of a product; answers nothing when refused.
using SandboxCompleter =
    std::function<void(const std::string& product, std::function<void(std::optional<std::string>)> receipt)>;

class SandboxStore : public PurchaseService {
public:
    // `describe` names a product in the dialog (the product's key when not given).
    SandboxStore(std::vector<std::string> catalog, SandboxCompleter complete,
                 std::function<std::string(const std::string&)> describe = {});
    ~SandboxStore() override;
    bool sells(const std::string& product) const override;
    void purchase(const std::string& product, std::function<void(const PurchaseResult&)> done) override;

    // The dialog's three answers (its buttons call these).
    void choose(PurchaseOutcome outcome);
    // Whether the dialog is on screen.
    bool showing() const { return *dialog_ != nullptr; }

private:
    void closeDialog();
    void finish(const PurchaseResult& result);

    std::vector<std::string> catalog_;
    SandboxCompleter complete_;
    std::function<std::string(const std::string&)> describe_;
    // The dialog's object; its own component clears this when the scene destroys it first.
    std::shared_ptr<GameObject*> dialog_ = std::make_shared<GameObject*>(nullptr);
    std::string product_;
    std::function<void(const PurchaseResult&)> done_;
    bool awaitingServer_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pellora
