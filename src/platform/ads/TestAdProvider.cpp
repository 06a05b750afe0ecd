// The desktop test ad: a full-screen overlay above every canvas that counts down in real seconds
// (a paused run does not stop it) and pays when the count reaches zero; its close button ends it at
// any moment, paying nothing when the count had not ended. While it is up the game's time stands
// still (time scale 0), as a phone's game is suspended behind a playing ad: game-time waits such as
// the revival's offer resume only once the ad is closed.
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ads/RewardedAdProvider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <fmt/format.h>

namespace pellora {

struct TestAdProvider::Overlay {
    GameObject* object = nullptr;
    Text* countdown = nullptr;
    float left = 0;
    bool earned = false;
    std::function<void()> onEarned;
    std::function<void()> onClosed;
    float previousScale = 1;

    void close() {
        GameObject* o = object;
        object = nullptr;
        if (o) GameObject::Destroy(o);
        Time::setTimeScale(previousScale);
        if (auto closed = std::move(onClosed)) closed();
    }
};

namespace {

// Drives one overlay: the countdown and the payment at its end.
class TestAdCountdown : public Behaviour {
public:
    std::weak_ptr<TestAdProvider::Overlay> overlay;

    void Update() override {
        auto o = overlay.lock();
        if (!o || o->earned) return;
        o->left -= Time::unscaledDeltaTime();
        if (o->left > 0) {
            if (o->countdown)
                o->countdown->setText(fmt::format("광고 {}초", static_cast<int>(std::ceil(o->left))));
            return;
        }
        o->earned = true;
        if (o->countdown) o->countdown->setText("보상 획득! 닫기를 누르세요");
        if (auto earned = std::move(o->onEarned)) earned();
    }
    void OnDestroy() override {
        auto o = overlay.lock();
        if (!o || !o->object) return;
        o->object = nullptr;
        Time::setTimeScale(o->previousScale);
    }
};

Text* addText(GameObject* parent, const char* name, const std::string& text, float y, float size) {
    GameObject* go = CreateUiObject(name, parent);
    RectTransform& rt = rectOf(*go);
    rt.setAnchor({0, 0});
    rt.setSize({kReferenceWidth, size * 1.6f});
    rt.setAnchoredPosition({kReferenceWidth / 2, y});
    auto* t = go->AddComponent<Text>();
    t->font = FontFace::RoundBold;
    t->fontSize = size;
    t->color = Color::white();
    t->alignment = TextAnchor::MiddleCenter;
    t->setText(text);
    return t;
}

} // namespace

TestAdProvider::~TestAdProvider() {
    if (!overlay_ || !overlay_->object) return;
    GameObject::Destroy(overlay_->object);
    Time::setTimeScale(overlay_->previousScale);
}

void TestAdProvider::load(const std::string& unit, std::function<void(bool)> loaded) {
    unit_ = unit;
    loaded_ = !options_.failLoading;
    if (loaded) loaded(loaded_);
}

bool TestAdProvider::showing() const {
    return overlay_ && overlay_->object;
}

bool TestAdProvider::show(std::function<void()> earned, std::function<void()> closed) {
    if (!loaded_ || showing()) return false;
    loaded_ = false;
    auto overlay = std::make_shared<Overlay>();
    overlay->left = options_.seconds;
    overlay->onEarned = std::move(earned);
    overlay->onClosed = std::move(closed);

    GameObject* root = GameObject::Create("testAd");
    GameObject::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->setSortingOrder(10000);
    auto* dim = root->AddComponent<Image>();
    dim->color = Color::hex(0x000000, 0.92f);
    addText(root, "adTitle", "테스트 광고 · " + unit_, 1100, 80);
    overlay->countdown = addText(root, "adCountdown", "", 1480, 110);

    GameObject* closeObject = CreateUiObject("adClose", root);
    RectTransform& rt = rectOf(*closeObject);
    rt.setAnchor({0, 0});
    rt.setSize({260, 160});
    rt.setAnchoredPosition({kReferenceWidth - 200, 180});
    closeObject->AddComponent<Image>()->color = Color::hex(0xffffff, 0.25f);
    Text* closeLabel = addText(closeObject, "label", "닫기", 0, 64);
    rectOf(closeLabel->gameObject()).stretch();
    auto* button = closeObject->AddComponent<Button>();
    std::weak_ptr<Overlay> weak = overlay;
    button->onClick.AddListener([weak] {
        if (auto o = weak.lock()) o->close();
    });

    root->AddComponent<TestAdCountdown>()->overlay = overlay;
    overlay->object = root;
    overlay->previousScale = Time::timeScale();
    Time::setTimeScale(0);
    overlay_ = std::move(overlay);
    return true;
}

} // namespace pellora
