// HeadlessBotPlay: `pellora --headless --bot N`, whole runs played the way a player plays them.
//
// The game starts from its base scene as always; the session then works the screens with touches
// fed to the engine's input, as a thumb would: the logo's press-to-start control, a new profile's
// nickname popup, the lobby's mailbox (claimed when the server says mail waits) and its start
// button, the run's stick and level-up cards (both decided by runBot), the revival offer (given
// up), the result's lobby button, and back in the lobby the next run. It talks to the configured
// server only through the game itself, so what it banks, records and claims goes the way a
// player's does; at the end it saves once more and reads the account's cloud record back to check
// that the profile arrived.
//
// Pacing: the game steps at the fixed step as fast as the processor allows, its own timers (logo,
// count-ups, the revival offer) in game time. Only while the session waits for the server's answer
// (the start-up, the nickname change, the mailbox, the last save) does it sleep a millisecond a
// frame, since a busy loop would take the processor from the server; those waits are bounded in
// real time by the settings' time-outs, every wait for the game by frames.
//
// Output: one JSON line a run on standard output, then a closing line; the exit code says how the
// session ended (see Outcome).
#pragma once

#include "platform/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace pellora {

class Backend;
class Engine;
class GameObject;
class GameScene;

class HeadlessBotPlay {
public:
    // Exit codes of a session.
    enum Outcome : int {
        played = 0,     // every run played; online, the cloud record holds the profile
        stuck = 1,      // a screen did not lead on (its name is printed)
        notInCloud = 4, // every run played, but a configured server does not hold the profile
    };

    // The headless backend of a session. It draws offscreen (at the given size) only the frames a
    // screenshot needs, so the runs do not pay for drawing; without a size it never draws.
    static std::unique_ptr<Backend> makeBackend(int width, int height);

    // `screenshot`, when not empty, is written from the last run's result screen.
    HeadlessBotPlay(Engine& engine, int runs, std::string screenshot);

    // Plays the session; answers its Outcome.
    int play();

private:
    bool reachLobby();
    bool claimMail();
    bool startRun();
    bool playRun(GameScene& run);
    bool leaveResult(GameScene& run, bool last);
    int finish();

    // One frame; `idle` frames sleep a millisecond first.
    void step(bool idle = false);
    // Steps until `done` holds, for at most `frames` frames and `seconds` of real time.
    bool stepUntil(const std::function<bool()>& done, long frames, double seconds, bool idle = false);
    // Steps idle frames until `done` holds, for at most the time `calls` calls to the server may take.
    bool awaitServer(const std::function<bool()>& done, double calls = 1);
    // A finger pressed and lifted on the middle of a UI object (two frames).
    void tap(GameObject& object);
    void tap(Vector2 at);
    // Taps away a message window or notice that stands in front of the screen; true when it did.
    bool acknowledgeMessage();
    bool fail(const std::string& where);
    GameScene* runningScene() const;
    bool inScene(const char* name) const;

    Engine& engine_;
    int runs_;
    std::string screenshot_;
    std::string failure_;
    double serverWait_ = 30;
};

} // namespace pellora
