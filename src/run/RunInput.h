// RunInput: what the player does to a run, one 16-bit word per fixed step.
//
// A run is a function of its seed, its profile, the data tables and this input, so everything a
// player does that changes the run passes through here and nowhere else: the stick, read once a
// step and quantised to the word a replay stores (the run moves by the quantised vector, in play as
// in a replay), and the decisions, which panels and keys ask for with request() and which are
// taken at the step's sampling point, one a step (a step that takes one keeps the stick it held).
// The time scale is input too: a rewarded advertisement stops the game's time while it plays, and
// what the run does meanwhile depends on exactly which steps it covered.
//
// The sampling point is step(), called once a step by the run's sampling routine (GameScene), so after
// the UI has routed the step's touches and every Update has run (the stick has read this step's
// thumb and keys, the panels their keys) and before the snowman moves by it. Live, the word is made from the
// stick and the requests, applied, and kept (words()). Fed (a replay, the simulator's bot), each step's word
// comes from the feed instead and requests are ignored, so a tap on a replayed run changes nothing.
//
// Words: 0x0LAA a stick of length L/15 at angle AA/256 of a turn (0 is no stick);
//        0x10II the level-up offer II; 0x2SDD decision DD, after which the time scale is S
//        (0 unchanged, 1 stopped, 2 running).
#pragma once

#include "platform/Math.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace pellora {

class GameScene;

enum class RunDecision : std::uint8_t {
    none,       // only the time scale changed
    pause,      // the pause button or Escape
    resume,     // the pause menu's resume (its countdown follows)
    leave,      // the pause menu's exit: the run ends now
    adRevival,  // the revival offer's advertisement button
    gemRevival, // the revival paid with gems
    giveUp,     // the revival refused
    adReward,   // the advertisement was watched to its end
};

namespace ReplayInput {

// The word of a stick direction (length 0..1; longer ones count as 1).
std::uint16_t stick(Vector2 direction);
// The word of taking level-up offer `index` (0..255).
std::uint16_t pick(std::size_t index);
// The word of `decision`, after which the time scale is `scaleAfter` (nullopt: unchanged).
std::uint16_t decision(RunDecision decision, std::optional<float> scaleAfter = std::nullopt);
// The direction a stick word stands for; zero for any other word.
Vector2 direction(std::uint16_t word);
bool isStick(std::uint16_t word);
bool isPick(std::uint16_t word);
std::size_t pickIndex(std::uint16_t word);
bool isDecision(std::uint16_t word);
RunDecision decisionOf(std::uint16_t word);
std::optional<float> scaleAfter(std::uint16_t word);

} // namespace ReplayInput

class RunInput {
public:
    // The word of each step, for a fed run; nullopt when there is none (the run holds still).
    using Feed = std::function<std::optional<std::uint16_t>(GameScene&)>;

    // A decision of the player's, taken at the next sampling point (ignored while fed).
    void request(std::uint16_t word);
    // Feeds every later step from `feed` instead of the stick and the requests.
    void feed(Feed source);
    bool fed() const { return static_cast<bool>(feed_); }

    // The sampling point of one step: takes the step's word, plays it into `gs` and keeps it.
    void step(GameScene& gs);
    // The quantised stick the run moves by.
    Vector2 stick() const { return held_; }
    // The words of the steps sampled so far.
    const std::vector<std::uint16_t>& words() const { return words_; }

private:
    // The live step's word: a change of the time scale first, then a request, else the stick.
    std::uint16_t sample(GameScene& gs);
    void apply(GameScene& gs, std::uint16_t word);

    Feed feed_;
    std::deque<std::uint16_t> requests_;
    std::vector<std::uint16_t> words_;
    Vector2 held_{};
    float scale_ = 1;
};

} // namespace pellora
