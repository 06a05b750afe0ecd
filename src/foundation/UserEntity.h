// UserEntity: the saved player profile, seven sub-records written as one JSON object (and, while a
// mailbox claim is unsettled, the claim: see userPostClaim).
//
// The member order of each record is its JSON order, and every field carries its JSON name (with the
// leading underscore). Each record lists its fields once, in `fields`, and the writer and the reader
// both walk that list, so the two can never disagree. Numbers, flags and texts are guarded in memory
// (platform/GuardedValue.h) and written plain. The defaults are those of a new profile.
//
// Reading (loadData) starts from a new profile and overwrites every member the text has; members the
// text lacks keep their new-profile values, and an array shorter than its field fills the rest the same
// way. Anything else that does not fit (not JSON, not an object, a member of the wrong kind, an int out
// of 32-bit range, an array longer than its field) makes the whole text unreadable: nothing is taken
// from it and the reason comes back as text, so no half-read profile is ever installed.
#pragma once

#include "platform/GuardedValue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

struct userProperty {
    GuardedString _nickName{"ready_Player_1"};
    std::array<GuardedInt, 3> _currency{1000, 10, 1}; // by currency: coin, gem, ap
    GuardedInt _hasSkin{1};                           // bit k: skin k owned
    GuardedInt _skin{0};                              // equipped SkinKeyList
    GuardedBool _isSetRader{false};
    GuardedLong _lastRaderTime{0}; // ms since gameValues::epoch

    template <typename Self, typename F> static void fields(Self& s, F&& f) {
        f("_nickName", s._nickName);
        f("_currency", s._currency);
        f("_hasSkin", s._hasSkin);
        f("_skin", s._skin);
        f("_isSetRader", s._isSetRader);
        f("_lastRaderTime", s._lastRaderTime);
    }
};

struct userStatistics {
    GuardedInt _wholeAccessTime{0};
    GuardedInt _playCount{0};
    GuardedInt _storeUseCount{0};

    template <typename Self, typename F> static void fields(Self& s, F&& f) {
        f("_wholeAccessTime", s._wholeAccessTime);
        f("_playCount", s._playCount);
        f("_storeUseCount", s._storeUseCount);
    }
};

struct userStatus {
    std::array<GuardedInt, 8> _statusLevel{}; // by StatusData; `skin` is the skin strength

    template <typename Self, typename F> static void fields(Self& s, F&& f) {
        f("_statusLevel", s._statusLevel);
    }
};

struct userRecord {
    GuardedString _nowSeasonRankKey{"non"};
    GuardedInt _seasonTimeRecord{0};
    GuardedInt _recordSeasonSkin{1};
    GuardedInt _allTimeRecord{0};
    GuardedInt _recordAllSkin{1};
    GuardedInt _wholeTimeRecord{0};
    GuardedInt _bossRecord{0};
    GuardedInt _artifactRecord{0};
    GuardedInt _adRecord{0};
    GuardedInt _reinRecord{0};

    template <typename Self, typename F> static void fields(Self& s, F&& f) {
        f("_nowSeasonRankKey", s._nowSeasonRankKey);
        f("_seasonTimeRecord", s._seasonTimeRecord);
        f("_recordSeasonSkin", s._recordSeasonSkin);
        f("_allTimeRecord", s._allTimeRecord);
        f("_recordAllSkin", s._recordAllSkin);
        f("_wholeTimeRecord", s._wholeTimeRecord);
        f("_bossRecord", s._bossRecord);
        f("_artifactRecord", s._artifactRecord);
        f("_adRecord", s._adRecord);
        f("_reinRecord", s._reinRecord);
    }
};

struct userQuest {
    std::array<GuardedInt, 3> _dayQuest{}; // by dayQuest
    GuardedInt _questSkin{0};
    GuardedInt _getTimeReward{0};
    GuardedInt _getBossReward{0};

    template <typename Self, typename F> static void fields(Self& s, F&& f) {
        f("_dayQuest", s._dayQuest);
        f("_questSkin", s._questSkin);
        f("_getTimeReward", s._getTimeReward);
        f("_getBossReward", s._getBossReward);
    }
};

struct userPayment {
    GuardedInt _mulCoinList{0}; // bits of mulCoinChkList
    GuardedInt _chkList{0};     // bits of paymentChkList
    GuardedLong _nextAdGemTime{0};

    template <typename Self, typename F> static void fields(Self& s, F&& f) {
        f("_mulCoinList", s._mulCoinList);
        f("_chkList", s._chkList);
        f("_nextAdGemTime", s._nextAdGemTime);
    }
};

struct userUtility {
    GuardedLong _lastSave{0}; // last server time seen, ms since gameValues::epoch
    GuardedInt _chkList{0};   // bits of utilityChkList

    template <typename Self, typename F> static void fields(Self& s, F&& f) {
        f("_lastSave", s._lastSave);
        f("_chkList", s._chkList);
    }
};

// A mailbox claim sent with its claim key whose items are not yet in the profile. It is saved with
// the profile (before the claim is sent, and taken out in the same change that adds the items), so
// a claim whose answer was lost is sent again with the same key, after a restart too, and the save
// that holds the items never also holds the claim. Written as "_postClaim" only while there is one,
// so a profile without a claim reads and writes as before.
struct userPostClaim {
    std::string key;
    std::vector<std::string> ids; // the entries claimed, as the server names them
    bool all = false;             // claimed with "모두 받기" (use many), otherwise one entry

    bool operator==(const userPostClaim&) const = default;
};

struct UserEntity {
    userProperty property;
    userStatistics statistics;
    userStatus status;
    userRecord record;
    userQuest quest;
    userPayment payment;
    userUtility gameUtility;
    std::optional<userPostClaim> postClaim;

    template <typename Self, typename F> static void records(Self& s, F&& f) {
        f("_property", s.property);
        f("_statistics", s.statistics);
        f("_status", s.status);
        f("_record", s.record);
        f("_quest", s.quest);
        f("_payment", s.payment);
        f("_util", s.gameUtility);
    }

    // The profile JSON: no white space, members in record order.
    std::string saveData() const;

    // The profile read from `text` over new-profile values; nullopt and `error` set when unreadable.
    static std::optional<UserEntity> loadData(std::string_view text, std::string* error = nullptr);
};

} // namespace pellora
