// postBoxScript: one entry of the mailbox panel — what a gift holds, how long it stays, and its
// claim.
//
// An entry shows a backend mailbox item from setBox until clear; the panel reuses cleared entries
// for the next list. The message of every item is read as five "/"-separated fields (key, title,
// coins, gems, ap); missing fields read as empty and amounts that are not numbers as 0, so a short
// or odd message from an operator shows and claims what it can instead of failing. The head label
// shows the message's title; an item whose title is empty shows the name of its kind.
//
// What a claim grants (grantOf) is decided by the kind the server answers: a pack by its
// message's three amounts, coins, gems and ap by the item's count, a skin by setting its bit.
// The mailbox's claim-all grants with the same rule over the items the server used.
#pragma once

#include "foundation/Enums.h"
#include "lobby/lobbyLink.h"
#include "platform/Component.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace pellora {

class Image;
class RectTransform;
class Text;
class UserGameData;

// What one mailbox item is worth to the profile.
struct postGrant {
    backendPost kind = backendPost::coin;
    int coin = 0, gem = 0, ap = 0;
    int skin = -1; // the skin's number, or -1
    std::string key;
};

class postBoxScript : public Behaviour {
public:
    static constexpr float baseHeight = 205;
    static constexpr float lineHeight = 110;

    // Set by the entry's template.
    Image* postImg = nullptr;
    Text* postHead = nullptr;
    std::array<GameObject*, 3> postMsgBox{};
    std::array<Text*, 3> postMsg{};
    Text* postExpire = nullptr;
    RectTransform* postSize = nullptr;

    bool IsUsed() const { return isUsed; }
    const std::string& PostId() const { return postId; }
    const std::array<std::string, 5>& Postmsg() const { return postmsg; }
    backendPost Kind() const { return kind_; }
    int time = 0;
    // Set by the panel: what a tap does while an earlier claim waits to be settled (it is sent
    // again first; the tapped entry is claimed by a later tap).
    std::function<void()> resumeWaiting;

    void setBox(const nlohmann::json& item, const lobbyLink& lobby);
    void requestPost();
    void calTime();
    void clear();

    // ---- The rules, shared with the panel and the tests ----------------------------------------
    static std::array<std::string, 5> splitMessage(const std::string& message);
    static int amountOf(const std::string& field);
    static backendPost kindOf(const nlohmann::json& item);
    static std::string timeLeft(int seconds);
    static std::string lineText(backendPost kind, int amount);
    static postGrant grantOf(const nlohmann::json& item);
    // Adds the grant to the profile; answers whether anything was added.
    static bool apply(const postGrant& grant, UserGameData& profile);

    void OnDestroy() override;

private:
    Routine countdown();

    bool isUsed = false;
    bool claiming_ = false;
    std::string postId;
    std::array<std::string, 5> postmsg;
    backendPost kind_ = backendPost::coin;
    lobbyLink lobby_;
    RoutineHandle countdown_;
    // False once the entry is destroyed; a reply that comes later grants without touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pellora
