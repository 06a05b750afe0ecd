// RewardedAdProvider: the advertising service that plays rewarded videos, as the game sees it.
//
// One ad is loaded at a time: `load` prepares it and answers whether it is ready; `show` plays the
// ready ad and reports, in this order, `earned` (only when the viewer watched it to the end) and
// `closed`. Every answer runs on the main loop — a phone adapter whose service answers on its own
// thread hands them over first — since the reward changes the profile and the interface.
//
// The desktop provider is a test ad: a full-screen overlay counting down a few real seconds with a
// close button; closing before the count ends pays nothing. It can be told to fail loading, so the
// game's "no ad ready" path can be played.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pellora {

class RewardedAdProvider {
public:
    virtual ~RewardedAdProvider() = default;
    // Starts loading an ad of `unit`; `loaded(true)` when it can be shown, `loaded(false)` if not.
    virtual void load(const std::string& unit, std::function<void(bool)> loaded) = 0;
    virtual bool isLoaded() const = 0;
    // Plays the loaded ad; false (and nothing runs) when none is loaded. The ad is used up.
    virtual bool show(std::function<void()> earned, std::function<void()> closed) = 0;
};

struct TestAdOptions {
    float seconds = 5.0f;     // the countdown a viewer must sit through to be paid
    bool failLoading = false; // every load answers "not loaded"
};

// The desktop test ad. Its overlay is an object of the active scene kept across scene changes.
class TestAdProvider : public RewardedAdProvider {
public:
    explicit TestAdProvider(TestAdOptions options = {}) : options_(options) {}
    ~TestAdProvider() override;
    void load(const std::string& unit, std::function<void(bool)> loaded) override;
    bool isLoaded() const override { return loaded_; }
    bool show(std::function<void()> earned, std::function<void()> closed) override;

    TestAdOptions& options() { return options_; }
    // Whether the overlay is on screen.
    bool showing() const;
    // The overlay's state, shared with the object that counts it down.
    struct Overlay;

private:
    TestAdOptions options_;
    bool loaded_ = false;
    std::string unit_;
    std::shared_ptr<Overlay> overlay_;
};

} // namespace pellora
