// EnemyCtrl: the abstract base of every enemy, the monsters and the bosses.
//
// An enemy is a pooled run object that the snowman's attacks hurt (IDamage). This base holds what
// all of them share: the kind's base stats and the stats of the current life, hit points, the
// monsters' damage rule (defence is a percentage), the hit flash and the knock-back jump. The
// kinds supply their own life cycle through the hooks below; bosses replace the damage rule.
#pragma once

#include "foundation/EnumArray.h"
#include "foundation/Enums.h"
#include "foundation/IEnemy.h"
#include "foundation/dotDmg.h"
#include "foundation/poolingObject.h"
#include "platform/Math.h"

#include <array>
#include <functional>
#include <string>

namespace pellora {

class IGameScene;
class ISnowman;
class EnemyProjManager;
class Transform;
class enemyManager;

class EnemyCtrl : public poolingObject, public IEnemy {
public:
    using poolingObject::IsUse;
    bool IsUse() const override { return isUse; }
    Vector3 position() const override;

    // Shows a damage number over an object: (object, text, kind, force).
    using DmgFunc = std::function<void(const Transform&, std::string, dmgTxtType, bool)>;

    // Template property: bosses refuse knock-back.
    bool isBoss = false;

    // The attack of the current life.
    float getDamage() const override { return finalStt[snowStt::att]; }
    // The monsters' rule: defence is a percentage of the hit (finalStt[snowStt::def]); answers the damage dealt.
    float getDamaged(float val, bool ignoreDef) override;
    // Jumps by `endP` with height `power` over `duration` seconds; refused by the dead and bosses.
    void getKnock(Vector3 endP, float power, float duration) override;
    // Starts the hit flash unless one runs, the object is hidden or the enemy has no hit points.
    void damagedAni();
    void enemyDie() override {}

    dotDmg& DotDmg() override { return dot; }
    float Hp() const { return hp; }
    bool IsDie() const override { return isDie; }
    // A monster's stats use the snowman's stat names: hit points, attack, defence and speed.
    using Stats = EnumArray<snowStt, float>;
    const Stats& StandardStt() const { return standardStt; }
    const Stats& FinalStt() const { return finalStt; }

protected:
    virtual void otherWhenFixInit() = 0;
    virtual void otherWhenRepeatInit() = 0;
    virtual void otherWhenDie() = 0;
    // The kind's hit-flash routine.
    virtual Routine damageAni() = 0;

    Stats standardStt{};
    Stats finalStt{};
    float hp = 0;
    bool isDie = false;

    IGameScene* gs = nullptr;
    ISnowman* player = nullptr;
    enemyManager* enMng = nullptr;
    EnemyProjManager* enProjMng = nullptr;

    dotDmg dot;
    float deltime = 0;
    float dotAmount = 0;
    Color originColor = Color::white();
    DmgFunc dmgFunc;
    bool isDmgAction = false;
};

} // namespace pellora
