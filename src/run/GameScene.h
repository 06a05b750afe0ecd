// GameScene: the hub of one run.
//
// It starts the run (the managers in their fixed order, the player's callbacks, music, snowfall,
// the movement routine and the spawner), drives the movement loop (clock, snowman, map
// recentring), counts what the run earns and shows it on the heads-up display, answers which enemy
// is nearest, pauses and resumes everything in the run, shows the snowman's death and offers the
// revival, and ends the run by handing its totals to the result popup. The objects on the field
// (the snowman, enemies, shots, land) receive it in their Init as IGameScene and reach the rest of
// the run through that interface only.
//
// Everything the player does to the run goes through its RunInput (runInput()): the stick is
// sampled and quantised there once a step and the run moves by that (pVector), and the panels'
// decisions are taken there, so a run played and its replay step alike.
//
// Pausing never stops the engine's clock: each run routine waits while `Pause()` is true, and the
// plain timed waits that must not stretch with a pause (hit flash, short invulnerability, death
// sequence, dust, cross-fades) go on.
#pragma once

#include "foundation/Enums.h"
#include "foundation/IGameScene.h"
#include "foundation/PauseRegistry.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "player/PlayerCtrl.h"
#include "run/RunInput.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace pellora {

class Camera;
class RectTransform;
class EnemyProjManager;
class FloatingJoystick;
class GameObject;
class Image;
class MapManager;
class ObstacleManager;
class Snowfall;
class Text;
class Transform;
class clockManager;
class coingenerator;
class dmgFontManager;
class effManager;
class enemyManager;
class followCamera;
class adRebirthPopup;
class pausePopup;
class playerSkillManager;
class resultPopup;
class upgradePopup;

class GameScene : public Behaviour, public IGameScene {
public:
    // ---- Scene references (set by the scene template) -------------------------------------------
    PlayerCtrl* player = nullptr;
    FloatingJoystick* stick = nullptr;
    Snowfall* snowfall = nullptr;
    MapManager* mapManager = nullptr;
    enemyManager* enemyMng = nullptr;
    clockManager* clock = nullptr;
    followCamera* camFollow = nullptr;
    upgradePopup* upgrade = nullptr;
    pausePopup* pause_ = nullptr;
    resultPopup* result = nullptr;
    adRebirthPopup* rebirthPopup = nullptr;
    // Heads-up display.
    Image* expFill = nullptr; // filled by the experience rate
    GameObject* coinIcon = nullptr;
    Text* coinText = nullptr;
    GameObject* gemIconObj = nullptr;
    Text* gemText = nullptr;
    GameObject* apIconObj = nullptr;
    Text* apText = nullptr;
    GameObject* bossMark = nullptr;
    // The radar taken in the lobby: an arrow at the screen's edge toward the nearest boss zone.
    RectTransform* raderArrow = nullptr;
    bool RaderOn() const { return raderOn_; }
    Text* killText = nullptr;
    Text* lvlText = nullptr;

    // The profile of this run; the scene takes BaseManager's when none is given.
    UserGameData* user = nullptr;
    // Called as the run ends, before the result opens (the recorder finishes the replay here).
    std::function<void(GameScene&)> runEnding;

    void Start() override;
    // Escape asks for the pause panel, as the pause button does.
    void Update() override;
    void OnDestroy() override;

    // ---- Read-only views for the other run parts -----------------------------------------------
    PlayerCtrl* Player() const override { return player; }
    bool Pause() const override { return pause; }
    void Pause(bool v) { pause = v; }
    bool GameOver() const override { return gameOver_; }
    bool StagePlay() const override { return stagePlay; }
    Vector3 pVector() const override;
    PauseRegistry& Pausables() override { return pausables; }
    RunInput& runInput() { return input_; }
    const RunInput& runInput() const { return input_; }
    MapManager* MapMng() const { return mapManager; }
    ObstacleManager* ObtMng() const { return obtMng; }
    enemyManager* EnemyMng() const { return enemyMng; }
    EnemyProjManager* EnProjMng() const { return enProjMng; }
    playerSkillManager* SkillMng() const { return skillMng; }
    dmgFontManager* DmgfntMng() const { return dmgFntMng; }
    clockManager* ClockMng() const { return clock; }
    float RecordTime() const override;
    season Season() const override;
    int Day() const override;
    bool waveOpen(int wave) const override;
    void onSeasonChange(std::function<void(season)> changed) override;
    UserGameData* profile() const override { return user; }
    void gemIcon(bool on);
    void apIcon(bool on);

    int Lvl() const { return lvl; }
    // Coins earned so far, fractions included.
    double CoinCount() const { return static_cast<double>(coinUnits) / coinUnit; }
    int GemCount() const { return gem; }
    int ApCount() const { return ap; }
    int BossKill() const { return bossKill; }
    int MobKill() const { return mobKill; }
    int GetArti() const { return getArti; }
    Vector3 TargetPos() const { return targetPos; }

    // ---- Operations ----------------------------------------------------------------------------
    void levelUp() override;
    void getEquip() override;
    void getKill() override;
    void getBossKill(float bossCoin) override;
    void getCoin(float c, bool isAni);
    void getGem() override;
    void getAp(int val);
    void wealthRefresh();
    Vector3 mostCloseEnemy(Vector3 from) override;
    Vector3 mostCloseEnemy(Vector3 from, float min) override;
    Vector3 randomCloseEnemy(Vector3 from, float max) override;
    std::span<IEnemy* const> Monsters() const override;
    std::span<IEnemy* const> Bosses() const override;
    IBoss* makeBoss(Boss boss, poolingObject& zone, Transform& home) override;
    bool fireEnemyShot(EnShot type, float dmg, Vector3 from, Vector3 target) override;
    void makeEff(effAni e, Vector3 position) override;
    void makeDust(Vector3 position) override;
    void getRebirth(Vector3 position, std::function<void()> reAct, std::function<void()> endAct) override;
    void dmgText(const Transform& target, std::string text, dmgTxtType type, bool force) override;
    void cameraShake(float duration, float strength, int vibrato, float randomness) override;
    // Pauses (resumes) the run and everything in its pause list.
    void whenPause();
    void whenResume() override;
    void openPause();
    void openAdRebirthPanel(std::function<void()> watch, std::function<void()> timeover) override;
    void blizzard(bool on);
    void preGameOver() override;
    void gameOver();
    void closeUpgradePanel();

    // Recentres the map on the snowman (one step of the movement loop).
    void recenterMap();

private:
    // The sampling point of the run's input, once a step (RunInput::step).
    Routine sampling();
    Routine movement();
    void refreshExpBar();
    // One icon of `cur` flies from the currency animation to `icon`; wealthRefresh runs when it
    // lands. Without the shared windows the display refreshes at once.
    void flyTo(GameObject* icon, currency cur);
    // The shared flying-currency animation, when the shared windows exist.
    static coingenerator* currencyAnimation();

    ObstacleManager* obtMng = nullptr;
    EnemyProjManager* enProjMng = nullptr;
    effManager* efMng = nullptr;
    playerSkillManager* skillMng = nullptr;
    dmgFontManager* dmgFntMng = nullptr;
    PauseRegistry pausables;
    RunInput input_;

    int lvl = 1;
    // Coins in ten-thousandths: a kill at a coin factor of 1.05 (1.0499999523 in float) adds
    // exactly 10 500, so thousands of kills add up to whole coins without drift.
    static constexpr std::int64_t coinUnit = 10000;
    std::int64_t coinUnits = 0;
    int gem = 0;
    int ap = 0;
    int bossKill = 0;
    int mobKill = 0;
    int getArti = 0;
    Vector3 targetPos{};
    float mobCoin = 1.0f;
    bool pause = false;
    bool gameOver_ = false;
    bool raderOn_ = false;
    void refreshRader();
    bool stagePlay = false;
};

} // namespace pellora
