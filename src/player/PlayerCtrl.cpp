// PlayerCtrl: stats, movement, damage, experience and the skill loop of the snowman.
#include "player/PlayerCtrl.h"

#include "foundation/BaseManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/IGameScene.h"
#include "foundation/UserGameData.h"
#include "foundation/gameValues.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "player/BuffParticleManager.h"
#include "player/SpetCtrl.h"
#include "player/playerSkillManager.h"
#include "player/shield.h"
#include "player/tornado.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pellora {

namespace {
// Nearest integer, halves to even, as the damage numbers show it.
std::string roundedText(float v) {
    // 2.5 shows as 2 and 3.5 as 4 in the default rounding mode.
    return std::to_string(std::lrint(v));
}
} // namespace

PlayerCtrl::PlayerCtrl() {
    playerMaxExp = static_cast<float>(gameValues::startExp);
}

// ---- Start --------------------------------------------------------------------------------------

void PlayerCtrl::Init(IGameScene& g, playerSkillManager* skillPool) {
    // Stored first because getOriginStatus reads the profile through it.
    gs = &g;
    psm = skillPool;
    isDie = false;
    isAlmighty = false;
    rebirth_bonus = true;

    abils.clear();
    skills.clear();
    getOriginStatus();

    for (int i = 0; i <= toInt(SkillKeyList::present); ++i) {
        const auto key = static_cast<SkillKeyList>(i);
        // Relies on the order of SkillKeyList: keys up to spd are abilities, which change stats
        // through abilityApply, and the later ones up to present are skills with their own state.
        // A new key must go on the right side of spd.
        if (i <= toInt(SkillKeyList::spd)) {
            ability& a = abils[key];
            a.Init(i);
            a.skUp = [this](SkillKeyList k) { abilityApply(k); };
        } else {
            skills[key].Init(i);
        }
    }

    tally = SpecialTally{};
    storming = false;
    if (iceShield) iceShield->FixedInit(g);
    if (tornado) tornado->FixedInit(g, *this);
    buffList.clear();
    dot = dotDmg{};
    // The callback looks the snowball up when it runs, so it doubles the attack the skill has at
    // that moment.
    if (pet) pet->Init(g, [this] { skills[SkillKeyList::snowball].att *= 2; });

    // Starting skills are granted after the loop above has initialised their entries. hasPresent
    // is already known, since getOriginStatus loads the skin's specials.
    getSkill(SkillKeyList::snowball);
    const UserGameData* user = g.profile();
    if (user && user->SkinBval(skinBvalue::mine)) getSkill(SkillKeyList::mine);
    if (hasPresent) getSkill(SkillKeyList::present);

    if (almightCase) almightCase->SetActive(false);
    refreshHpBar();
    // A loop left from an earlier Init has to stop first, or two loops would advance the timers
    // and the regeneration in the same frame.
    StopCoroutine(skillLoop);
    skillLoop = StartCoroutine(skillUpdate());
}

void PlayerCtrl::getOriginStatus() {
    // Stats that are multiplied together start at 1. Regeneration starts at 0 because Hpgen adds
    // its shares, and a seasonal share of 0 there means no seasonal bonus.
    standardStt.fill(1);
    standardStt[snowStt::hpgen] = 0;
    seasonStt.fill(1);
    seasonStt[snowStt::hpgen] = 0;
    skillStt.fill(1);
    skillStt[SkillKeyList::hpgen] = 0;
    buffStt.fill(1);
    buffStt[eBuff::hpgen] = 0;
    addedStt = {};
    applySeason.reset();
    o_Hpgen = 0;

    const UserGameData* user = gs ? gs->profile() : nullptr;
    // Without a profile the neutral factors above stay in place, and the skin and its specials are
    // not loaded.
    if (!user) {
        Log::error("PlayerCtrl: no profile; the snowman starts with plain stats");
        hp = MaxHp();
        return;
    }
    const auto add = user->AddStats();
    applySeason = user->ApplySeason();
    o_Hpgen = user->o_Hpgen.get();
    // Bonuses of a skin without a season are folded into standardStt for the whole run. Those of a
    // seasonal skin go to seasonStt, so they can count in the matching season alone.
    if (!applySeason) {
        standardStt[snowStt::maxHp] = user->o_Hp.get() * add[skinStat::hp];
        standardStt[snowStt::att] = user->o_Att.get() * add[skinStat::att];
        // Stored as the share of damage that remains: a defence of 0.2 with a skin bonus of 0.1
        // gives 0.8 * 0.9 = 0.72. Cooldown is stored the same way.
        standardStt[snowStt::def] = (1 - user->o_Def.get()) * (1 - add[skinStat::def]);
        standardStt[snowStt::hpgen] = add[skinStat::hpgen];
        standardStt[snowStt::cool] = (1 - user->o_Cool.get()) * (1 - add[skinStat::cool]);
        standardStt[snowStt::exp] = user->o_ExpFactor.get() * add[skinStat::exp];
        standardStt[snowStt::coin] = user->o_CoinFactor.get();
    } else {
        standardStt[snowStt::maxHp] = user->o_Hp.get();
        standardStt[snowStt::att] = user->o_Att.get();
        standardStt[snowStt::def] = 1 - user->o_Def.get();
        standardStt[snowStt::hpgen] = 0;
        standardStt[snowStt::cool] = 1 - user->o_Cool.get();
        standardStt[snowStt::exp] = user->o_ExpFactor.get();
        standardStt[snowStt::coin] = user->o_CoinFactor.get();
        seasonStt[snowStt::att] = add[skinStat::att];
        seasonStt[snowStt::def] = 1 - add[skinStat::def];
        seasonStt[snowStt::hpgen] = add[skinStat::hpgen];
        seasonStt[snowStt::cool] = 1 - add[skinStat::cool];
        seasonStt[snowStt::exp] = add[skinStat::exp];
        seasonStt[snowStt::coin] = add[skinStat::coin];
    }
    hp = MaxHp();
    loadSkinSpecials();
    const auto skin = static_cast<SkinKeyList>(user->Skin());
    setSkin(EnumHelper::EnumToString(skin));
}

void PlayerCtrl::loadSkinSpecials() {
    const UserGameData& u = *gs->profile();
    ballType = u.BallType();
    hasWild = u.SkinBval(skinBvalue::wild);
    // The profile gives percentages, here turned into fractions. wildMount is the attack gained
    // for each percent of hit points lost, see chkWild.
    wildMount = u.SkinFval(skinFvalue::wild) * 0.01f;
    wildAtt = 1;
    rebirth_skin = u.SkinBval(skinBvalue::rebirth);
    invSlow = u.SkinBval(skinBvalue::invSlow);
    isHero = u.SkinBval(skinBvalue::hero);
    hasPresent = u.SkinBval(skinBvalue::present);
    presentHeal = u.SkinFval(skinFvalue::present) * 0.01f;
    hasFrozen = u.SkinBval(skinBvalue::frozen);
    hasCritic = u.SkinBval(skinBvalue::critical);
    bloodMount = u.SkinFval(skinFvalue::blood) * 0.01f;
    criDmg = u.SkinFval(skinFvalue::criticDmg) * 0.01f;
    snowballDmg = u.SkinFval(skinFvalue::snowball) * 0.01f;
    iceHealMount = u.SkinFval(skinFvalue::iceHeal) * 0.01f;
    hasInvincible = u.SkinBval(skinBvalue::invincible);
    invincibleCool = 30;
    chkInvincTime = 0;
}

// ---- Effective stats ----------------------------------------------------------------------------

bool PlayerCtrl::inSeason() const {
    // False for a skin without a season, and before Init has stored the scene.
    return applySeason && gs && *applySeason == gs->Season();
}

// In season the skin's attack factor takes the place of the wild factor; the two do not stack.
// addedStt.att is added last, so no factor raises it: 10 * 1.2 * 1.5 * 2 + 3 = 39.
float PlayerCtrl::Att() const {
    float f = 1;
    if (inSeason())
        f = seasonStt[snowStt::att];
    else if (hasWild)
        f = wildAtt;
    return standardStt[snowStt::att] * skillStt[SkillKeyList::att] * buffStt[eBuff::att] * f + addedStt.att;
}

float PlayerCtrl::Def() const {
    return standardStt[snowStt::def] * skillStt[SkillKeyList::def] * buffStt[eBuff::def] *
           seasonFactor(snowStt::def) * addedStt.def;
}

float PlayerCtrl::DamageFactor() const {
    const float raise = buffStt[eBuff::def];
    const float lowered =
        standardStt[snowStt::def] * skillStt[SkillKeyList::def] * seasonFactor(snowStt::def) * addedStt.def;
    return std::max(minDamageShare, raise > 0 ? lowered / raise : lowered);
}

float PlayerCtrl::Hpgen() const {
    // The three shares are fractions of MaxHp and o_Hpgen is a flat amount: 0.01 + 0.02 at 100
    // MaxHp with 1 flat gives 4 per second, or 6 in season with a share of 1.5.
    const float sum = standardStt[snowStt::hpgen] + skillStt[SkillKeyList::hpgen] + buffStt[eBuff::hpgen];
    const float perSecond = sum * MaxHp() + o_Hpgen;
    // In its season the skin's regeneration share multiplies all the rest (150: x1.5, "+50 %");
    // a seasonal skin without one (0) leaves regeneration as it is.
    const float share = seasonStt[snowStt::hpgen];
    if (inSeason() && share > 0) return perSecond * share;
    return perSecond;
}

float PlayerCtrl::Cool() const {
    return standardStt[snowStt::cool] * skillStt[SkillKeyList::cool] * buffStt[eBuff::cool] *
           seasonFactor(snowStt::cool);
}

float PlayerCtrl::Exp() const {
    return standardStt[snowStt::exp] * skillStt[SkillKeyList::exp] * buffStt[eBuff::exp] *
           seasonFactor(snowStt::exp);
}

float PlayerCtrl::Size() const {
    return standardStt[snowStt::size] * skillStt[SkillKeyList::size] * buffStt[eBuff::size] *
           seasonFactor(snowStt::size);
}

float PlayerCtrl::HealMount() const {
    return standardStt[snowStt::heal] * skillStt[SkillKeyList::healmount] * buffStt[eBuff::heal] *
           seasonFactor(snowStt::heal);
}

float PlayerCtrl::Speed() const {
    return gameValues::defaultSpeed * standardStt[snowStt::speed] * skillStt[SkillKeyList::spd] *
           buffStt[eBuff::speed] * seasonFactor(snowStt::speed);
}

float PlayerCtrl::Coin() const {
    return standardStt[snowStt::coin] * buffStt[eBuff::coin] * seasonFactor(snowStt::coin);
}

// Switches the flag that getDamaged checks together with its visible shield, so the two cannot
// drift apart.
void PlayerCtrl::IsInvinc(bool v) {
    isInvinc = v;
    if (invincield) invincield->SetActive(v);
}

// ---- Movement -----------------------------------------------------------------------------------

void PlayerCtrl::setMove(Vector3 dir) {
    // dir is not normalised, so its length scales the speed: a length of 0.5 walks at half speed.
    transform().translate(dir * (Speed() * Time::deltaTime()));

    GameObject* rig = skeletonObject();
    // The larger axis picks the animation, and a tie counts as vertical. The side walk is mirrored
    // by a negative x scale when heading right, which is why the vertical branch sets the scale
    // back.
    if (std::fabs(dir.x) > std::fabs(dir.y)) {
        SetAnimation("Side-walk", true, 1);
        if (rig && dir.x > 0) rig->transform().setLocalScale({-walkScale, walkScale, 1});
        if (rig && dir.x < 0) rig->transform().setLocalScale({walkScale, walkScale, 1});
    } else {
        if (rig) rig->transform().setLocalScale({walkScale, walkScale, 1});
        if (dir.y > 0) SetAnimation("Back-walk", true, 1);
        if (dir.y < 0) SetAnimation("Front-walk", true, 1);
    }

    // Dust needs a push longer than 0.4 and more than 0.15 seconds of such walking since the last
    // puff. Slower steps pause the count without clearing it.
    if (dir.magnitude() > 0.4f) {
        dustTime += Time::deltaTime();
        if (dustTime > 0.15f) {
            dustTime = 0;
            if (gs) gs->makeDust(transform().position());
        }
    }
}

// ---- Hit points ---------------------------------------------------------------------------------

void PlayerCtrl::setHp(float v) {
    // Stores the value unclamped, so callers apply the upper limit. Going through here rather than
    // writing hp keeps the wild attack factor up to date.
    hp = v;
    chkWild();
}

void PlayerCtrl::chkWild() {
    if (!hasWild) return;
    const float max = MaxHp();
    const float lostPercent = max > 0 ? (max - hp) / max * 100 : 0;
    // With wildMount 0.02 and half the hit points gone, the factor is 1 + 0.02 * 50 = 2. The lower
    // bound of 1 keeps hit points above the maximum from weakening the attack.
    wildAtt = std::max(1.0f, 1 + wildMount * lostPercent);
    tally.wildPeak = std::max(tally.wildPeak, wildAtt);
}

void PlayerCtrl::refreshHpBar() {
    if (!hpbar) return;
    const float max = MaxHp();
    // Clamped because hp can be below zero after a fatal hit, which would flip the bar.
    hpbar->setLocalScale({max > 0 ? std::clamp(hp / max, 0.0f, 1.0f) : 0.0f, 1, 1});
}

void PlayerCtrl::hpgen(float dt) {
    genTime += dt;
    // Heals in steps, once more than a second has been collected. The excess over the second is
    // dropped, so the step is slightly longer than one second.
    if (genTime <= 1) return;
    genTime = 0;
    const float before = hp;
    setHp(std::min(MaxHp(), hp + Hpgen() * HealMount()));
    // Counts the real gain, so regeneration at full hit points adds nothing to the tally.
    if (hp > before) tally.regenHealed += hp - before;
    refreshHpBar();
}

Vector3 PlayerCtrl::position() const {
    return transform().position();
}

void PlayerCtrl::getHealed(float heal) {
    const float amount = HealMount() * heal;
    setHp(std::min(MaxHp(), hp + amount));
    // Shows the whole amount even where MaxHp cuts it: a heal of 10 at 95 of 100 shows 10 and
    // restores 5.
    if (gs) gs->dmgText(transform(), roundedText(amount), dmgTxtType::heal, false);
    refreshHpBar();
}

void PlayerCtrl::getDamaged(float dmg, bool ignoreDef) {
    if (!gs || gs->Pause() || isDie) return;
    // The order of these checks decides what a hit costs. The ice shield comes first and takes the
    // raw damage, before defence and even during the short invulnerability. A hit stopped by
    // isAlmighty is not counted among the invincible hits.
    if (iceShield && iceShield->IsUse()) {
        tally.shieldHits += 1;
        tally.shieldAbsorbed += dmg;
        iceShield->getDamage(dmg);
        return;
    }
    if (isAlmighty) return;
    if (isInvinc) {
        tally.invincibleHits += 1;
        return;
    }
    damagedAni();
    // ignoreDef marks damage over time from skillUpdate, which skips both the defence and the hit
    // effect below.
    if (!ignoreDef) dmg *= DamageFactor();
    if (gs) gs->dmgText(transform(), roundedText(dmg), dmgTxtType::standard, false);
    if (!ignoreDef && gs) {
        const Vector2 r = Random::insideUnitCircle() * 0.5f;
        gs->makeEff(effAni::playerhit, transform().position() + Vector3{r});
    }
    setHp(hp - dmg);
    // playerDie sets isDie, after which the check at the top turns further hits away.
    if (hp <= 0) StartCoroutine(playerDie());
    refreshHpBar();
}

void PlayerCtrl::damagedAni() {
    // Hits during a running flash do not restart it; otherwise overlapping routines would
    // overwrite each other's tint.
    if (isDmgAction) return;
    StartCoroutine(damagedRoutine());
}

Routine PlayerCtrl::damagedRoutine() {
    isDmgAction = true;
    // With reduced motion the hit keeps its timing but shows no flash.
    const bool flash = !BaseManager::option.ReducedMotion;
    if (flash) setTint(isAlmighty ? alC : dmgC);
    co_await WaitForSeconds{0.1f};
    setTint(Color::white());
    co_await WaitForSeconds{0.1f};
    // The colour is chosen again because the invulnerability may have begun or ended since the
    // first flash.
    if (flash) setTint(isAlmighty ? alC : dmgC);
    co_await WaitForSeconds{0.1f};
    setTint(Color::white());
    isDmgAction = false;
}

void PlayerCtrl::getAddStat(float att, float def) {
    addedStt.att += att;
    // Defence is subtracted because addedStt.def is a factor on the damage taken: from 1, a gain
    // of 0.05 leaves 0.95. Attack is a flat addition.
    addedStt.def -= def;
    if (!gs) return;
    if (att > 0) gs->dmgText(transform(), "공업", dmgTxtType::att, true);
    if (def > 0) gs->dmgText(transform(), "방업", dmgTxtType::def, true);
}

// ---- Experience ---------------------------------------------------------------------------------

void PlayerCtrl::getExp(int exp) {
    playerExp += Exp() * static_cast<float>(exp);
    // Reaching the limit exactly is not enough here. isUpgrading keeps a single levelUpRoutine
    // alive; experience gained meanwhile adds up for its loop.
    if (playerExp > playerMaxExp && !isUpgrading) {
        isUpgrading = true;
        StartCoroutine(levelUpRoutine());
    }
}

Routine PlayerCtrl::levelUpRoutine() {
    co_await WaitUntil{[this] { return !gs->Pause(); }};
    while (levelUpable()) {
        // The old cost is paid before it grows, and the surplus carries over: 25 points at a cost
        // of 10 leave 15, and an increase of 1.5 makes the next cost 15.
        playerExp -= playerMaxExp;
        playerMaxExp *= gameValues::expIncrease;
        gs->levelUp();
        // If levelUp pauses the run, the next level waits until it resumes, so several levels
        // earned at once are handed out one by one.
        co_await WaitUntil{[this] { return !gs->Pause(); }};
    }
    isUpgrading = false;
}

// ---- Short invulnerability, knock-back, shake ---------------------------------------------------

void PlayerCtrl::setAlmighty() {
    if (isAlmighty) {
        // Winds the running routine's clock back instead of starting a second one, so the
        // protection lasts a second from the latest call.
        almighTime = 0;
        return;
    }
    StartCoroutine(almightyRoutine());
}

Routine PlayerCtrl::almightyRoutine() {
    isAlmighty = true;
    if (almightCase) almightCase->SetActive(true);
    almighTime = 0;
    while (almighTime < 1) {
        // The bar shows the time left: a quarter of a second in, it is 0.75 long.
        if (albar) albar->setLocalScale({1 - almighTime, 1, 1});
        co_await NextFrame{};
        almighTime += Time::deltaTime();
    }
    isAlmighty = false;
    if (almightCase) almightCase->SetActive(false);
}

void PlayerCtrl::getKnock(Vector3 endP, float power, float duration) {
    const Vector3 from = transform().position();
    // endP is an offset from the present position, not a point in the world.
    StartCoroutine(knockRoutine(from, from + endP, power, duration));
}

Routine PlayerCtrl::knockRoutine(Vector3 from, Vector3 to, float power, float duration) {
    // One jump: a straight move with a parabolic lift of height `power` at mid-course.
    float t = 0;
    while (t < duration) {
        co_await NextFrame{};
        // Capping t at the duration makes the last step land exactly on `to`, with no lift left.
        t = std::min(duration, t + Time::deltaTime());
        const float k = duration > 0 ? t / duration : 1;
        const float lift = 4 * power * k * (1 - k);
        // The lift is zero at both ends; with power 2, a quarter of the way gives 4 * 2 * 0.25 *
        // 0.75 = 1.5. Positions are absolute, so steps made by setMove during the jump are
        // overwritten.
        transform().setPosition(Vector3::lerp(from, to, k) + Vector3{0, lift, 0});
    }
}

void PlayerCtrl::cameraShake() {
    if (gs) gs->cameraShake(0.5f, 0.5f, 50, 90);
}

// ---- Pause and death ----------------------------------------------------------------------------

void PlayerCtrl::onPause(bool bl) {
    skeletonPause(bl);
    if (pet) pet->onPause(bl);
}

// A stopped coroutine does not reach its own closing steps, so the flags, objects and timers it
// would have reset are cleared here by hand.
void PlayerCtrl::whenPlayerDie() {
    // A shower, storm or invulnerability under way ends with the life it belonged to.
    StopCoroutine(hailShower);
    StopCoroutine(storm);
    StopCoroutine(invincLoop);
    storming = false;
    if (psm) psm->onClear();
    // Relies on the keys from snowball to iceshield being consecutive in SkillKeyList.
    for (int k = toInt(SkillKeyList::snowball); k <= toInt(SkillKeyList::iceshield); ++k)
        skills[static_cast<SkillKeyList>(k)].timer = 0;
    if (iceage) iceage->SetActive(false);
    chkInvincTime = 0;
    if (Blizzard) Blizzard(false);
    IsInvinc(false);
    if (iceShield) iceShield->Destroy();
}

// Ends the life and then looks for a way back: first the skin's rebirth, then the bonus one. Each
// has a flag that is cleared on use, so one run can use both, in two separate deaths. With neither
// left, the run is over.
Routine PlayerCtrl::playerDie() {
    setHp(0);
    isDie = true;
    if (GameObject* rig = skeletonObject()) rig->SetActive(false);
    gs->preGameOver();

    if (!rebirth_skin && !rebirth_bonus) {
        co_await WaitForSeconds{0.5f};
        if (_gameOver) _gameOver();
        co_return;
    }
    co_await WaitForSeconds{0.5f};

    if (rebirth_skin) {
        co_await WaitForSeconds{1.5f};
        rebirth_skin = false;
        // The skin's value is a percentage of MaxHp. At 100 MaxHp, 50 revives with 50, while 150
        // revives with 150 and raises the maximum to match.
        const float revived = MaxHp() * gs->profile()->SkinFval(skinFvalue::rebirth) * 0.01f;
        if (revived > MaxHp()) MaxHp(revived);
        setHp(revived);
        tally.rebirths += 1;
    } else {
        rebirth_bonus = false;
        const float record = static_cast<float>(gs->profile()->SeasonTimeRecord());
        // The run must have lasted a fifth of the season record, held between 120 and 300: a
        // record of 1000 asks for 200, one of 100 for 120. A shorter run ends here, with the bonus
        // already spent.
        const float threshold = std::clamp(std::nearbyint(0.2f * record), 120.0f, 300.0f);
        if (gs->RecordTime() < threshold) {
            if (_gameOver) _gameOver();
            co_return;
        }
        co_await WaitForSeconds{1.0f};
        UserGameData& user = *gs->profile();
        if (!user.RemoveAd()) {
            // Cleared before the panel opens, since clearing it afterwards could erase an answer
            // already given and leave the wait below without end. Of the two callbacks, the first
            // sets it.
            revivalWatched = false;
            gs->openAdRebirthPanel([this] { revivalWatched = true; }, _gameOver);
            co_await WaitUntil{[this] { return revivalWatched; }};
        } else {
            // A profile with ads removed revives without the panel but still counts one ad. The
            // daily quest value moves from 0 to 1 and is otherwise left alone.
            user.AdRecord(user.AdRecord() + 1);
            if (user.DayQuestAd() == 0) user.DayQuestAd(1);
        }
        setHp(MaxHp());
    }

    // These two callbacks capture just `this`, because getRebirth may run them after this
    // coroutine and its locals are gone.
    const auto reAct = [this] {
        if (GameObject* rig = skeletonObject()) rig->SetActive(true);
    };
    const auto endAct = [this] {
        refreshHpBar();
        setAlmighty();
        gs->whenResume();
        // Must be cleared before the new loop starts, as skillUpdate leaves at once while isDie is
        // set. The old loop is stopped first so that one remains.
        isDie = false;
        StopCoroutine(skillLoop);
        skillLoop = StartCoroutine(skillUpdate());
    };
    gs->getRebirth(transform().position(), reAct, endAct);
}

// ---- The per-frame skill loop -------------------------------------------------------------------

Routine PlayerCtrl::skillUpdate() {
    while (!isDie && !gs->GameOver()) {
        const float dt = Time::deltaTime();
        // Looked up once per pass, so the skills and the skin's specials act on the same target
        // and distance.
        const Vector3 target = gs->mostCloseEnemy(transform().position());
        const float mobDist = Vector3::distance(transform().position(), target);
        skillSequence(target, mobDist, dt);
        skinSequence(target, mobDist, dt);
        hpgen(dt);
        deBuffChk(dt);
        const float d = dot.dotDmging(dt);
        // The damage over time is a percentage of MaxHp: 2 at 150 MaxHp costs 3. It passes through
        // getDamaged, so the ice shield and both kinds of invulnerability still stop it.
        if (d > 0) getDamaged(d * MaxHp() * 0.01f, true);
        // At least one frame, and then as long as the run is paused.
        co_await WaitUntil{[this] { return !gs->Pause(); }};
    }
}

} // namespace pellora
