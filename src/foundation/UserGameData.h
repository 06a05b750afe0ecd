// UserGameData: the one live player profile of the process.
//
// It owns the saved record (UserEntity), answers named accessors over it, and keeps the values derived
// from it (stats bought with status levels, the equipped skin's shares and traits) plus a few values
// that live only while the application runs. BaseManager holds the single instance.
//
// Accessors follow the profile's property names: `X()` reads, `X(v)` writes. Flag setters only ever set
// bits: writing false leaves a flag as it was. Every change stays in memory until a save.
//
// The derived values read the status and skin tables through DataManager, so the tables must be loaded
// before a profile is created (the start-up does so). Everything runs on the main loop.
#pragma once

#include "foundation/EnumArray.h"
#include "foundation/Enums.h"
#include "foundation/UserEntity.h"
#include "platform/GuardedValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pellora {

class KeyValueStore;

class UserGameData {
public:
    using StatArray = EnumArray<skinStat, float>;
    using FvalArray = std::array<float, static_cast<std::size_t>(skinFvalue::max)>;
    using IvalArray = std::array<int, static_cast<std::size_t>(skinIvalue::max)>;

    // A new profile: defaults, then applyLevel() and applySkin().
    UserGameData();

    // ---- Creation, replacement and storage ----------------------------------------------------
    // Installs a loaded record and applies its skin.
    void setUserEntity(const UserEntity& entity);
    const UserEntity& entity() const { return entity_; }
    // The profile JSON (UserEntity::saveData).
    std::string getUserData() const { return entity_.saveData(); }
    // Writes the profile JSON under gameValues::offlineKey. False when the store refused the write.
    bool saveOffLineData(KeyValueStore& store) const;
    // Reads the profile under gameValues::offlineKey and installs it as the record without re-applying
    // the skin. False, with the profile unchanged, when the key is missing or the text is unreadable;
    // an unreadable text is first copied aside (see unreadableCopyPrefix) and the copy's key logged.
    bool loadOffLineData(KeyValueStore& store);
    // The same with the application's device store (BaseManager::store()); false when there is none.
    bool saveOffLineData() const;
    bool loadOffLineData();
    void flashData() {}

    // Unreadable stored profiles are kept under this prefix + the time of discovery in ms.
    static constexpr std::string_view unreadableCopyPrefix = "offlineKey.unreadable.";
    // Names the newest such copy, so one broken text is copied once, not at every start.
    static constexpr std::string_view unreadableLatestKey = "offlineKey.unreadable";

    // Tells LastSave whether the device has a network (the account service sets it). Without one set,
    // the device counts as online.
    void setNetworkCheck(std::function<bool()> check) { networkCheck_ = std::move(check); }

    // The mailbox claim waiting to be settled (see userPostClaim); nothing when there is none.
    const std::optional<userPostClaim>& PostClaim() const { return entity_.postClaim; }
    void PostClaim(std::optional<userPostClaim> v) { entity_.postClaim = std::move(v); }

    // ---- Whole sub-records --------------------------------------------------------------------
    const userProperty& Property() const { return entity_.property; }
    void Property(const userProperty& v) { entity_.property = v; }
    std::array<int, 8> Status() const { return StatusLevel(); }
    void Status(const std::array<int, 8>& v) { StatusLevel(v); }
    const userQuest& Quest() const { return entity_.quest; }
    void Quest(const userQuest& v) { entity_.quest = v; }
    const userPayment& Payment() const { return entity_.payment; }
    void Payment(const userPayment& v) { entity_.payment = v; }
    const userUtility& Util() const { return entity_.gameUtility; }
    void Util(const userUtility& v) { entity_.gameUtility = v; }

    // ---- Property -----------------------------------------------------------------------------
    std::string NickName() const { return entity_.property._nickName; }
    void NickName(std::string_view v) { entity_.property._nickName = v; }
    int HasSkin() const { return entity_.property._hasSkin; }
    void HasSkin(int v) { entity_.property._hasSkin = v; }
    int Skin() const { return entity_.property._skin; }
    void Skin(int v) { entity_.property._skin = v; }
    bool IsSetRader() const { return entity_.property._isSetRader; }
    void IsSetRader(bool v) { entity_.property._isSetRader = v; }
    std::int64_t LastRaderTime() const { return entity_.property._lastRaderTime; }
    void LastRaderTime(std::int64_t v) { entity_.property._lastRaderTime = v; }

    int Coin() const { return currencyOf(currency::coin); }
    void Coin(int v) { currencyOf(currency::coin) = v; }
    int Gem() const { return currencyOf(currency::gem); }
    void Gem(int v) { currencyOf(currency::gem) = v; }
    int Ap() const { return currencyOf(currency::ap); }
    void Ap(int v) { currencyOf(currency::ap) = v; }

    // ---- Statistics and status ----------------------------------------------------------------
    int WholeAccessTime() const { return entity_.statistics._wholeAccessTime; }
    void WholeAccessTime(int v) { entity_.statistics._wholeAccessTime = v; }
    int PlayCount() const { return entity_.statistics._playCount; }
    void PlayCount(int v) { entity_.statistics._playCount = v; }
    int StoreUseCount() const { return entity_.statistics._storeUseCount; }
    void StoreUseCount(int v) { entity_.statistics._storeUseCount = v; }

    std::array<int, 8> StatusLevel() const;
    void StatusLevel(const std::array<int, 8>& v);
    int StatusLevel(StatusData s) const { return entity_.status._statusLevel[index(s)]; }

    // ---- Records ------------------------------------------------------------------------------
    std::string NowSeasonRankKey() const { return entity_.record._nowSeasonRankKey; }
    int SeasonTimeRecord() const { return entity_.record._seasonTimeRecord; }
    int RecordSeasonSkin() const { return entity_.record._recordSeasonSkin; }
    int AllTimeRecord() const { return entity_.record._allTimeRecord; }
    int RecordAllSkin() const { return entity_.record._recordAllSkin; }
    int WholeTimeRecord() const { return entity_.record._wholeTimeRecord; }
    void WholeTimeRecord(int v) { entity_.record._wholeTimeRecord = v; }
    int BossRecord() const { return entity_.record._bossRecord; }
    void BossRecord(int v) { entity_.record._bossRecord = v; }
    int ArtifactRecord() const { return entity_.record._artifactRecord; }
    void ArtifactRecord(int v) { entity_.record._artifactRecord = v; }
    int AdRecord() const { return entity_.record._adRecord; }
    void AdRecord(int v) { entity_.record._adRecord = v; }
    int ReinRecord() const { return entity_.record._reinRecord; }
    void ReinRecord(int v) { entity_.record._reinRecord = v; }

    void setNewSeasonRecord(int t);
    void setNewAllRecord(int t);
    // Clears the season record for a new ranking season; `rankCode` is the backend's current season code.
    void whenRecordNewSeason(std::string_view rankCode);
    // The extra data of a leaderboard entry: {"_version":"<app version>","_skin":skin}.
    std::string getRankData(int skin) const;

    // ---- Quests -------------------------------------------------------------------------------
    std::array<int, 3> DayQuest() const;
    void DayQuest(const std::array<int, 3>& v);
    int DayQuestRein() const { return entity_.quest._dayQuest[index(dayQuest::rein)]; }
    void DayQuestRein(int v) { entity_.quest._dayQuest[index(dayQuest::rein)] = v; }
    int DayQuestSkin() const { return entity_.quest._dayQuest[index(dayQuest::skin)]; }
    void DayQuestSkin(int v) { entity_.quest._dayQuest[index(dayQuest::skin)] = v; }
    int DayQuestAd() const { return entity_.quest._dayQuest[index(dayQuest::ad)]; }
    void DayQuestAd(int v) { entity_.quest._dayQuest[index(dayQuest::ad)] = v; }
    int QuestSkin() const { return entity_.quest._questSkin; }
    void QuestSkin(int v) { entity_.quest._questSkin = v; }
    int GetTimeReward() const { return entity_.quest._getTimeReward; }
    void GetTimeReward(int v) { entity_.quest._getTimeReward = v; }
    int GetBossReward() const { return entity_.quest._getBossReward; }
    void GetBossReward(int v) { entity_.quest._getBossReward = v; }

    // ---- Payment and utility ------------------------------------------------------------------
    int PaymentChkList() const { return entity_.payment._chkList; }
    void PaymentChkList(int v) { entity_.payment._chkList = v; }
    int UtilChkList() const { return entity_.gameUtility._chkList; }
    void UtilChkList(int v) { entity_.gameUtility._chkList = v; }
    int amcl() const { return entity_.payment._mulCoinList; }
    std::int64_t NextAdGemTime() const { return entity_.payment._nextAdGemTime; }
    void NextAdGemTime(std::int64_t v) { entity_.payment._nextAdGemTime = v; }
    std::int64_t LastSave() const { return entity_.gameUtility._lastSave; }
    // Keeps the old value when the device has no network.
    void LastSave(std::int64_t v);

    bool RemoveAd() const { return hasBit(entity_.payment._chkList, toInt(paymentChkList::removeAD)); }
    void RemoveAd(bool v) { setBit(entity_.payment._chkList, toInt(paymentChkList::removeAD), v); }
    bool StartPack() const { return hasBit(entity_.payment._chkList, toInt(paymentChkList::startPack)); }
    void StartPack(bool v) { setBit(entity_.payment._chkList, toInt(paymentChkList::startPack), v); }
    bool SkinPack() const { return hasBit(entity_.payment._chkList, toInt(paymentChkList::skinPack)); }
    void SkinPack(bool v) { setBit(entity_.payment._chkList, toInt(paymentChkList::skinPack), v); }
    bool MulCoin3p() const { return hasBit(entity_.payment._chkList, toInt(paymentChkList::mul_1st_3p)); }
    void MulCoin3p(bool v) { setBit(entity_.payment._chkList, toInt(paymentChkList::mul_1st_3p), v); }
    bool FreeNichkChange() const {
        return hasBit(entity_.gameUtility._chkList, toInt(utilityChkList::freeNickChange));
    }
    void FreeNichkChange(bool v) {
        setBit(entity_.gameUtility._chkList, toInt(utilityChkList::freeNickChange), v);
    }

    void AddMulCoinList(mulCoinChkList i) { setBit(entity_.payment._mulCoinList, toInt(i), true); }
    bool chkMulCoinList(mulCoinChkList i) const { return hasBit(entity_.payment._mulCoinList, toInt(i)); }

    // ---- Stats and skins ----------------------------------------------------------------------
    // status[addition][s] / status[additrate][s] as a float division (0 when additrate is 0).
    float getAddit(StatusData s) const;
    void applyLevel();
    void statusLevelUp(StatusData s);
    void applySkin();
    // The shares and traits `skin` would give at the current skin strength (season, flag and snowball
    // are not computed). The arrays are cleared first.
    void getSkinInfo(SkinKeyList skin, FvalArray& fval, IvalArray& ival, StatArray& stats) const;
    std::string getSkinExplain(SkinKeyList skin, bool ApplyData) const;

    // Derived values (never saved).
    GuardedFloat o_Hp, o_Att, o_Def, o_Hpgen, o_Cool, o_ExpFactor, o_CoinFactor;
    float SkinEnhance() const { return skinEnhance_; }
    StatArray AddStats() const;
    float AddStats(skinStat s) const { return addStats_[s]; }
    std::optional<season> ApplySeason() const { return applySeason_; }
    bool SkinBval(skinBvalue b) const { return skinBval_[index(b)]; }
    float SkinFval(skinFvalue f) const { return skinFval_[index(f)]; }
    int SkinIval(skinIvalue i) const { return skinIval_[index(i)]; }
    snowballType BallType() const { return ballType_; }

    // ---- Values of this application run only -------------------------------------------------
    std::optional<std::array<int, 3>> GameReward() const { return gameReward_; }
    void GameReward(std::optional<std::array<int, 3>> v) { gameReward_ = v; }
    GuardedInt followCoin{0};
    GuardedInt followGem{0};
    GuardedInt preRank{-1};
    float TimeCheck() const { return timeCheck_; }
    void TimeCheck(float v) { timeCheck_ = v; }
    bool RaderRentalable() const { return raderRentalable_; }
    void RaderRentalable(bool v) { raderRentalable_ = v; }

    // ---- Texts --------------------------------------------------------------------------------
    // Survival time t (run seconds) as years, seasons, day, minute and seconds of the in-run calendar.
    static std::string getLifeTime(float t, bool isTwoLine);
    // A time goal t (seconds) as year, season name and day.
    static std::string getTimeRecordToString(int t);

private:
    template <typename E> static constexpr std::size_t index(E e) { return static_cast<std::size_t>(e); }
    static bool hasBit(const GuardedInt& set, int bit) { return (set.get() >> bit & 1) != 0; }
    static void setBit(GuardedInt& set, int bit, bool v) {
        if (v) set = set.get() | (1 << bit);
    }
    const GuardedInt& currencyOf(currency c) const { return entity_.property._currency[index(c)]; }
    GuardedInt& currencyOf(currency c) { return entity_.property._currency[index(c)]; }
    void applyStat(StatusData s);

    UserEntity entity_;
    std::function<bool()> networkCheck_;

    GuardedFloat skinEnhance_{0};
    EnumArray<skinStat, GuardedFloat> addStats_{};
    std::optional<season> applySeason_;
    std::array<GuardedBool, static_cast<std::size_t>(skinBvalue::max)> skinBval_{};
    std::array<GuardedFloat, static_cast<std::size_t>(skinFvalue::max)> skinFval_{};
    std::array<GuardedInt, static_cast<std::size_t>(skinIvalue::max)> skinIval_{};
    snowballType ballType_ = snowballType::standard;
    std::optional<std::array<int, 3>> gameReward_;
    GuardedFloat timeCheck_{0};
    GuardedBool raderRentalable_{false};
};

} // namespace pellora
