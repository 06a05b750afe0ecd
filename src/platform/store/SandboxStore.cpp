// The sandbox store's dialog: a panel above every canvas naming the product, with "결제 완료",
// "취소" and "결제 실패". It is an object of the active scene, like the test ad's overlay.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/store/PurchaseService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace pellora {

namespace {

constexpr Color kNavy = Color::hex(0x2b3a55);

// Adds a text box of fixed size, centred on the parent and moved by y. It returns the text so that
// choice() can change its rectangle.
Text* line(GameObject* parent, const char* name, const std::string& text, float size, float y) {
    GameObject* go = CreateUiObject(name, parent);
    RectTransform& r = rectOf(*go);
    r.setAnchor({0.5f, 0.5f});
    r.setSize({900, 120});
    r.setAnchoredPosition({0, y});
    auto* t = go->AddComponent<Text>();
    t->font = FontFace::RoundBold;
    t->fontSize = size;
    t->color = kNavy;
    t->alignment = TextAnchor::MiddleCenter;
    t->setText(text);
    return t;
}

// Builds the image first and then the caption as a child. The Button is returned so that the
// caller can attach what a click does.
Button* choice(GameObject* parent, const char* name, const std::string& caption, const char* sprite,
               float y) {
    GameObject* go = CreateUiObject(name, parent);
    RectTransform& r = rectOf(*go);
    r.setAnchor({0.5f, 0.5f});
    r.setSize({640, 150});
    r.setAnchoredPosition({0, y});
    auto* img = go->AddComponent<Image>();
    img->sprite = Resources::LoadSprite(sprite);
    img->type = Image::Type::Sliced;
    Text* t = line(go, "label", caption, 56, 0);
    // Replaces the fixed 900 by 120 box from line() with the button's own area, as that box is
    // wider than the 640 of the button.
    rectOf(t->gameObject()).stretch();
    return go->AddComponent<Button>();
}

// Tells the store when the dialog's object goes with its scene.
class SandboxDialog : public Behaviour {
public:
    // Weak, because the object may outlive the store; the shared pointer slot is then gone and
    // OnDestroy has nothing to clear.
    std::weak_ptr<GameObject*> ref;
    void OnDestroy() override {
        if (auto r = ref.lock()) *r = nullptr;
    }
};

} // namespace

SandboxStore::SandboxStore(std::vector<std::string> catalog, SandboxCompleter complete,
                           std::function<std::string(const std::string&)> describe)
    : catalog_(std::move(catalog)), complete_(std::move(complete)), describe_(std::move(describe)) {}

// The dialog's buttons hold a plain pointer to this store, so the dialog must not stay behind when
// the store goes.
SandboxStore::~SandboxStore() {
    *alive_ = false;
    closeDialog();
}

bool SandboxStore::sells(const std::string& product) const {
    return std::find(catalog_.begin(), catalog_.end(), product) != catalog_.end();
}

void SandboxStore::purchase(const std::string& product, std::function<void(const PurchaseResult&)> done) {
    // A set done_ is what marks a purchase as open, so one without a callback could not be
    // tracked.
    if (!done) return;
    // A dialog that went with its scene cancelled its purchase.
    if (done_ && !*dialog_ && !awaitingServer_)
        finish(PurchaseResult{PurchaseOutcome::Cancelled, product_, ""});
    // Tested after the clean-up above, because the cancelled purchase's callback may itself have
    // started a new one, which then counts as open. The refusal goes straight to the new caller's
    // `done` and leaves the open purchase untouched.
    if (!sells(product) || done_) {
        done(PurchaseResult{PurchaseOutcome::Failed, product, ""});
        return;
    }
    product_ = product;
    done_ = std::move(done);
    GameObject* dialog = CreateUiObject("sandboxStore", nullptr);
    *dialog_ = dialog;
    // Shares the pointer slot with the dialog's object, so showing() turns false when the scene
    // takes the object away.
    dialog->AddComponent<SandboxDialog>()->ref = dialog_;
    auto* canvas = dialog->AddComponent<Canvas>();
    canvas->setSortingOrder(1000);
    rectOf(*dialog).stretch();
    dialog->AddComponent<Image>()->color = Color::hex(0x2b3a55, 0.7f);
    GameObject* panel = CreateUiObject("panel", dialog);
    RectTransform& pr = rectOf(*panel);
    pr.setAnchor({0.5f, 0.5f});
    pr.setSize({1100, 1100});
    auto* back = panel->AddComponent<Image>();
    back->sprite = Resources::LoadSprite("ui/panel");
    back->type = Image::Type::Sliced;
    line(panel, "title", "테스트 결제", 70, -400);
    line(panel, "product", describe_ ? describe_(product) : product, 60, -250);
    line(panel, "note", "실제 결제는 일어나지 않습니다", 44, -140);
    // The buttons are 150 high and 180 apart (40, 220, 400), which leaves a gap of 30 between
    // them.
    choice(panel, "complete", "결제 완료", "ui/button_yellow", 40)->onClick.AddListener([this] {
        choose(PurchaseOutcome::Completed);
    });
    choice(panel, "cancel", "취소", "ui/button", 220)->onClick.AddListener([this] {
        choose(PurchaseOutcome::Cancelled);
    });
    choice(panel, "fail", "결제 실패", "ui/button", 400)->onClick.AddListener([this] {
        choose(PurchaseOutcome::Failed);
    });
}

// Does nothing unless a purchase is open and its dialog is up, so a further answer while the
// server is being asked has no effect.
void SandboxStore::choose(PurchaseOutcome outcome) {
    if (!done_ || !*dialog_) return;
    closeDialog();
    // Without a completer there is no way to get a receipt, so a completed choice is reported as
    // failed.
    if (outcome != PurchaseOutcome::Completed || !complete_) {
        finish(PurchaseResult{outcome == PurchaseOutcome::Completed ? PurchaseOutcome::Failed : outcome,
                              product_, ""});
        return;
    }
    // The answer may come after the store is gone. The weak pointer expires with alive_, and the
    // callback tests it before touching any member.
    std::weak_ptr<bool> alive = alive_;
    // Tells purchase() that a missing dialog means waiting here, not a cancelled purchase. It is
    // set before the call because complete_ may answer at once, and setting it afterwards would
    // leave it stuck at true.
    awaitingServer_ = true;
    complete_(product_, [this, alive](std::optional<std::string> receipt) {
        if (alive.expired()) return;
        awaitingServer_ = false;
        finish(receipt ? PurchaseResult{PurchaseOutcome::Completed, product_, *receipt}
                       : PurchaseResult{PurchaseOutcome::Failed, product_, ""});
    });
}

// Clears the shared slot before destroying the object, so the store already counts as not showing.
// Calling it without a dialog does nothing.
void SandboxStore::closeDialog() {
    GameObject* d = *dialog_;
    *dialog_ = nullptr;
    if (d) GameObject::Destroy(d);
}

// Empties done_ before running the callback, so the callback can start the next purchase straight
// away. The explicit null is needed because a moved-from std::function is not guaranteed to be
// empty.
void SandboxStore::finish(const PurchaseResult& result) {
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

} // namespace pellora
