// The fixed-rate loop: logic steps follow the backend's clock at the fixed step whatever the
// display does (one a pass on a fast machine, several after slow frames, no more than the
// catch-up bound after a stall), each step is one fixed step of game time, and only the last step
// of a pass draws.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pellora {
namespace {

// A drawing headless backend on a clock of its own: every read moves it on by `tick`, every step
// (its event poll) by what the step costs, every drawing by `drawCost`; each present notes the
// step count it showed.
class SteppedClock : public Backend {
public:
    SteppedClock(double tick, std::vector<double> stepCosts, double drawCost)
        : inner_(makeHeadlessBackend(64, 64)), tick_(tick), draw_(drawCost), costs_(std::move(stepCosts)) {}
    bool pollEvents(Input& input) override {
        now_ += costs_[std::min(polls_++, costs_.size() - 1)];
        return inner_->pollEvents(input);
    }
    Renderer* renderer() override { return inner_->renderer(); }
    void present() override {
        now_ += draw_;
        shown.push_back(Time::frameCount());
    }
    double clock() override { return now_ += tick_; }
    bool openURL(const std::string&) override { return false; }
    bool headless() const override { return true; }

    std::vector<std::uint64_t> shown;

private:
    std::unique_ptr<Backend> inner_;
    double now_ = 0, tick_, draw_;
    std::vector<double> costs_;
    std::size_t polls_ = 0;
};

TEST(FixedRate, StepsFollowTheClockAndOnlyThePassesLastStepDraws) {
    constexpr double step = 1.0 / 60;
    const struct {
        const char* name;
        std::vector<double> costs; // real seconds each step takes (the last repeats)
        double drawCost;           // real seconds a drawing takes
        long steps;
        std::uint64_t fewestPerPass, mostPerPass;
    } cases[] = {
        {"a fast machine: one step a pass", {0}, 0, 6, 1, 1},
        {"slow drawing: several steps a pass", {0.2 * step}, 2 * step, 30, 2, 4},
        {"a stall: eight steps at most, then on from the present", {0, 0, 2.0, 0}, 0, 20, 1, 8},
    };
    for (const auto& c : cases) {
        auto backend = std::make_unique<SteppedClock>(step / 4, c.costs, c.drawCost);
        SteppedClock& shownBy = *backend;
        Engine engine(std::move(backend), EngineOptions{step, 1});
        engine.runAtFixedRate(c.steps, 8);
        EXPECT_EQ(Time::frameCount(), static_cast<std::uint64_t>(c.steps)) << c.name;
        EXPECT_NEAR(Time::timeAsDouble(), static_cast<double>(c.steps) * step, 1e-9) << c.name;
        ASSERT_FALSE(shownBy.shown.empty()) << c.name;
        EXPECT_EQ(shownBy.shown.back(), static_cast<std::uint64_t>(c.steps)) << c.name;
        // The first pass comes before any time has passed: one step.
        EXPECT_EQ(shownBy.shown[0], 1u) << c.name;
        std::uint64_t fewest = 1000, most = 1;
        for (std::size_t i = 1; i < shownBy.shown.size(); ++i) {
            const std::uint64_t pass = shownBy.shown[i] - shownBy.shown[i - 1];
            // The last pass may be cut short by the step count asked for.
            if (i + 1 < shownBy.shown.size() || shownBy.shown.size() == 2) fewest = std::min(fewest, pass);
            most = std::max(most, pass);
        }
        EXPECT_GE(fewest, c.fewestPerPass) << c.name;
        EXPECT_LE(most, c.mostPerPass) << c.name;
        if (c.mostPerPass == 8) {
            EXPECT_EQ(most, 8u) << c.name;
        }
    }
}

} // namespace
} // namespace pellora
