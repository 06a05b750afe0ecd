// BuffEffect: one temporary change of a stat (a boss reward, a slowing blow, the hero's sword, a
// swamp). PlayerCtrl keeps them in its buff list and multiplies their factors into buffStt; the
// enemy manager keeps its enemy-wide ones the same way.
#pragma once

#include "foundation/Enums.h"

#include <functional>
#include <optional>

namespace pellora {

class BuffEffect {
public:
    enum class buffTermType { term, season, infinity };
    enum class buffNamed { Attack, Defence, HpGen, CoolTime, BonusCoin, None };

    BuffEffect(eBuff bff, float term, float val, buffTermType isterm);

    // Names a boss reward and what to do when it ends; answers itself.
    BuffEffect& setNamed(buffNamed n, std::function<void()> over);
    void whenOver() const;

    eBuff Bff() const { return bff; }
    buffTermType IsSeason() const { return isTerm; }
    std::optional<float> Term() const { return term; }
    // Only a `term` buff keeps a time; writing it on another kind stores nothing.
    void Term(float v);
    float Val() const { return val; }
    buffNamed Name() const { return name; }
    bool TermOver() const { return term.has_value() && *term < 0; }

private:
    eBuff bff;
    buffTermType isTerm;
    std::optional<float> term;
    float val;
    buffNamed name = buffNamed::None;
    std::function<void()> over;
};

} // namespace pellora
