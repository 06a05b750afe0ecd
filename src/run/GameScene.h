// GameScene: the hub of one run.
//
// It starts the run (the managers in their fixed order, the player's callbacks, music, snowfall,
// the movement routine and the spawner), drives the movement loop (clock, snowman, map
// recentring), counts what the run earns and shows it on the heads-up display, answers which enemy
// is nearest, pauses and resumes everything in the run, and ends the run by handing its totals
// to the end panel. Every run object receives it in its Init and reaches the others through it.
//
// Pausing never stops the engine's clock: each run routine waits while `Pause()` is true, and the
// plain timed waits that the design keeps running (hit flash, short invulnerability, death
// sequence, dust, cross-fades) go on.
#pragma once

#include "foundation/Enums.h"
#include "platform/Component.h"
#include "platform/Math.h"

#include <functional>
#include <limits>

namespace pellora {

class Camera;
class EnemyProjManager;
class FloatingJoystick;
class GameObject;
class Image;
class MapManager;
class ObstacleManager;
class PlayerCtrl;
class Snowfall;
class Text;
class Transform;
class UserGameData;
class clockManager;
class coingenerator;
class dmgFontManager;
class effManager;
class enemyManager;
class pausePopup;
class playerSkillManager;
class runEndPanel;
class upgradePopup;

class GameScene : public Behaviour {
public:
    // ---- Scene references (set by the scene template) -------------------------------------------
    PlayerCtrl* player = nullptr;
    FloatingJoystick* stick = nullptr;
    Snowfall* snowfall = nullptr;
    MapManager* mapManager = nullptr;
    enemyManager* enemyMng = nullptr;
    clockManager* clock = nullptr;
    upgradePopup* upgrade = nullptr;
    pausePopup* pause_ = nullptr;
    runEndPanel* endPanel = nullptr;
    // Heads-up display.
    Image* expFill = nullptr; // filled by the experience rate
    GameObject* coinIcon = nullptr;
    Text* coinText = nullptr;
    GameObject* gemIconObj = nullptr;
    Text* gemText = nullptr;
    GameObject* apIconObj = nullptr;
    Text* apText = nullptr;
    GameObject* bossMark = nullptr;
    Text* killText = nullptr;
    Text* lvlText = nullptr;

    // The profile of this run; the scene takes BaseManager's when none is given.
    UserGameData* user = nullptr;

    void Start() override;
    // Escape opens the pause panel, as the pause button does.
    void Update() override;
    void OnDestroy() override;

    // ---- Read-only views for the other run parts -----------------------------------------------
    PlayerCtrl* Player() const { return player; }
    bool Pause() const { return pause; }
    void Pause(bool v) { pause = v; }
    bool GameOver() const { return gameOver_; }
    bool StagePlay() const { return stagePlay; }
    Vector3 pVector() const;
    MapManager* MapMng() const { return mapManager; }
    ObstacleManager* ObtMng() const { return obtMng; }
    enemyManager* EnemyMng() const { return enemyMng; }
    EnemyProjManager* EnProjMng() const { return enProjMng; }
    effManager* EfMng() const { return efMng; }
    playerSkillManager* SkillMng() const { return skillMng; }
    dmgFontManager* DmgfntMng() const { return dmgFntMng; }
    clockManager* ClockMng() const { return clock; }
    float RecordTime() const;
    UserGameData* profile() const { return user; }
    void gemIcon(bool on);
    void apIcon(bool on);

    int Lvl() const { return lvl; }
    float CoinCount() const { return coin; }
    int GemCount() const { return gem; }
    int ApCount() const { return ap; }
    int BossKill() const { return bossKill; }
    int MobKill() const { return mobKill; }
    int GetArti() const { return getArti; }
    Vector3 TargetPos() const { return targetPos; }

    // ---- Operations ----------------------------------------------------------------------------
    void levelUp();
    void getEquip();
    void getKill();
    void getBossKill(float bossCoin);
    void getCoin(float c, bool isAni);
    void getGem();
    void getAp(int val);
    void wealthRefresh();
    Vector3 mostCloseEnemy(Vector3 from);
    Vector3 mostCloseEnemy(Vector3 from, float min);
    Vector3 randomCloseEnemy(Vector3 from, float max);
    void whenPause();
    void whenResume();
    void openPause();
    void openAdRebirthPanel(std::function<void()> watch, std::function<void()> timeover);
    void blizzard(bool on);
    void preGameOver();
    void gameOver();
    void closeUpgradePanel();

    // Recentres the map on the snowman (one step of the movement loop).
    void recenterMap();

private:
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

    int lvl = 1;
    float coin = 0;
    int gem = 0;
    int ap = 0;
    int bossKill = 0;
    int mobKill = 0;
    int getArti = 0;
    Vector3 targetPos{};
    float mobCoin = 1.0f;
    bool pause = false;
    bool gameOver_ = false;
    bool stagePlay = false;
};

} // namespace pellora
