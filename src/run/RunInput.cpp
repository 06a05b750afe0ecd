// RunInput: the step words, the sampling point and how each word plays into the run.
#include "run/RunInput.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/FloatingJoystick.h"
#include "run/GameScene.h"
#include "run/adRebirthPopup.h"
#include "run/pausePopup.h"
#include "run/upgradePopup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellora {

// ---- Words --------------------------------------------------------------------------------------

namespace ReplayInput {

namespace {
// The top four bits name the kind: 0 is a stick, 1 a pick, 2 a decision. Bits 8 to 11 hold the
// stick's length or the time scale code, the low byte the direction, index or decision.
constexpr std::uint16_t kindMask = 0xf000;
constexpr std::uint16_t pickFlag = 0x1000;
constexpr std::uint16_t decisionFlag = 0x2000;
// 15 and 256 fill the four-bit length and the low byte exactly; larger values would spill into the
// bits beside them.
constexpr int lengths = 15;
constexpr int directions = 256;
} // namespace

std::uint16_t stick(Vector2 direction) {
    const float length = std::min(1.0f, direction.magnitude());
    const int m = static_cast<int>(std::lround(length * lengths));
    // A push shorter than a thirtieth rounds to length 0 and gives the word 0 whatever its
    // direction, so a resting stick has a single form.
    if (m <= 0) return 0;
    const double turn = std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) /
                        (2 * std::numbers::pi);
    // The mask wraps negative turns and a full circle into 0 to 255: straight down is -0.25 of a
    // turn, -64, and becomes 192. Straight up at full length is 64, giving 0x0f40.
    const int a = static_cast<int>(std::lround(turn * directions)) & (directions - 1);
    return static_cast<std::uint16_t>((m << 8) | a);
}

std::uint16_t pick(std::size_t index) {
    // An index above 255 is stored as 255, so it cannot run into the kind bits.
    return static_cast<std::uint16_t>(pickFlag | std::min<std::size_t>(index, 255));
}

std::uint16_t decision(RunDecision d, std::optional<float> scaleAfter) {
    // 0 means no change of time, 1 stopped, 2 running. Any positive scale is stored as 2 and read
    // back as 1.
    const int scale = !scaleAfter ? 0 : (*scaleAfter > 0 ? 2 : 1);
    return static_cast<std::uint16_t>(decisionFlag | (scale << 8) | static_cast<int>(d));
}

bool isStick(std::uint16_t word) {
    return (word & kindMask) == 0;
}

bool isPick(std::uint16_t word) {
    return (word & kindMask) == pickFlag;
}

std::size_t pickIndex(std::uint16_t word) {
    return word & 0xff;
}

bool isDecision(std::uint16_t word) {
    return (word & kindMask) == decisionFlag;
}

RunDecision decisionOf(std::uint16_t word) {
    return static_cast<RunDecision>(word & 0xff);
}

std::optional<float> scaleAfter(std::uint16_t word) {
    switch ((word >> 8) & 0xf) {
    case 1:
        return 0.0f;
    case 2:
        return 1.0f;
    default:
        return std::nullopt;
    }
}

Vector2 direction(std::uint16_t word) {
    if (!isStick(word)) return {};
    const int m = (word >> 8) & 0xf;
    const double angle = (word & 0xff) * (2 * std::numbers::pi / directions);
    const double length = static_cast<double>(m) / lengths;
    return {static_cast<float>(std::cos(angle) * length), static_cast<float>(std::sin(angle) * length)};
}

} // namespace ReplayInput

// ---- Sampling -----------------------------------------------------------------------------------

void RunInput::request(std::uint16_t word) {
    // While a feed drives the run, live requests are dropped so they cannot mix with its words.
    if (!fed()) requests_.push_back(word);
}

void RunInput::feed(Feed source) {
    feed_ = std::move(source);
    requests_.clear();
}

std::uint16_t RunInput::sample(GameScene& gs) {
    // The scale changed since the last step, outside any word, so that change takes this step; a
    // waiting request keeps its place for the next one.
    if (Time::timeScale() != scale_) return ReplayInput::decision(RunDecision::none, Time::timeScale());
    if (!requests_.empty()) {
        // One request a step, oldest first, in place of the stick; the held direction carries on
        // meanwhile.
        const std::uint16_t word = requests_.front();
        requests_.pop_front();
        return word;
    }
    return ReplayInput::stick(gs.stick ? gs.stick->Direction() : Vector2{});
}

void RunInput::step(GameScene& gs) {
    // Each word is kept before it plays: a word that ends the run (giving up, leaving) belongs to it.
    if (feed_) {
        if (const std::optional<std::uint16_t> word = feed_(gs)) {
            words_.push_back(*word);
            apply(gs, *word);
        }
        return;
    }
    const std::uint16_t word = sample(gs);
    const float before = Time::timeScale();
    words_.push_back(word);
    apply(gs, word);
    // A decision that stopped or restarted the game's time (an advertisement shown) says so, so a
    // replay, which shows none, stops the same steps.
    if (ReplayInput::isDecision(word) && Time::timeScale() != before)
        words_.back() = ReplayInput::decision(ReplayInput::decisionOf(word), Time::timeScale());
    // Remembered so that sample() reports only changes made between steps, not those this word
    // already carries.
    scale_ = Time::timeScale();
}

void RunInput::apply(GameScene& gs, std::uint16_t word) {
    using ReplayInput::decisionOf;
    if (ReplayInput::isStick(word)) {
        held_ = ReplayInput::direction(word);
        return;
    }
    if (ReplayInput::isPick(word)) {
        upgradePopup* panel = gs.upgrade;
        // A pick counts only while the panel is open; otherwise it stays among the words without
        // effect.
        if (panel && panel->gameObject().activeSelf()) panel->choose(ReplayInput::pickIndex(word));
        return;
    }
    if (!ReplayInput::isDecision(word)) return;
    pausePopup* pause = gs.pause_;
    adRebirthPopup* revival = gs.rebirthPopup;
    switch (decisionOf(word)) {
    case RunDecision::none:
        break;
    case RunDecision::pause:
        gs.openPause();
        break;
    case RunDecision::resume:
        if (pause) pause->pauseResume();
        break;
    case RunDecision::leave:
        if (pause) pause->chkExitOpen();
        break;
    case RunDecision::adRevival:
        // A replay shows no advertisement: the offer's clock moves as the pressed button moved it.
        if (revival) fed() ? revival->adStarted() : revival->watchingAd();
        break;
    case RunDecision::gemRevival:
        if (revival) revival->payGem();
        break;
    case RunDecision::giveUp:
        if (revival) revival->cancel();
        break;
    case RunDecision::adReward:
        if (revival) revival->adRewarded();
        break;
    }
    // Only a fed run takes its time scale from the word; in a live one the action itself has
    // already set it. A word without a scale leaves the time as it is.
    if (fed())
        if (const std::optional<float> scale = ReplayInput::scaleAfter(word)) Time::setTimeScale(*scale);
}

} // namespace pellora
