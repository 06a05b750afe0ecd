// rankBox: one row of the ranking panel — the skin of the record run, the rank, the nickname, the
// time and bosses of the record, the version that wrote it and the player's previous-season rank
// (shown in the season view only). The panel's list rows and the player's own row are all rankBox.
#pragma once

#include "platform/Component.h"

#include <nlohmann/json.hpp>

#include <string>

namespace pellora {

class Image;
class Text;

// The data a leaderboard entry carries: the version that wrote it and the record run's skin.
struct rankSubData {
    std::string _version;
    int _skin = 0;
    rankSubData() = default;
    explicit rankSubData(int skin); // the running application's version
    // A missing or odd field reads as empty / the default skin.
    static rankSubData from(const nlohmann::json& data);
};

struct rankData {
    int rank = 0;
    std::string nick;
    long long score = 0;
    rankSubData subdata;
};

class rankBox : public Behaviour {
public:
    // Set by the row's template.
    Image* skinIcon = nullptr;
    Text* rank = nullptr;
    Text* nickName = nullptr;
    Text* time = nullptr;
    Text* boss = nullptr;
    Text* version = nullptr;
    Text* preRank = nullptr;

    void setRankBox(int rankNo, const std::string& nick, long long score, const rankSubData& data);
    void blink();
    void setBoxType(bool isSeason);

    static std::string preRankText();
};

} // namespace pellora
