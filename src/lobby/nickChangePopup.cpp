/*
 * Checks a typed nickname, charges for it and writes it to the profile, the cloud copy and the
 * backend identity. The confirm button runs changeNick, which either shows the first broken rule
 * or locks the popup through closable and starts chkNickName. That routine works one frame later
 * and ends by raising changed_; Update then unlocks and hides the popup. The profile's
 * FreeNichkChange flag decides the price shown, the gem check, the charge and whether close may
 * act.
 */
#include "lobby/nickChangePopup.h"

#include "foundation/BaseManager.h"
#include "foundation/OnlineServices.h"
#include "foundation/ServiceSlot.h"
#include "foundation/UiParts.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/gameValues.h"
#include "lobby/panelParts.h"
#include "online/AuthManager.h"
#include "online/BackendManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <vector>

namespace pellora {

using namespace panelParts;

namespace {

// The code points of `s`; a broken sequence reads as one replacement character per byte.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
        // 4, and another pattern gives 0. The size check below keeps a sequence cut off at the end
        // of the string from being read past that end.
        int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte, and each following byte adds six bits.
        // For ED 95 9C, n is 3: 0xED & 0x0F leaves 0xD, the next byte makes 0x355 and the last
        // 0xD55C, one Hangul syllable.
        char32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

bool isSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

} // namespace

int nickChangePopup::utf16Length(const std::string& utf8) {
    int n = 0;
    // A code point from 0x10000 up needs a surrogate pair, so a syllable followed by such an emoji
    // counts 1 + 2 = 3.
    for (char32_t c : codePoints(utf8))
        n += c >= 0x10000 ? 2 : 1;
    return n;
}

std::optional<std::string> nickChangePopup::nickRule(const std::string& nick, bool freeUsed, int gem) {
    const int n = utf16Length(nick);
    if (n < 2) return "닉네임이 너무 짧다리~";
    if (n > 12) return "닉네임이 너무 길다눈~";
    // The length test has to come first: with at least two units there is at least one code point,
    // so front and back below are valid.
    auto cps = codePoints(nick);
    bool blank = true;
    for (char32_t c : cps)
        blank = blank && isSpace(c);
    if (blank) return "공백만으로는 닉네임을 만들수 없지";
    if (cps.front() == U' ' || cps.back() == U' ') return "양끝단은 공백으로 두지 말아줭";
    // The price matters once the free change is spent; a player 30 gems short of it is told 30.
    if (freeUsed && gem < gameValues::nickPrice)
        return fmt::format("사실 닉변하는데 보석 듬ㅋㅋ\n(딱- {0}개만 더모으면 바꿀 수 있어요!)",
                           gameValues::nickPrice - gem);
    return std::nullopt;
}

void nickChangePopup::open() {
    closable = true;
    if (field) field->setText("");
    UserGameData* p = BaseManager::userGameData.get();
    if (price) price->setText(p && p->FreeNichkChange() ? std::to_string(gameValues::nickPrice) : "무료");
    gameObject().SetActive(true);
}

void nickChangePopup::close() {
    UserGameData* p = BaseManager::userGameData.get();
    // Without a profile the free change cannot be known to be spent, so the popup stays open then
    // too.
    if (!closable || !p || !p->FreeNichkChange()) return;
    gameObject().SetActive(false);
}

void nickChangePopup::changeNick() {
    UserGameData* p = BaseManager::userGameData.get();
    if (!p || !field || !closable) return;
    if (auto broken = nickRule(field->text(), p->FreeNichkChange(), p->Gem())) {
        if (WindowManager* windows = ServiceSlot<WindowManager>::get()) windows->showMessage(*broken);
        return;
    }
    // Locked before the routine starts, so a second confirm or a close in the meantime does
    // nothing.
    closable = false;
    StartCoroutine(chkNickName(field->text()));
}

Routine nickChangePopup::chkNickName(std::string nick) {
    co_await NextFrame{};
    UserGameData* p = BaseManager::userGameData.get();
    if (!p) co_return;
    p->NickName(nick);
    // changeNick checked the gems against the price one frame earlier. The flag is read before it
    // is set, so the first change costs nothing and the next one is charged.
    if (p->FreeNichkChange())
        p->Gem(p->Gem() - gameValues::nickPrice);
    else
        p->FreeNichkChange(true);
    if (completeChange) completeChange();
    ICloudSave* cloud = ServiceSlot<ICloudSave>::get();
    if (cloud) cloud->SaveDataServer();
    BackendManager* backend = ServiceSlot<BackendManager>::get();
    AuthManager* auth = ServiceSlot<AuthManager>::get();
    // Offline there is no identity to write to: the change completes on the device.
    if (backend && auth && cloud && cloud->networkCheck()) backend->setUid(auth->Uid());
    if (WindowManager* windows = ServiceSlot<WindowManager>::get())
        windows->showActMessage("새로운 닉네임\n[" + nick + "]\n변경 완료!", [] {});
    // Hiding the popup ends its routines, this one included: it closes in its next Update.
    changed_ = true;
}

void nickChangePopup::Update() {
    if (!changed_) return;
    changed_ = false;
    // Unlocking comes first, since close returns at once while closable is false.
    closable = true;
    close();
}

GameObject* buildNickChangePopup(GameObject& parent) {
    GameObject* root = popupRoot(parent, "nickChangePopup");
    auto* popup = root->AddComponent<nickChangePopup>();
    GameObject* p = page(root, "nickPage", {720, 1400}, {1200, 1000}, "닉네임 변경");
    popup->field = input(p, "nickField", {600, 380}, {1000, 170}, "2~12자 닉네임");
    UiParts::text(p, "priceLabel", {450, 560}, {400, 90}, 54, UiParts::ink, "변경 비용");
    UiParts::image(p, "priceIcon", "ui/gem", {690, 560}, {80, 80})->type = Image::Type::Simple;
    popup->price = UiParts::text(p, "price", {820, 560}, {200, 90}, 58, Color::hex(0xf758a6));
    UiParts::button(p, "nickConfirm", "sprite/hud/button", {330, 820}, {460, 160}, "변경",
                    [popup] { popup->changeNick(); });
    UiParts::button(p, "nickClose", "sprite/hud/button_blue", {870, 820}, {460, 160}, "닫기",
                    [popup] { popup->close(); });
    root->SetActive(false);
    return root;
}

} // namespace pellora
