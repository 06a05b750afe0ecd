// skillBase, ability, skill: the run-time records of the 27 upgrade keys. Keys 0..8 are abilities
// (passive stat changes through the `skUp` callback, PlayerCtrl::abilityApply), 9..26 skills
// (they fire on their own from PlayerCtrl::skillSequence). PlayerCtrl makes all 27 fresh at Init
// and keeps them in its two maps for the run; the level-up panel reads `Lvl` and `max_lvl`.
//
// Init reads the key's row of the skill table (row name = the key's number). The per-level
// factors are stored as multipliers: att_increase (v + 100) / 100, delay_reduce (100 - v) / 100,
// keep_increase (100 - v) / 100, size_increase (v + 100) / 100. The first level only activates a
// skill with its table values; every later one (up to max_lvl) applies the factors once.
//
// The cool-down tests add the frame time to `timer` and fire when it strictly exceeds the delay
// times the player's Cool (so a 2 s delay at Cool 0.8 needs more than 1.6 s); the aimed test also
// needs an enemy in range and keeps counting while none is, and the thunder's test draws a fresh
// random delay in [1.5, delay] at the start of each cycle. A skill of level 0 never fires.
#pragma once

#include "foundation/Enums.h"

#include <functional>
#include <string>

namespace pellora {

class skillBase {
public:
    virtual ~skillBase() = default;
    virtual void Init(int i);
    virtual void skillUp() = 0;

    SkillKeyList type = SkillKeyList::hp;
    int lvl = 0;
    int max_lvl = 0;
    std::string explain, information;
    bool upGrade = false;

    int Lvl() const { return lvl; }
    bool chk_lvl() const { return lvl < max_lvl; }
    bool active() const { return lvl > 0; }

protected:
    // False (and logged) when the skill table is not loaded: the record then keeps its defaults.
    bool tableReady() const;
};

class ability : public skillBase {
public:
    void Init(int i) override;
    // Below the maximum level, applies the ability once through `skUp`; always counts the level.
    void skillUp() override;

    float val = 0;
    std::function<void(SkillKeyList)> skUp;
};

class skill : public skillBase {
public:
    void Init(int i) override;
    void skillUp() override;
    // Init again with its own key.
    void clear() { Init(static_cast<int>(type)); }

    // The three cool-down tests; `cool` is the player's Cool, `delta` the frame time.
    bool chk_Time(float delta, float cool);
    bool chk_shotable(float delta, float cool, float dist);
    bool chk_rangeshotable(float delta, float cool, float dist);

    float att = 0, delay = 0, keep = 0;
    int count = 0;
    float size = 1, range = 0;
    float att_increase = 1, delay_reduce = 1, keep_increase = 1, size_increase = 1;
    int count_increase = 0;
    skillNote note = skillNote::none;
    float timer = 0, rangeDelay = 0;
};

} // namespace pellora
