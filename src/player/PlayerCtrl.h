// PlayerCtrl: the snowman of a run.
//
// It combines its stats from the profile, the skin, learned abilities, buffs and the season; moves
// by the stick; heals, regenerates and takes damage; gathers experience and chains level-ups; runs
// the per-frame skill loop; and runs the death and revival sequence. GameScene owns it and calls
// Init once every other run manager is initialised, then sets the five outward callbacks.
//
// Skin specials: the wild factor raises attack by the skin's wild value in per cent for each per
// cent of hp lost (at half hp a value of 1 gives x1.5), whatever the maximum hp, and never lowers it;
// the gold skin's invulnerability comes 30 s of unpaused play after the last one ended and lasts the
// skin's value in seconds; a seasonal skin's regeneration share multiplies all regeneration in its
// season (the grass skin's 150: x1.5).
//
// Effective stats are computed when read, never cached. Defence: `Def` is a factor that starts at
// 1 and that upgrades, the skin share, the def ability and pick-up bonuses lower; a hit is
// multiplied by the damage factor Def / buffStt[def]^2, i.e. by the lowering sources directly and
// by the reciprocal of the buffs that raise Def (the flower reward x1.1, the hero's sword x2), so
// every defence source reduces damage. At least 10 % of a hit always gets through.
#pragma once

#include "foundation/BuffEffect.h"
#include "foundation/EnumArray.h"
#include "foundation/Enums.h"
#include "foundation/IPause.h"
#include "foundation/ISnowman.h"
#include "foundation/dotDmg.h"
#include "player/skeletonCtrl.h"
#include "player/skillBase.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace pellora {

class BaseProjControl;
class BuffParticleManager;
class GameObject;
class IGameScene;
class SpetCtrl;
class Transform;
class playerSkillManager;
class shield;
class tornado;

// What the snowman's skills and skin specials did in this run: plain counters for the simulator's
// report, written where each act happens; no game rule reads them.
struct SpecialTally {
    // Damage dealt, by the skill that dealt it (shots, areas, stones, storms, the tornado).
    EnumArray<SkillKeyList, float> dealt{};
    int shieldHits = 0;
    float shieldAbsorbed = 0;
    // Hits the skin's periodic invulnerability turned away.
    int invincibleHits = 0;
    // The highest wild factor reached.
    float wildPeak = 1;
    float vampireHeal = 0;
    int snowballFreezes = 0;
    int criticals = 0;
    int slowsRefused = 0;
    int rebirths = 0;
    float iceHealed = 0;
    float regenHealed = 0;
    int presentsTaken = 0;
};

class PlayerCtrl : public skeletonCtrl, public IPause, public ISnowman {
public:
    static constexpr float minDamageShare = 0.1f;
    static constexpr float walkScale = 0.13f;

    // Scene references (set by the scene template).
    shield* iceShield = nullptr;
    SpetCtrl* pet = nullptr;
    pellora::tornado* tornado = nullptr;
    // The ice age's overlay; its animator plays "iceage".
    GameObject* iceage = nullptr;
    GameObject* invincield = nullptr;
    Transform* hpbar = nullptr;
    GameObject* almightCase = nullptr;
    Transform* albar = nullptr;
    BuffParticleManager* bffParticle = nullptr;

    // Outward callbacks, set by GameScene right after Init. EnemyDamage answers the damage dealt;
    // EnemySlow(term, factor) slows every enemy for `term` seconds.
    std::function<void()> _gameOver;
    std::function<float(float)> EnemyDamage;
    std::function<void(bool)> Blizzard;
    std::function<void(float)> EnemyFrozen;
    std::function<void(float, float)> EnemySlow;

    PlayerCtrl();
    // `skillPool` makes the snowman's shots and walls.
    void Init(IGameScene& gs, playerSkillManager* skillPool);

    // ---- Stats --------------------------------------------------------------------------------
    float MaxHp() const override { return standardStt[snowStt::maxHp]; }
    void MaxHp(float v) { standardStt[snowStt::maxHp] = v; }
    float Att() const;
    float Def() const;
    float Hpgen() const;
    float Cool() const;
    float Exp() const;
    float Size() const;
    float HealMount() const;
    float Speed() const;
    float Coin() const;
    // What a defended hit is multiplied by (see the file comment).
    float DamageFactor() const;
    float Hp() const { return hp; }

    float ExpRate() const { return playerExp / playerMaxExp; }
    bool levelUpable() const { return playerExp > playerMaxExp; }
    float PlayerExp() const { return playerExp; }
    float PlayerMaxExp() const { return playerMaxExp; }

    dotDmg& DotDmg() override { return dot; }
    std::map<SkillKeyList, ability>& Abils() { return abils; }
    std::map<SkillKeyList, skill>& Skills() { return skills; }
    bool HasFrozen() const { return hasFrozen; }
    bool HasCritic() const { return hasCritic; }
    float BloodMount() const { return bloodMount; }
    float CriDmg() const { return criDmg; }
    float SnowballDmg() const { return snowballDmg; }
    bool IsHero() const override { return isHero; }
    bool IsInvinc() const { return isInvinc; }
    void IsInvinc(bool v);
    bool RebirthBonus() const { return rebirth_bonus; }
    void RebirthBonus(bool v) { rebirth_bonus = v; }
    bool IsDie() const { return isDie; }
    bool IsAlmighty() const { return isAlmighty; }
    float WildAtt() const { return wildAtt; }
    // A blizzard is blowing.
    bool Storming() const { return storming; }
    SpecialTally& Tally() { return tally; }
    const SpecialTally& Tally() const { return tally; }

    // ---- Actions ------------------------------------------------------------------------------
    void setMove(Vector3 dir);
    void getExp(int exp);
    Vector3 position() const override;
    void getHealed(float heal) override;
    void getDamaged(float dmg, bool ignoreDef) override;
    void getAddStat(float att, float def);
    void setAlmighty();
    void getKnock(Vector3 endP, float power, float duration) override;
    void cameraShake();
    void onPause(bool bl) override;
    void whenPlayerDie();

    // ---- Skills -------------------------------------------------------------------------------
    void getSkill(SkillKeyList num);
    void abilityApply(SkillKeyList type);
    // The lowest cool-down factor the cool ability can bring its own share to.
    static constexpr float minSkillCool = 0.1f;
    void chkSkillObj();

    // ---- Buffs --------------------------------------------------------------------------------
    BuffEffect* setDeBuff(eBuff bff, float term, float val, BuffEffect::buffTermType isterm) override;
    std::unique_ptr<BuffEffect> setNamedDeBuff(eBuff bff, float term, float val,
                                               BuffEffect::buffTermType isterm);
    void getNamedBuff(Boss boss) override;
    void manualRemoveDeBuff(BuffEffect* b) override;
    void deBuffChk(float dt);
    void reCalBuff(eBuff bff);
    float BuffStt(eBuff b) const { return buffStt[b]; }
    const std::vector<std::unique_ptr<BuffEffect>>& BuffList() const { return buffList; }

private:
    bool inSeason() const;
    float seasonFactor(snowStt s) const { return inSeason() ? seasonStt[s] : 1.0f; }
    void getOriginStatus();
    void loadSkinSpecials();
    void refreshHpBar();
    void setHp(float v);
    void chkWild();
    void hpgen(float dt);
    void skillSequence(Vector3 target, float mobDist, float dt);
    void skinSequence(Vector3 target, float mobDist, float dt);
    // Skill firing helpers (PlayerCtrlSkills.cpp).
    BaseProjControl* aimedShot(SkillKeyList sk, Vector3 from, Vector3 target, float addAngle);
    void scatterShells(SkillKeyList sk, int n, float range, float dmg, float size, float keep);
    void iceHeal();
    void raiseShield(float hp);
    // The special skills' casts (hail, ice age, blizzard) and objects (tornado, pet),
    // PlayerCtrlSpecials.cpp.
    Routine fallingHail();
    Routine iceageCast();
    Routine blizzarding();
    void tornadoUp(const skill& s);
    void petAppear(int lvl);
    Routine invincible();
    void damagedAni();

    Routine skillUpdate();
    Routine levelUpRoutine();
    Routine almightyRoutine();
    Routine damagedRoutine();
    Routine playerDie();
    Routine knockRoutine(Vector3 from, Vector3 to, float power, float duration);

    IGameScene* gs = nullptr;
    playerSkillManager* psm = nullptr;

    EnumArray<snowStt, float> standardStt{};
    EnumArray<snowStt, float> seasonStt{};
    // The abilities' factors: hp .. spd of the skill keys.
    EnumArray<SkillKeyList, float, static_cast<std::size_t>(SkillKeyList::spd) + 1> skillStt{};
    EnumArray<eBuff, float> buffStt{};
    // What the present's gifts added: attack on top; a defence factor below 1 lowers the damage taken.
    struct AddedStats {
        float att = 0;
        float def = 1;
    } addedStt;
    std::optional<season> applySeason;
    float o_Hpgen = 0;

    float hp = 0;
    float genTime = 0;
    float playerExp = 0;
    float playerMaxExp = 0;
    bool isUpgrading = false;
    bool isDie = false;
    bool isAlmighty = false;
    float almighTime = 0;
    bool isInvinc = false;
    bool isDmgAction = false;
    float dustTime = 0;
    bool rebirth_bonus = true;
    bool revivalWatched = false;
    // The running skill loop. A death does not end it: it waits out the paused death sequence
    // and would run on beside the one the revival starts, so the revival stops it first.
    RoutineHandle skillLoop;
    // The running hail shower, storm and invulnerability: a death stops them.
    RoutineHandle hailShower;
    RoutineHandle storm;
    RoutineHandle invincLoop;
    bool storming = false;
    SpecialTally tally;

    std::map<SkillKeyList, ability> abils;
    std::map<SkillKeyList, skill> skills;
    std::vector<std::unique_ptr<BuffEffect>> buffList;
    dotDmg dot;

    snowballType ballType = snowballType::standard;
    bool hasWild = false;
    float wildMount = 0;
    float wildAtt = 1;
    bool rebirth_skin = false;
    bool invSlow = false;
    bool isHero = false;
    bool hasPresent = false;
    float presentHeal = 0;
    bool hasFrozen = false;
    bool hasCritic = false;
    float iceHealMount = 0;
    float bloodMount = 0;
    float criDmg = 0;
    float snowballDmg = 0;
    bool hasInvincible = false;
    float invincibleCool = 30;
    float chkInvincTime = 0;

    Color dmgC{1, 0.4f, 0.4f, 1};
    Color alC{0.7f, 1, 1, 1};
};

} // namespace pellora
