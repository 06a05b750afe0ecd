// LogoScene: the first scene — the team's logo, then the game's logo with a loading bar and a
// status line, while everything the game needs is prepared: the tables, the shared windows, the
// catalogs, the options and sound, a profile, and the account (OnlineStartUp: online or offline,
// the version gate and its notices, the cloud record). When all of it is done and the bar is full
// the press-to-start control shows; pressing it (or Return / Space) goes to the lobby.
//
// A device profile that cannot be read is never replaced in silence. Its text is copied aside in
// the device store before anything else runs (UserGameData::loadOffLineData keeps it under
// "offlineKey.unreadable.<ms>"). Signed in with a cloud record, the cloud copy is taken and also
// written to the device; otherwise the player starts on a new profile. Either way a notice tells
// the player, and the press-to-start control shows only once the notice is acknowledged; only
// then, and only when the copy aside exists, is the device key written again.
#pragma once

#include "foundation/EnumInfo.h"
#include "foundation/UIBase.h"

#include <string>

namespace pellora {

class NotificationPopup;
class OnlineStartUp;
class Scene;
class Slider;

class LogoScene : public UIBase {
public:
    PELLORA_NESTED_ENUM(E_IMAGE, TeamLogo, GameLogo, pressButton);
    std::optional<EnumNames> GetEnumImage() const override { return EnumNames::of<E_IMAGE>(); }

    static constexpr const char* unreadableOfflineNotice =
        "기기에 저장된 데이터를 읽을 수 없어요.\n읽지 못한 데이터는 기기에 따로 보관했으니\n고객센터에 "
        "문의하면 "
        "되살릴 수 있어요.\n새 눈사람으로 시작합니다.";
    static constexpr const char* unreadableCloudNotice =
        "기기에 저장된 데이터를 읽을 수 없어서\n서버에 저장된 데이터를 불러왔어요.";

    NotificationPopup* notif = nullptr;
    Text* load = nullptr;
    Slider* fill = nullptr;
    float time = 0;
    float gauge = 0;

    bool ConnectComplete() const { return connectComplete_; }
    // True once the press-to-start control shows.
    bool loadCompleted() const { return loadCompleted_; }
    OnlineStartUp* startUp() const { return startUp_; }
    // Whether the device profile found at start could not be read.
    bool deviceProfileUnreadable() const { return deviceUnreadable_; }
    // The status line's texts in the order they were shown.
    const std::vector<std::string>& statuses() const { return statuses_; }

    void Start() override;
    void Update() override;

    void StartGame();
    void LoadComplete();
    void LoadingBar();

    static void build(Scene& scene);

private:
    Routine showLogo();
    Routine dataLoad();
    void show(const std::string& line);
    void checkDeviceProfile();
    void settleUnreadableProfile();
    // Shows the first damaged file in the message window, whose button quits; start-up goes no further.
    void stopOnDamagedFiles();

    OnlineStartUp* startUp_ = nullptr;
    bool connectComplete_ = false;
    bool loadCompleted_ = false;
    bool deviceUnreadable_ = false;
    bool noticeOpen_ = false;
    bool leaving_ = false;
    std::vector<std::string> statuses_;
};

} // namespace pellora
