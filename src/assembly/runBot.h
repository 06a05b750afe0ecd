// runBot: a player of a run, for the simulator, the balance report, soak runs and tests. It reads
// the run only through GameScene and uses no randomness of its own, so a run with a bot is a
// function of its seed, its profile, the tables and the bot's skill.
//
// Two set skills (`botSkill`), chosen with `runBot::of`:
//
//   careful  a careful new player. It reacts five times a second, sees the crowd only near it and
//            flees it (every living monster within `fearRadius` pushes the stick off, nearer ones
//            harder, a ruin with a trap too, enemy shots not at all), takes a pick-up only when
//            no monster stands near it and no ruin's trap reaches it (a heal pack only when hurt),
//            never goes looking for a boss and fights one only when the boss is worse off than
//            itself. At a level-up it takes what keeps it alive: the survival key (hp, def,
//            iceshield, hpgen, icewall, healmount) with the lowest level, else a skill it already
//            has, else the first offer.
//   good     a good player. Every frame it tries `headings` directions and takes the one whose
//            predicted spots, a short and a longer look ahead, are least crowded by the monsters
//            (each chasing the spot at its own speed, weighted by its attack), the enemy shots (a
//            straight one where its flight takes it), the traps of the ruins, the swamps and the
//            bosses it avoids, which keeps the crowd at the edge of the snowball's reach instead
//            of on the snowman (kiting). A pick-up pulls it when the crowd near the pick-up is
//            thin and no ruin's trap reaches it (a heal pack only when hurt). It looks for the
//            bosses of the map and fights a pair when their threat is low enough (below). At a
//            level-up it takes the offer of the highest estimated gain (below).
//
// Boss threat: the time the snowman needs to kill the living bosses near it (their hit points over
// its damage a second against their defence, which each hit loses) against the time they need to
// kill it (its hit points over half their skill damage a second through its defence: a moving
// snowman dodges the rest, and the ring keeps their bodies off). A boss
// is fought while the first is below `bossCourage` times the second, or while the boss has a
// smaller share of its hit points left than the snowman; it is then circled at `bossRing`, where the
// snowman aims at bosses first and the boss's body does not reach, and followed at `chaseRing`
// while it walks home. Other bosses are fled three times as hard as monsters.
//
// The good player's level-up gain: the estimated rise of the snowman's damage a second (a skill's
// damage × the targets it reaches ÷ its delay, learnt or raised once by the table's factors; the
// attack and cool abilities raise every skill) as a share of what it deals now, plus the rise of its
// staying power (hit points, defence, regeneration, the shield's and the wall's blocking) as a
// share, weighted up as the snowman is hurt, each divided by (1 + 0.15 × the key's level) so that a
// build spreads over several keys.
#pragma once

#include "foundation/EnumArray.h"
#include "foundation/EnumInfo.h"
#include "foundation/Enums.h"
#include "platform/Math.h"

#include <cstddef>
#include <cstdint>

namespace pellora {

class GameScene;
class bossControl;
class upgradePopup;

PELLORA_ENUM(botSkill, careful, good, max)

// What the bot was offered and what it took at its level-ups, by key.
struct BotChoices {
    EnumArray<SkillKeyList, int> offered{};
    EnumArray<SkillKeyList, int> taken{};
};

class runBot {
public:
    botSkill skill = botSkill::good;
    float fearRadius = 5.0f;
    float itemRadius = 8.0f;
    float itemPull = 0.6f;
    // A pick-up is taken while at most this many monsters stand within `itemSafety` of it.
    int itemCrowd = 2;
    float itemSafety = 3.0f;
    // Heal packs are fetched below this share of the snowman's hit points.
    float healBelow = 0.8f;
    float bossCourage = 1.5f;
    float bossReach = 20.0f;
    float bossRing = 4.0f;
    float orbitPull = 0.5f;
    float chaseRing = 2.5f;
    // The map's bosses are looked for within this distance (0: never).
    float bossSeek = 35.0f;
    // Directions tried each frame, and frames between two decisions.
    int headings = 24;
    int reactFrames = 1;

    // The bot of a set skill.
    static runBot of(botSkill s);

    // The stick direction for this frame (length 0..1).
    Vector2 steer(GameScene& gs) const;
    // The index of the offer to take on the open level-up panel.
    std::size_t pick(GameScene& gs, const upgradePopup& panel) const;
    // Sets the stick, or takes the open panel's choice (noted in `choices` when given); call once
    // before each frame.
    void drive(GameScene& gs, BotChoices* choices = nullptr) const;

    // The snowman's estimated damage a second against `boss` (its defence taken from every hit),
    // or against the crowd of `crowd` monsters around it when `boss` is null.
    static float damagePerSecond(GameScene& gs, const bossControl* boss, int crowd);
    // The boss threat above: the time to kill the living bosses within `bossReach` of the snowman
    // over the time they need to kill it (0 when none is near).
    float bossThreat(GameScene& gs) const;

private:
    float threatWithin(GameScene& gs, float radius) const;
    const bossControl* foughtBoss(GameScene& gs) const;
    Vector2 ringPull(const bossControl& boss, Vector2 me) const;
    Vector2 itemPullOf(GameScene& gs, Vector2 me) const;
    Vector2 steerCareful(GameScene& gs) const;
    Vector2 steerGood(GameScene& gs) const;
    std::size_t pickCareful(GameScene& gs, const upgradePopup& panel) const;
    std::size_t pickGood(GameScene& gs, const upgradePopup& panel) const;
};

} // namespace pellora
