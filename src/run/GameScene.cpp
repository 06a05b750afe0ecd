// GameScene: the start sequence, the movement loop, earnings, enemy queries, pause and the end.
#include "run/GameScene.h"

#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobControl.h"
#include "enemies/bossControl.h"
#include "enemies/enemyManager.h"
#include "foundation/BaseManager.h"
#include "foundation/SoundManager.h"
#include "foundation/UserGameData.h"
#include "foundation/WindowManager.h"
#include "foundation/coingenerator.h"
#include "foundation/gameValues.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Time.h"
#include "platform/particles/Snowfall.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerCtrl.h"
#include "player/playerSkillManager.h"
#include "run/adRebirthPopup.h"
#include "run/clockManager.h"
#include "run/dmgFontManager.h"
#include "run/effManager.h"
#include "run/followCamera.h"
#include "run/pausePopup.h"
#include "run/resultPopup.h"
#include "run/upgradePopup.h"
#include "world/LandObject.h"
#include "world/MapManager.h"
#include "world/ObstacleManager.h"

#include <cmath>
#include <limits>
#include <string>

namespace pellora {

namespace {

// The radar's arrow: hidden when the zone is this near (world units, about half the screen's
// height), else shown this far from the screen's centre (reference pixels).
constexpr float raderHideDistance = 9.0f;
constexpr float raderEdge = 600.0f;

// Whole coins from `units` parts of `unit`, to the nearest with halves to even (3.5 shows 4, 2.5
// shows 2).
std::int64_t roundedCoins(std::int64_t units, std::int64_t unit) {
    const std::int64_t whole = units / unit, rest = units % unit;
    // Integers throughout, so a tie is found exactly: 25001 units of 10000 give whole 2 and rest
    // 5001, and 10002 > 10000 rounds up to 3, while 25000 is a tie on an even whole and stays 2. A
    // negative `units` would give a negative rest and never round.
    if (2 * rest > unit || (2 * rest == unit && whole % 2 != 0)) return whole + 1;
    return whole;
}

} // namespace

// ---- Start --------------------------------------------------------------------------------------

void GameScene::Start() {
    if (!user) user = BaseManager::userGameData.get();
    if (!user) {
        Log::error("GameScene: no profile; the run cannot start");
        return;
    }
    // A radar taken with an ad lasts this one run; with ads removed it stays until switched off.
    raderOn_ = user->IsSetRader();
    // The flag was copied into raderOn_ first, so clearing it in the profile leaves this run's
    // arrow on.
    if (!user->RemoveAd()) user->IsSetRader(false);
    gameOver_ = false;
    stagePlay = false;
    gemIcon(false);
    apIcon(false);

    // The obstacle manager sits on the map manager's object and the other four on the enemy
    // manager's, so both references must be set in the scene before Start.
    if (mapManager) obtMng = mapManager->gameObject().GetComponent<ObstacleManager>();
    if (enemyMng) {
        GameObject& holder = enemyMng->gameObject();
        enProjMng = holder.GetComponent<EnemyProjManager>();
        efMng = holder.GetComponent<effManager>();
        skillMng = holder.GetComponent<playerSkillManager>();
        dmgFntMng = holder.GetComponent<dmgFontManager>();
    }
    // Kills, movement and the enemy queries use these pointers without checking them. A missing
    // one therefore ends the start here, while stagePlay is still false and no routine has been
    // started.
    if (!player || !mapManager || !obtMng || !enemyMng || !enProjMng || !efMng || !skillMng || !dmgFntMng ||
        !clock) {
        Log::error("GameScene: the scene lacks a run manager; the run cannot start");
        return;
    }
    if (!pausables.contains(*player)) pausables.add(*player);
    // The order follows who is handed to whom: the shot manager is set up before the enemy manager
    // that receives it, the obstacles before the map, and the skills before the snowman. A new
    // manager belongs before the first one that takes it in its Init.
    enProjMng->Init(*this);
    enemyMng->Init(*this, enProjMng);
    obtMng->Init(*this);
    mapManager->Init(*this, obtMng);
    efMng->Init(*this);
    skillMng->Init(*this, *player);
    dmgFntMng->Init();
    clock->Init(*this);
    player->Init(*this, skillMng);

    mobCoin = gameValues::firstMopCoin;

    // The snowman reaches the run through these callbacks. Each captures this scene, so none may
    // be called once the scene is gone.
    player->_gameOver = [this] { gameOver(); };
    player->EnemyDamage = [this](float d) { return enemyMng->enemyDamaged(d); };
    player->Blizzard = [this](bool on) { blizzard(on); };
    player->EnemyFrozen = [this](float s) { enemyMng->enemyFrozen(s); };
    player->EnemySlow = [this](float term, float val) {
        enemyMng->enemySlow(term, val, BuffEffect::buffTermType::term);
    };

    if (expFill) expFill->setFillAmount(0);
    if (pause_) pause_->pauseStart(*this);
    if (result) result->resultStart(*user);
    if (rebirthPopup) rebirthPopup->rebirthStart(*user, &input_);
    if (upgrade) {
        // The panel gets closeUpgradePanel as its way out; that call lifts the pause levelUp and
        // getEquip set before opening it.
        upgrade->setting(*player, [this] { closeUpgradePanel(); });
        upgrade->input = &input_;
    }

    if (SoundManager::instance()) SoundManager::instance()->PlayBGM(BGM::Battle);
    blizzard(false);
    // Before the movement routine: each step's input is taken, then the snowman moves by it.
    StartCoroutine(sampling());
    StartCoroutine(movement());
    enemyMng->startMakeEnemy();
    if (coingenerator* flying = currencyAnimation()) flying->RefreshFollowCost = [this] { wealthRefresh(); };

    user->PlayCount(user->PlayCount() + 1);
    // Both routines wait for this flag, so no input is sampled and the run's clock does not
    // advance until the whole start sequence is through.
    stagePlay = true;
}

coingenerator* GameScene::currencyAnimation() {
    WindowManager* windows = WindowManager::instance();
    return windows ? windows->Win_coinGenerator : nullptr;
}

void GameScene::OnDestroy() {
    // The shared animation outlives the run: icons still flying must not call back into it.
    if (!WindowManager::exists()) return;
    if (coingenerator* flying = currencyAnimation()) flying->RefreshFollowCost = nullptr;
}

void GameScene::Update() {
    // The key only queues a request; the panel opens when the next input step plays it, so the
    // press is kept among the run's words like the button's. While a feed drives the run the
    // request is dropped.
    if (stagePlay && !pause && Engine::get().input().GetKeyDown(Key::Escape))
        input_.request(ReplayInput::decision(RunDecision::pause));
    // Outside the condition above, so the arrow is also brought up to date during a pause and gets
    // hidden after the run has ended.
    refreshRader();
}

void GameScene::refreshRader() {
    if (!raderArrow) return;
    const LandObject* nearest = nullptr;
    float best = 0;
    // When this fails `nearest` stays null, which hides the arrow below; that covers the radar
    // being off, the end of the run and a start that stopped early.
    if (raderOn_ && player && obtMng && !gameOver_) {
        const Vector3 at = player->transform().position();
        for (const LandObject* land : obtMng->ObstacleList()) {
            if (!land->isBossZone() || !land->gameObject().activeInHierarchy()) continue;
            const float d = (land->transform().position() - at).magnitude();
            // `best` starts at 0, so the first zone has to be taken through the null test; only
            // later ones are compared by distance.
            if (!nearest || d < best) {
                nearest = land;
                best = d;
            }
        }
    }
    // A zone already on the screen needs no arrow.
    const bool shown = nearest && best > raderHideDistance;
    if (raderArrow->gameObject().activeSelf() != shown) raderArrow->gameObject().SetActive(shown);
    if (!shown) return;
    const Vector3 d = nearest->transform().position() - player->transform().position();
    // `best` is the length of this same difference and above raderHideDistance here, so the
    // division never meets zero. A zone 12 right and 16 up gives best 20 and dir (0.6, 0.8): the
    // arrow stands 360 pixels right of and 480 above the centre, turned 90 - 53.1 = 36.9 degrees.
    const Vector2 dir = Vector2{d.x, d.y} / best;
    // World y points up, the screen's y down.
    raderArrow->setAnchoredPosition(
        {kReferenceWidth / 2 + dir.x * raderEdge, kReferenceHeight / 2 - dir.y * raderEdge});
    // The picture points up; a positive turn is clockwise on the screen.
    raderArrow->transform().setLocalRotation(90.0f - std::atan2(dir.y, dir.x) * 180.0f / 3.14159265f);
}

// ---- Movement loop ------------------------------------------------------------------------------

Vector3 GameScene::pVector() const {
    // The stick as the input step last took it, not the joystick's live position; reading the
    // joystick here would make a replay move differently from the run it repeats.
    return Vector3{input_.stick()};
}

float GameScene::RecordTime() const {
    return clock ? static_cast<float>(clock->RecordTime()) : 0.0f;
}

season GameScene::Season() const {
    // The getters answer without a clock too: winter here, day 0, time 0 and every wave closed.
    return clock ? clock->Season() : season::winter;
}

int GameScene::Day() const {
    return clock ? clock->Day() : 0;
}

bool GameScene::waveOpen(int wave) const {
    if (!clock) return false;
    switch (wave) {
    case 1:
        return clock->chk1Wave();
    case 2:
        return clock->chk2Wave();
    case 3:
        return clock->chk3Wave();
    default:
        return false;
    }
}

void GameScene::onSeasonChange(std::function<void(season)> changed) {
    // The callback is added to the clock's list and nothing here takes it out again, so whatever
    // it captures must stay valid as long as the clock may call it. Without a clock it is dropped.
    if (clock) clock->changeSS.push_back(std::move(changed));
}

// Unlike movement() this loop does not wait for the pause to end. Decisions such as resume or a
// pick arrive while the run is paused, and waiting here would leave them in the queue and the
// pause without an end.
Routine GameScene::sampling() {
    co_await WaitUntil{[this] { return stagePlay; }};
    while (!gameOver_) {
        input_.step(*this);
        co_await NextFrame{};
    }
}

Routine GameScene::movement() {
    co_await WaitUntil{[this] { return stagePlay; }};
    while (!gameOver_) {
        co_await WaitUntil{[this] { return !pause; }};
        // The run can end during the wait above, so the flag is read again before the clock and
        // the snowman move.
        if (gameOver_) break;
        clock->accTime(Time::deltaTimeAsDouble());
        player->setMove(pVector());
        recenterMap();
        co_await EndOfFrame{};
    }
}

void GameScene::recenterMap() {
    const Vector3 m = mapManager->middleTilePos();
    const Vector3 p = player->transform().position();
    // The difference is middle minus snowman, so a negative value means he is ahead: with the
    // middle at y 0 and him at y 11 it is -11, and the map moves up. Each call shifts at most once
    // per axis, and the axes are tested apart, so a diagonal walk can shift both in one step.
    if (m.y - p.y < -10.24f)
        mapManager->playerMoveUp();
    else if (m.y - p.y > 10.24f)
        mapManager->playerMoveDown();
    if (m.x - p.x < -10.24f)
        mapManager->playerMoveRight();
    else if (m.x - p.x > 10.24f)
        mapManager->playerMoveLeft();
}

// ---- Earnings -----------------------------------------------------------------------------------

void GameScene::levelUp() {
    if (gameOver_) return;
    // The pause comes before the panel opens and is lifted by closeUpgradePanel. With no panel set
    // the run would stay paused, as nothing else here resumes it.
    whenPause();
    lvl += 1;
    if (lvlText) lvlText->setText("Lvl." + std::to_string(lvl));
    if (upgrade) upgrade->levelUpOpen();
}

// Opens the same panel as levelUp but leaves the level and its text as they are.
void GameScene::getEquip() {
    if (gameOver_) return;
    whenPause();
    if (upgrade) upgrade->levelUpOpen();
}

void GameScene::getKill() {
    mobKill += 1;
    // mobCoin is the base value; getCoin multiplies it by the snowman's coin factor.
    getCoin(mobCoin, false);
    player->getExp(gameValues::startMobExp);
    refreshExpBar();
}

void GameScene::getBossKill(float bossCoin) {
    Log::info("보스킬");
    if (bossMark) bossMark->SetActive(true);
    bossKill += 1;
    if (killText) killText->setText(std::to_string(bossKill));
    getCoin(bossCoin, false);
    player->getExp(gameValues::startBobExp);
    // After getExp, because the bar is filled from the rate the snowman reports at this moment.
    refreshExpBar();
}

void GameScene::getCoin(float c, bool isAni) {
    if (gameOver_) return;
    // Each gain is rounded to a whole unit before it is added, so the sum itself stays exact. A
    // factor of 1.5 on 3 coins adds 45000 units, 4.5 coins, which the text shows as 4 by the rule
    // for halves.
    coinUnits += std::llround(static_cast<double>(player->Coin()) * c * coinUnit);
    // An animated gain leaves the text to the flying icon of the shared currency animation.
    if (isAni) {
        flyTo(coinIcon, currency::coin);
        return;
    }
    if (coinText) coinText->setText(std::to_string(roundedCoins(coinUnits, coinUnit)));
}

void GameScene::getGem() {
    if (gameOver_) return;
    // The count rises at once, while the text follows in wealthRefresh when the icon lands; a run
    // ending in between still hands over the full number.
    gem += 1;
    flyTo(gemIconObj, currency::gem);
}

void GameScene::getAp(int val) {
    if (gameOver_) return;
    ap += val;
    flyTo(apIconObj, currency::ap);
}

void GameScene::wealthRefresh() {
    if (gemText) gemText->setText(std::to_string(gem));
    if (apText) apText->setText(std::to_string(ap));
    // Start hides both icons, and the first gem or ap shows them. Nothing here hides them again,
    // as the counts only matter once above zero.
    if (gem > 0) gemIcon(true);
    if (ap > 0) apIcon(true);
}

void GameScene::gemIcon(bool on) {
    if (gemIconObj) gemIconObj->SetActive(on);
    if (gemText) gemText->gameObject().SetActive(on);
}

void GameScene::apIcon(bool on) {
    if (apIconObj) apIconObj->SetActive(on);
    if (apText) apText->gameObject().SetActive(on);
}

void GameScene::flyTo(GameObject* icon, currency cur) {
    coingenerator* flying = currencyAnimation();
    if (!flying || !icon) {
        wealthRefresh();
        return;
    }
    // One icon flies whatever the amount: getAp(5) adds 5 and still sends a single one.
    flying->getDirect(icon->transform().position(), cur, 1);
}

void GameScene::refreshExpBar() {
    if (expFill) expFill->setFillAmount(player->ExpRate());
}

// ---- Enemy queries ------------------------------------------------------------------------------

Vector3 GameScene::mostCloseEnemy(Vector3 from) {
    float best = std::numeric_limits<float>::max();
    bool bossFound = false;
    for (bossControl* boss : enemyMng->BossList()) {
        if (!boss->IsUse()) continue;
        const Vector3 at = boss->transform().position();
        const float d = Vector3::distance(at, from);
        if (d < 5 && d < best) {
            targetPos = at;
            best = d;
            bossFound = true;
        }
    }
    // A boss in use within 5 units wins over every monster, even a nearer one. With neither found,
    // the last lines return targetPos as an earlier query left it, the zero vector at first.
    if (bossFound) return targetPos;
    for (MobControl* mob : enemyMng->EnemyList()) {
        if (!mob->IsUse()) continue;
        // Monsters are ranked by their own PlayerDist(), not by the distance to `from`; only the
        // boss test above uses `from`.
        const float d = mob->PlayerDist();
        if (d < best) {
            targetPos = mob->transform().position();
            best = d;
        }
    }
    return targetPos;
}

Vector3 GameScene::mostCloseEnemy(Vector3 from, float min) {
    float best = std::numeric_limits<float>::max();
    for (bossControl* boss : enemyMng->BossList()) {
        if (!boss->IsUse()) continue;
        const Vector3 at = boss->transform().position();
        const float d = Vector3::distance(at, from);
        // Here bosses and monsters share one `best`, so a boss has no priority: with min 2, a boss
        // at 4 loses to a monster at 3. The bound is strict, so a target at exactly `min` is
        // passed over, and with no match the previous targetPos is returned.
        if (d < 5 && d > min && d < best) {
            targetPos = at;
            best = d;
        }
    }
    for (MobControl* mob : enemyMng->EnemyList()) {
        if (!mob->IsUse()) continue;
        const Vector3 at = mob->transform().position();
        const float d = Vector3::distance(at, from);
        if (d > min && d < best) {
            targetPos = at;
            best = d;
        }
    }
    return targetPos;
}

std::span<IEnemy* const> GameScene::Monsters() const {
    if (!enemyMng) return {};
    return enemyMng->MonsterTargets();
}

std::span<IEnemy* const> GameScene::Bosses() const {
    if (!enemyMng) return {};
    return enemyMng->BossTargets();
}

IBoss* GameScene::makeBoss(Boss boss, poolingObject& zone, Transform& home) {
    return enemyMng ? enemyMng->makeBoss(boss, zone, home) : nullptr;
}

bool GameScene::fireEnemyShot(EnShot type, float dmg, Vector3 from, Vector3 target) {
    EnSkillControl* shot = enProjMng ? enProjMng->makeEnProj(type, dmg) : nullptr;
    // No shot was handed out, so nothing is placed and the caller learns it from the false.
    if (!shot) return false;
    shot->transform().setPosition(from);
    shot->operation(target, 0);
    return true;
}

// ---- Effects and damage numbers -----------------------------------------------------------------

void GameScene::makeEff(effAni e, Vector3 position) {
    if (efMng) efMng->makeEff(e, position);
}

void GameScene::makeDust(Vector3 position) {
    if (efMng) efMng->makeDust(position);
}

void GameScene::getRebirth(Vector3 position, std::function<void()> reAct, std::function<void()> endAct) {
    if (efMng) {
        efMng->getRebirth(position, std::move(reAct), std::move(endAct));
        return;
    }
    // Without the effect manager both callbacks run at once, in this order, so a revival waiting
    // on them still goes through.
    if (reAct) reAct();
    if (endAct) endAct();
}

void GameScene::dmgText(const Transform& target, std::string text, dmgTxtType type, bool force) {
    if (dmgFntMng) dmgFntMng->getText(target, std::move(text), type, force);
}

void GameScene::cameraShake(float duration, float strength, int vibrato, float randomness) {
    if (BaseManager::option.ReducedMotion) return;
    if (camFollow) camFollow->shake(duration, strength, vibrato, randomness);
}

Vector3 GameScene::randomCloseEnemy(Vector3 from, float max) {
    for (bossControl* boss : enemyMng->BossList()) {
        if (!boss->IsUse()) continue;
        const Vector3 at = boss->transform().position();
        // Takes the first match in list order, bosses before monsters, rather than the nearest. A
        // boss's position is returned without touching targetPos; a monster's is stored there, and
        // with nobody in range the earlier target comes back.
        if (Vector3::distance(at, from) < max) return at;
    }
    for (MobControl* mob : enemyMng->EnemyList()) {
        if (!mob->IsUse()) continue;
        if (mob->PlayerDist() < max) {
            targetPos = mob->transform().position();
            break;
        }
    }
    return targetPos;
}

// ---- Pause and the end --------------------------------------------------------------------------

void GameScene::whenPause() {
    // The flag holds the routines that wait on Pause(), the registry holds the objects listed in
    // it. Both have to change together; the plain Pause(bool) setter moves the flag alone.
    pause = true;
    pausables.setPaused(true);
}

void GameScene::whenResume() {
    // Pauses are not counted: one resume ends them however many whenPause calls came before.
    pause = false;
    pausables.setPaused(false);
}

void GameScene::openPause() {
    if (gameOver_ || !pause_) return;
    pause_->openPause();
}

void GameScene::openAdRebirthPanel(std::function<void()> watch, std::function<void()> timeover) {
    if (gameOver_) return;
    if (!rebirthPopup) {
        Log::error("GameScene: no revival popup; the run ends");
        // With no popup the offer counts as run out, so the caller can go on to its ending instead
        // of waiting for an answer.
        if (timeover) timeover();
        return;
    }
    rebirthPopup->setAction(std::move(watch), std::move(timeover));
    rebirthPopup->open();
}

void GameScene::blizzard(bool on) {
    if (!snowfall) return;
    if (on)
        snowfall->setIntensities(1, 1, 0.5f, 0.5f);
    else
        snowfall->setIntensities(1, 0, 0, 0);
}

void GameScene::preGameOver() {
    // Only the death is shown here. gameOver_, the totals and the enemies stay untouched until
    // gameOver(), which leaves the run able to go on after a revival.
    player->whenPlayerDie();
    whenPause();
    // The rig is hidden from now on: a figure of the same skin falls over in its place, with the
    // die sound.
    if (efMng) {
        const Transform& rig = player->skeleton ? player->skeleton->transform() : player->transform();
        efMng->makeDeath(rig.position(), static_cast<SkinKeyList>(user->Skin()));
    }
    if (SoundManager::instance()) SoundManager::instance()->PlaySFX(SFX::die);
}

void GameScene::gameOver() {
    // Later calls stop here, so the records, runEnding and the result are handled once per run.
    if (gameOver_) return;
    whenPause();
    enemyMng->allDestroy();
    gameOver_ = true;
    stagePlay = false;
    // Records only ever rise: an equal or lower count leaves the profile as it is.
    if (bossKill > user->BossRecord()) user->BossRecord(bossKill);
    if (getArti > user->ArtifactRecord()) user->ArtifactRecord(getArti);
    if (upgrade) upgrade->gameObject().SetActive(false);
    if (pause_) pause_->gameObject().SetActive(false);
    if (rebirthPopup) rebirthPopup->close();
    if (runEnding) runEnding(*this);
    if (result)
        result->resultInit(RecordTime(), static_cast<int>(coinUnits / coinUnit), gem, ap, mobKill, bossKill,
                           getArti);
}

void GameScene::closeUpgradePanel() {
    // The run is going again before setAlmighty is called on the snowman.
    whenResume();
    player->setAlmighty();
}

} // namespace pellora
