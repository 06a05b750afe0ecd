// The game's shared vocabulary: every enumeration that more than one subsystem uses.
//
// Member names double as data-table keys, resource names and animation triggers, so the identifiers
// are binding: renaming one breaks the data. Members count up from 0 in the order written; a trailing
// `max` is the count. Enumerations private to one class live in that class's header.
#pragma once

#include "foundation/EnumInfo.h"

namespace pellora {

// ---- Enumerations of general use ----------------------------------------------------------------

PELLORA_ENUM(SceneNum, BaseScene, LogoScene, LobbyScene, GameScene)
PELLORA_ENUM(Windows, win_loadScene, win_message, win_purchase, win_celebrateEff, win_coinAni,
             win_accountList, max)
PELLORA_ENUM(currency, coin, gem, ap)
PELLORA_ENUM(backendPost, coin, gem, ap, skin, pack)
PELLORA_ENUM(analyticsWhere, store, post)
PELLORA_ENUM(mulCoinChkList, removeAD, mul_1st_10p, mul_1st_5p, mul_1st_3p, max)
PELLORA_ENUM(paymentChkList, removeAD, mul_1st_10p, startPack, skinPack, miniSet, santaSet, mul_1st_3p)
PELLORA_ENUM(utilityChkList, freeNickChange)
PELLORA_ENUM(dayQuest, rein, skin, ad)
// `not` is a C++ keyword: written `not_`, named "not".
PELLORA_ENUM(season, spring, summer, fall, winter, not_, max)
PELLORA_ENUM(snowballType, standard, citrus, square, rock, present)
PELLORA_ENUM(skinBvalue, mine, wild, rebirth, blood, invincible, light, invSlow, frozen, hero, critical,
             present, max)
PELLORA_ENUM(skinFvalue, mine, wild, rebirth, blood, invincible, snowball, iceHeal, criticDmg, present, max)
PELLORA_ENUM(skinIvalue, snowball, mine, present, max)
PELLORA_ENUM(snowStt, maxHp, att, def, hpgen, cool, exp, coin, size, heal, speed, max)
PELLORA_ENUM(eBuff, hp, att, def, hpgen, cool, exp, coin, size, heal, speed, snowball, max)
PELLORA_ENUM(landtem, heal, gem, present, sward)
PELLORA_ENUM(mapObstacle, bosszone, map_0, map_1, map_2, map_3, map_4, map_5, map_6, map_7, gem_0, gem_1,
             ruin0, ruin1, max)
PELLORA_ENUM(effAni, attack, explosion, bossExplosion, hail, electric, mine, lava, crowfire, tel, playerhit,
             selfEx)
PELLORA_ENUM(dmgTxtType, standard, shield, heal, att, def)
PELLORA_ENUM(skillNote, none, pass, obstacle, continuee)
PELLORA_ENUM(BGM, Lobby, Battle)
PELLORA_ENUM(SFX, bossdie, click, coin, die, dmg, endie, exp, shot)

// ---- Data tables, their row keys and their column names -----------------------------------------

PELLORA_ENUM(DataTable, status, skill, skin, monster, boss, enproj, quest, product, max)
PELLORA_ENUM(StatusData, hp, att, def, hpgen, cool, exp, coin, skin, max)
// The stat shares a skin adds, in the order of the skin table's d_ columns (d_hp .. d_speed).
PELLORA_ENUM(skinStat, hp, att, def, hpgen, cool, exp, coin, speed, max)
PELLORA_ENUM(statusKeyList, origin, addition, additrate, cost, costTerm, max)
PELLORA_ENUM(SkillKeyList, hp, att, def, hpgen, cool, exp, size, healmount, spd, snowball, icefist, icicle,
             halficicle, hail, icewall, icetornado, iceage, blizzard, snowbomb, iceshield, poison, hammer,
             thunder, mine, blackhole, pet, present, max)
PELLORA_ENUM(SkillValData, name, skill, max_level, explain, information, val, att, att_increase, delay,
             delay_reduce, keep, keep_increase, size_increase, count, count_increase, range, note, max)
PELLORA_ENUM(SkinKeyList, snowman, fireman, grassman, rockman, citrusman, bulbman, wildman, mineman, robotman,
             icecreamman, goldman, angelman, squareman, spiderman, vampireman, heroman, santaman, presentman,
             dragonman, max)
PELLORA_ENUM(SkinValData, name, skinname, enable, currency, price, season, typeB, typeF, Fval0, Fval1, typeI,
             Ival, snowball, d_hp, d_att, d_def, d_hpgen, d_cool, d_exp, d_coin, d_speed, ex_hp, ex_att,
             ex_def, ex_hpgen, ex_cool, ex_exp, ex_coin, max)
PELLORA_ENUM(Mob, mob_fire, mob_ant, mob_beetle, mob_snail, mob_flamingo, mob_monkey, mob_crab, mob_dragonfly,
             mob_candle, mob_rino, mob_deer, mob_stick, mob_mam, max)
PELLORA_ENUM(MonsterData, name, hp, att, def, attspeed, speed, patt, pspeed, appear_term, map, max)
PELLORA_ENUM(Boss, boss_butterfly, boss_flower, boss_scarecrow, boss_owl, boss_bear, max)
PELLORA_ENUM(BossValData, hp, att, def, speed, skill0, skill1, map, reward, coin, max)
PELLORA_ENUM(EnShot, fireball, lightning, banana, bfly_bgPoison, bfly_smPoison, flower_thorn, flower_mine,
             scarecrow_shot, scare_fire, owl_shot, bear_shot, max)
PELLORA_ENUM(EnProjValData, name, speed, att, max)
PELLORA_ENUM(Quest, day_rein, day_skin, day_ad, time, boss, artifact, ad, rein)
PELLORA_ENUM(QuestValData, name, questType, questName, currency, reward, explain, val)
PELLORA_ENUM(productKeyList, removead, bonus_3_0, startpack, wildskinpack, miniset, santaset, ad_gem, s_gem,
             m_gem, l_gem, s_ap, m_ap, l_ap, s_coin, m_coin, l_coin)
PELLORA_ENUM(productValData, name, disposable, pricetype, price, removead, bonus, rate, gem, ap, coin, addgem,
             addap, addcoin, skin, image)

// The skin table's `d_` and `ex_` columns sit at fixed distances from the matching StatusData member.
inline constexpr int skinShareColumnOffset = toInt(SkinValData::d_hp) - toInt(StatusData::hp);
inline constexpr int skinExtraColumnOffset = toInt(SkinValData::ex_hp) - toInt(StatusData::hp);
static_assert(skinShareColumnOffset == 13 && skinExtraColumnOffset == 21);
static_assert(toInt(SkinValData::d_speed) == 20 && toInt(SkinValData::ex_coin) == 27);

} // namespace pellora
