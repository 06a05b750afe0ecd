// The sound manager and the touch click: tracks kept while playing, volumes from and to the stored
// options, overlapping effects, and a click for each new primary touch. The silent device runs on
// a clock the test holds still, so every sound started stays visible; one case repeats the music
// rule on the SDL_mixer device (dummy driver).
#include "foundation/BaseManager.h"
#include "foundation/SoundManager.h"
#include "foundation/touchManager.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/Audio.h"
#include "platform/audio/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pellora;

namespace {

struct SoundFixture : ::testing::Test {
    double now = 0;
    std::unique_ptr<Engine> engine;
    SoundManager* sound = nullptr;

    void SetUp() override {
        // The device asks this lambda for the time, so playback moves only when a test changes
        // now. The lambda captures the fixture, which is why TearDown takes the device out again.
        Audio::setDevice(makeSilentAudioDevice([this] { return now; }));
        BaseManager::option = Option{};
        BaseManager::option.BgmVol = 0.4f;
        BaseManager::option.SfxVol = 0.7f;
        engine = std::make_unique<Engine>(makeHeadlessBackend(), EngineOptions{1.0 / 60});
        // The callback fills in sound while the scene loads, so the pointer is usable only after
        // LoadScene and the first step below.
        engine->scenes().registerScene(0, "BaseScene", [this](Scene&) {
            GameObject* app = GameObject::Create("BaseManager");
            sound = app->AddComponent<SoundManager>();
            app->AddComponent<touchManager>();
        });
        engine->scenes().LoadScene(0);
        engine->step();
        // startSound copies the volumes out of BaseManager::option, so the options have to be
        // written before this call.
        sound->startSound();
        sound->gameObject().GetComponent<touchManager>()->Init();
    }
    void TearDown() override {
        // The engine goes first, while the device is still installed, because its music player
        // stops the music as it is destroyed.
        engine.reset();
        Audio::setDevice(nullptr);
        BaseManager::option = Option{};
    }

    AudioDevice& device() { return Audio::device(); }
    // Clips are looked up by the enumeration's integer value, so the order of BGM and of SFX must
    // match the order of the clip lists.
    ClipPtr bgm(BGM b) const { return sound->BGMClip[static_cast<std::size_t>(toInt(b))]; }
    ClipPtr sfx(SFX s) const { return sound->SFXClip[static_cast<std::size_t>(toInt(s))]; }
    // Counts how many copies of one effect are playing now, telling them apart by clip, since the
    // same effect may be listed several times.
    int sounding(SFX s) {
        int n = 0;
        for (const PlayingSound& p : device().effects())
            if (p.clip == sfx(s)) ++n;
        return n;
    }
};

TEST_F(SoundFixture, StartSoundTakesTheStoredVolumesAndMakesEveryClip) {
    EXPECT_EQ(SoundManager::instance(), sound);
    EXPECT_FLOAT_EQ(sound->masterVolumeBGM, 0.4f);
    EXPECT_FLOAT_EQ(sound->masterVolumeSFX, 0.7f);
    EXPECT_EQ(sound->bgmPlayer, sound->gameObject().GetComponent<MusicPlayer>());
    // Walking the whole enumeration means that a member added without a clip fails here.
    for (BGM b : EnumHelper::getEnumType<BGM>()) {
        ASSERT_TRUE(bgm(b));
        EXPECT_EQ(bgm(b)->name, EnumHelper::EnumToString(b));
    }
    for (SFX s : EnumHelper::getEnumType<SFX>()) {
        ASSERT_TRUE(sfx(s));
        EXPECT_EQ(sfx(s)->name, EnumHelper::EnumToString(s));
    }
}

TEST_F(SoundFixture, PlayBgmKeepsAPlayingTrack) {
    sound->PlayBGM(BGM::Lobby);
    const PlayingSound lobby = device().music();
    ASSERT_EQ(lobby.clip, bgm(BGM::Lobby));
    EXPECT_NEAR(lobby.volume, 0.4f, 1e-6);
    // The clock moves on before the next requests, so that a restarted track would show a start
    // time other than the lobby's.
    now = 5;
    // Asks for a different track and then for the same one: neither may replace or restart what is
    // playing. Only StopBGM makes room for another track.
    for (BGM asked : {BGM::Battle, BGM::Lobby}) {
        sound->PlayBGM(asked);
        EXPECT_EQ(device().music().clip, bgm(BGM::Lobby));
        EXPECT_EQ(device().music().startedAt, lobby.startedAt) << "the lobby music restarted";
    }
    sound->StopBGM();
    EXPECT_FALSE(device().music().clip);
    sound->PlayBGM(BGM::Battle);
    EXPECT_EQ(device().music().clip, bgm(BGM::Battle));
}

TEST_F(SoundFixture, MusicVolumeAppliesAtOnceAndIsStoredInTheOptions) {
    sound->PlayBGM(BGM::Lobby);
    // One call has to reach three places: the manager's own volume, the stored option and the
    // track already playing.
    sound->SetVolumeBGM(0.25f);
    EXPECT_FLOAT_EQ(sound->masterVolumeBGM, 0.25f);
    EXPECT_FLOAT_EQ(BaseManager::option.BgmVol, 0.25f);
    EXPECT_FLOAT_EQ(device().music().volume, 0.25f);
    // The next track starts at the new volume too.
    sound->StopBGM();
    sound->PlayBGM(BGM::Battle);
    EXPECT_FLOAT_EQ(device().music().volume, 0.25f);
}

TEST_F(SoundFixture, EffectsVolumeChangesOnlyLaterEffects) {
    sound->PlaySFX(SFX::bossdie);
    sound->SetVolumeSFX(0.2f);
    EXPECT_FLOAT_EQ(BaseManager::option.SfxVol, 0.2f);
    sound->PlaySFX(SFX::coin);
    // The clock has not moved, so both effects are still listed, in the order they started:
    // bossdie at its old 0.7, then coin at 0.2.
    const auto playing = device().effects();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0].clip, sfx(SFX::bossdie));
    EXPECT_FLOAT_EQ(playing[0].volume, 0.7f);
    EXPECT_EQ(playing[1].clip, sfx(SFX::coin));
    EXPECT_FLOAT_EQ(playing[1].volume, 0.2f);
}

TEST_F(SoundFixture, EffectsOverlap) {
    sound->PlaySFX(SFX::shot);
    sound->PlaySFX(SFX::shot);
    sound->PlaySFX(SFX::dmg);
    EXPECT_EQ(sounding(SFX::shot), 2);
    EXPECT_EQ(sounding(SFX::dmg), 1);
}

TEST_F(SoundFixture, EffectsFinishOnTheirOwn) {
    sound->PlaySFX(SFX::click);
    EXPECT_EQ(sounding(SFX::click), 1);
    // The extra hundredth of a second carries the clock clearly past the end, so the result
    // doesn't hang on rounding at the exact length.
    now += sfx(SFX::click)->length() + 0.01;
    EXPECT_EQ(sounding(SFX::click), 0);
}

// A frame of touches: which fingers go down, move or lift before the frame runs.
struct TouchEvent {
    enum Kind { down, move, up } kind;
    int finger;
};
// The outer list holds frames and each inner list the events fed before that frame; an empty inner
// list is a frame without input. clicks is the total expected after the last frame.
struct TouchCase {
    const char* name;
    std::vector<std::vector<TouchEvent>> frames;
    int clicks;
};

class TouchClick : public SoundFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchClick, ClicksOnEveryNewPrimaryTouch) {
    for (const auto& frame : GetParam().frames) {
        for (const TouchEvent& e : frame) {
            // Each finger has its own place, finger 0 at x 700 and finger 1 at x 710. A move goes
            // to 40 right of that place, so a second move repeats the same position.
            const Vector2 at{700.0f + 10.0f * static_cast<float>(e.finger), 1500.0f};
            if (e.kind == TouchEvent::down) engine->input().touchDown(e.finger, at);
            if (e.kind == TouchEvent::move) engine->input().touchMove(e.finger, at + Vector2{40, 0});
            if (e.kind == TouchEvent::up) engine->input().touchUp(e.finger, at);
        }
        // One step follows all events of the frame, so a down and an up in the same list reach the
        // touch manager together.
        engine->step();
    }
    EXPECT_EQ(sounding(SFX::click), GetParam().clicks);
}

using E = TouchEvent;
// A finger landing while another is held adds no click, but one landing after the first has lifted
// does, even within the same frame. The names also become the test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Sound, TouchClick,
    ::testing::Values(
        TouchCase{"NoTouch", {{}, {}, {}}, 0}, TouchCase{"OneTap", {{{E::down, 0}}, {}, {{E::up, 0}}, {}}, 1},
        TouchCase{"ThreeTaps",
                  {{{E::down, 0}}, {{E::up, 0}}, {{E::down, 0}}, {{E::up, 0}}, {{E::down, 0}}, {{E::up, 0}}},
                  3},
        TouchCase{"TapDownAndUpInOneFrame", {{{E::down, 0}, {E::up, 0}}, {}}, 1},
        TouchCase{"QuickTapsWhileAFingerIsHeld", {{{E::down, 0}}, {{E::down, 1}, {E::up, 1}}, {}}, 1},
        TouchCase{"FirstLiftsAsTheNextLands", {{{E::down, 0}}, {{E::up, 0}, {E::down, 1}}, {}}, 2},
        TouchCase{"HeldAndDragged", {{{E::down, 0}}, {{E::move, 0}}, {{E::move, 0}}, {}, {{E::up, 0}}}, 1},
        TouchCase{"SecondFingerWhileTheFirstIsHeld", {{{E::down, 0}}, {{E::down, 1}}, {{E::up, 1}}}, 1},
        TouchCase{
            "NextFingerAfterTheFirstLifted", {{{E::down, 0}}, {{E::up, 0}}, {{E::down, 1}}, {{E::up, 1}}}, 2},
        TouchCase{"TwoFingersTogether", {{{E::down, 0}, {E::down, 1}}, {}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundOnSdl, PlayBgmKeepsThePlayingTrackOnTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto sdl = makeSdlAudioDevice();
    ASSERT_TRUE(sdl) << "SDL_mixer did not open on the dummy driver";
    Audio::setDevice(std::move(sdl));
    {
        // The engine lives in its own block so that it is destroyed before the last check on the
        // music.
        Engine engine(makeHeadlessBackend(), EngineOptions{1.0 / 60});
        SoundManager* sound = nullptr;
        engine.scenes().registerScene(0, "BaseScene", [&](Scene&) {
            sound = GameObject::Create("BaseManager")->AddComponent<SoundManager>();
        });
        engine.scenes().LoadScene(0);
        engine.step();
        sound->startSound();
        sound->PlayBGM(BGM::Lobby);
        const PlayingSound lobby = Audio::device().music();
        // Slot 0 is the lobby track.
        ASSERT_EQ(lobby.clip, sound->BGMClip[0]);
        sound->PlayBGM(BGM::Battle);
        EXPECT_EQ(Audio::device().music().clip, sound->BGMClip[0]);
        EXPECT_EQ(Audio::device().music().startedAt, lobby.startedAt);
        sound->PlaySFX(SFX::click);
        sound->PlaySFX(SFX::coin);
        EXPECT_EQ(Audio::device().effects().size(), 2u);
    }
    // The engine took the manager down with it, and its music player stopped the music.
    EXPECT_FALSE(Audio::device().music().clip);
    Audio::setDevice(nullptr);
}

} // namespace
