// Audio: recipes, the synthesiser, the shipped clips (checked by level and length, since tests
// have no ears) and the two devices, the SDL_mixer one running on SDL's dummy driver.
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace pellora;

namespace {

// Follows sound from recipe text to playback. Helpers load or parse a recipe, synthesise it and
// measure the samples, so that tables of cases can hold shipped clips, notes and error messages to
// fixed limits. The tests that go through Audio share its current device, its kept clips and the
// data folder, so they put back what they changed before they end. The device tests own their
// device and run the same cases on a clock moved by hand and on the SDL mixer. As one SDL mixer
// device can be open at a time, a test must let go of its own before another is made.
std::filesystem::path audioDir() {
    return std::filesystem::path(PELLORA_DEFAULT_DATA_DIR) / "audio";
}

// Reads and synthesises afresh on every call, past Audio's kept clips and its device, so the
// result has real samples to compare with. A recipe that fails to load marks the test as failed
// and gives an empty clip; callers that use the first or last sample assert that there are some.
AudioClip clipOf(const std::string& name) {
    RecipeResult read = loadSoundRecipe((audioDir() / (name + ".json")).string());
    EXPECT_TRUE(read.recipe) << read.error;
    return read.recipe ? synthesise(*read.recipe) : AudioClip{};
}

// Like clipOf but from text in the test; the file name serves as a label in error messages.
AudioClip clipFromText(const std::string& json) {
    RecipeResult read = parseSoundRecipe(json, "test.json");
    EXPECT_TRUE(read.recipe) << read.error;
    return read.recipe ? synthesise(*read.recipe) : AudioClip{};
}

// The highest absolute sample, so a negative swing counts as much as a positive one. An empty clip
// gives 0.
float peakOf(const AudioClip& c) {
    float p = 0;
    for (float s : c.samples)
        p = std::max(p, std::abs(s));
    return p;
}

// Sign changes per second: a rough measure of how bright (high) a sound is.
double crossingsPerSecond(const AudioClip& c) {
    // Zero counts as positive, so a stretch of silence adds no crossings. A pure tone crosses
    // twice per period: 440 Hz gives about 880 per second.
    int n = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i)
        if ((c.samples[i] >= 0) != (c.samples[i - 1] >= 0)) ++n;
    return n / c.length();
}

// The largest jump between neighbouring samples inside the clip.
float largestStep(const AudioClip& c) {
    // The jump from the last sample back to the first is left out, so that callers can compare a
    // loop's seam with this value.
    float m = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i)
        m = std::max(m, std::abs(c.samples[i] - c.samples[i - 1]));
    return m;
}

// The order of the fields matters: readWavHeader fills them by position.
struct WavHeader {
    std::uint32_t rate = 0;
    std::uint32_t dataBytes = 0;
    std::uint16_t bits = 0, channels = 0;
};

// Expects the plain 44-byte layout, with the data chunk right after the format: channels at 22,
// rate at 24, bits at 34 and data size at 40. The values are returned in the order of the struct,
// not of the file.
WavHeader readWavHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Starts as zeros, so a missing or short file gives zero fields that fail the comparisons and
    // not stray memory.
    unsigned char h[44] = {};
    in.read(reinterpret_cast<char*>(h), 44);
    // WAV numbers are stored low byte first: the hex bytes 44 AC make AC44, which is 44100.
    const auto u16 = [&](int at) { return static_cast<std::uint16_t>(h[at] | h[at + 1] << 8); };
    const auto u32 = [&](int at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    return {u32(24), u32(40), u16(34), u16(22)};
}

// ---- The shipped clips ------------------------------------------------------------------------------

// What each effect must sound like: frequent ones soft and short, the coin bright, deaths heavy.
struct EffectCase {
    // The recipe's file name without its extension. It also becomes the test's name, so it has to
    // keep to letters, digits and underscores.
    const char* name;
    double minSeconds, maxSeconds;
    // Absolute sample values, where 1 is full scale; both bounds are allowed values.
    float minPeak, maxPeak;
    double minCrossings, maxCrossings; // per second
};

class ShippedEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(ShippedEffect, HasItsCharacterAndStartsAndEndsInSilence) {
    const EffectCase& c = GetParam();
    const AudioClip clip = clipOf(c.name);
    // Stops here on an empty clip, since front and back below need at least one sample.
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_EQ(clip.sampleRate, AudioClip::defaultSampleRate);
    EXPECT_GE(clip.length(), c.minSeconds);
    EXPECT_LE(clip.length(), c.maxSeconds);
    EXPECT_GE(peakOf(clip), c.minPeak);
    EXPECT_LE(peakOf(clip), c.maxPeak);
    EXPECT_GE(crossingsPerSecond(clip), c.minCrossings);
    EXPECT_LE(crossingsPerSecond(clip), c.maxCrossings);
    // No click at either end.
    EXPECT_LT(std::abs(clip.samples.front()), 0.01f);
    EXPECT_LT(std::abs(clip.samples.back()), 0.01f);
}

// A limit of 1e9 crossings leaves the upper side open, and 0 the lower one. The first four effects
// must peak between 0.1 and 0.3, while the three deaths reach at least 0.5 and have a ceiling on
// crossings, which keeps them low in pitch.
INSTANTIATE_TEST_SUITE_P(Audio, ShippedEffect,
                         ::testing::Values(EffectCase{"click", 0.01, 0.06, 0.1f, 0.3f, 1000, 1e9},
                                           EffectCase{"shot", 0.03, 0.15, 0.1f, 0.3f, 500, 1e9},
                                           EffectCase{"dmg", 0.03, 0.15, 0.1f, 0.3f, 0, 1e9},
                                           EffectCase{"exp", 0.03, 0.15, 0.1f, 0.3f, 1000, 1e9},
                                           EffectCase{"coin", 0.2, 0.6, 0.35f, 0.6f, 2000, 1e9},
                                           EffectCase{"die", 0.6, 2.0, 0.6f, 1.0f, 0, 800},
                                           EffectCase{"endie", 0.2, 0.8, 0.5f, 1.0f, 0, 800},
                                           EffectCase{"bossdie", 1.0, 3.0, 0.7f, 1.0f, 0, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MusicCase {
    const char* name;
    double seconds; // the loop's beats at its tempo
};

class ShippedMusic : public ::testing::TestWithParam<MusicCase> {};

TEST_P(ShippedMusic, IsExactlyItsLoopUnderAMinuteAndSeamless) {
    const AudioClip clip = clipOf(GetParam().name);
    ASSERT_FALSE(clip.samples.empty());
    // Rounded and not cut off, because the product of seconds and rate can fall a hair below a
    // whole number. One sample too many or too few would shift the beat a little on every pass.
    EXPECT_EQ(clip.samples.size(),
              static_cast<std::size_t>(std::llround(GetParam().seconds * clip.sampleRate)));
    EXPECT_LT(clip.length(), 60.0);
    EXPECT_GT(peakOf(clip), 0.3f);
    EXPECT_LE(peakOf(clip), 0.6f);
    // Played round, the step from the last sample to the first is no rougher than the music itself.
    EXPECT_LE(std::abs(clip.samples.back() - clip.samples.front()), largestStep(clip));
}

// Beats times 60 over the tempo: 32 beats last about 22.86 s at 84 per minute and about 13.71 s at
// 140.
INSTANTIATE_TEST_SUITE_P(Audio, ShippedMusic,
                         ::testing::Values(MusicCase{"Lobby", 32 * 60.0 / 84},
                                           MusicCase{"Battle", 32 * 60.0 / 140}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Audio, ClipsWrittenAsWavKeepTheirLengthAndRate) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("pellora-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"click", "coin", "bossdie", "Lobby"}) {
        const AudioClip clip = clipOf(name);
        const auto path = dir / (std::string(name) + ".wav");
        ASSERT_TRUE(writeWav(clip, path.string()));
        const WavHeader h = readWavHeader(path);
        EXPECT_EQ(h.rate, static_cast<std::uint32_t>(clip.sampleRate)) << name;
        EXPECT_EQ(h.channels, 1) << name;
        EXPECT_EQ(h.bits, 16) << name;
        // One channel of 16 bits takes two bytes per sample.
        EXPECT_EQ(h.dataBytes, clip.samples.size() * 2) << name;
        // The file is the 44-byte header and the samples with nothing after them, which is also
        // what readWavHeader relies on.
        EXPECT_EQ(std::filesystem::file_size(path), 44 + clip.samples.size() * 2) << name;
    }
    std::filesystem::remove_all(dir);
}

// ---- Recipes and synthesis --------------------------------------------------------------------------

TEST(Audio, ANoteHeldAcrossTheLoopEndWrapsToTheStart) {
    // One beat at 60 per minute; the note in the second half rings 0.4 s past the end.
    const AudioClip clip = clipFromText(R"({"type": "music", "tempo": 60, "beats": 1, "tracks": [
        {"wave": "sine", "step": 0.5, "attack": 0.01, "release": 0.4, "notes": ". A4"}]})");
    // One beat at 60 per minute is one second, so the clip has as many samples as its rate: the
    // release must not lengthen it.
    ASSERT_EQ(clip.samples.size(), static_cast<std::size_t>(clip.sampleRate));
    float tail = 0;
    // The first half of the pattern is a rest, so sound in the first quarter can only be the
    // wrapped release. It runs to 1.4 s, which is 0 to 0.4 s of the next pass, and covers this
    // quarter fully.
    for (std::size_t i = 0; i < clip.samples.size() / 4; ++i)
        tail = std::max(tail, std::abs(clip.samples[i]));
    EXPECT_GT(tail, 0.1f) << "the release should sound at the start of the loop";
    EXPECT_LE(std::abs(clip.samples.back() - clip.samples.front()), largestStep(clip));
}

struct PitchCase {
    const char* note;
    double hertz;
};

class NotePitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(NotePitch, SoundsAtItsFrequency) {
    // A single note of two beats at 60 per minute fills the whole 2 s loop, and with no release
    // nothing wraps round to disturb the count. For A4 about 880 crossings per second halve to
    // 440. The 1% allowed is far less than the 6% or so between neighbouring semitones, so a wrong
    // note fails.
    const AudioClip clip = clipFromText(std::string(R"({"type": "music", "tempo": 60, "beats": 2, "tracks": [
        {"wave": "sine", "step": 2, "attack": 0.01, "release": 0, "notes": ")") +
                                        GetParam().note + "\"}]}");
    // A sine crosses zero twice per period.
    EXPECT_NEAR(crossingsPerSecond(clip) / 2, GetParam().hertz, GetParam().hertz * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Audio, NotePitch,
                         ::testing::Values(PitchCase{"A4", 440.0}, PitchCase{"C5", 523.25},
                                           PitchCase{"F#3", 185.0}, PitchCase{"Bb2", 116.54}),
                         [](const auto& info) {
                             // GoogleTest names take letters, digits and underscores, so "F#3"
                             // becomes "Fs3".
                             std::string n = info.param.note;
                             std::ranges::replace(n, '#', 's');
                             return n;
                         });

TEST(Audio, ASweepEndsAtItsTargetPitch) {
    const AudioClip clip = clipFromText(R"({"type": "effect", "layers": [
        {"wave": "sine", "pitch": 2000, "to": 500, "sweepTime": 0.1, "attack": 0.001, "hold": 1, "release": 0}]})");
    AudioClip tail = clip;
    // Drops the first half second, five times the sweep's 0.1 s, so that the crossings are counted
    // on the steady pitch alone. Left in, the higher start would raise the average above 500.
    tail.samples.erase(tail.samples.begin(), tail.samples.begin() + clip.sampleRate / 2);
    EXPECT_NEAR(crossingsPerSecond(tail) / 2, 500.0, 10.0);
}

TEST(Audio, TheSameRecipeGivesTheSameSamples) {
    // Two separate runs are compared sample by sample with no tolerance, so a random source that
    // is not started the same way each time would fail here.
    EXPECT_EQ(clipOf("bossdie").samples, clipOf("bossdie").samples);
}

struct BadRecipe {
    // Becomes the test's name, so it has to be a plain word.
    const char* what;
    const char* json;
    // A part of the expected message; the file name in front of it is checked apart.
    const char* error;
};

class RecipeError : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(RecipeError, NamesTheFileAndTheFault) {
    const RecipeResult read = parseSoundRecipe(GetParam().json, "data/audio/bad.json");
    EXPECT_FALSE(read.recipe);
    // Searching backwards from position 0 can match at the very start alone, so this tests the
    // prefix.
    EXPECT_EQ(read.error.rfind("data/audio/bad.json: ", 0), 0u) << read.error;
    EXPECT_NE(read.error.find(GetParam().error), std::string::npos) << read.error;
}

// Messages give the path to the faulty member, with array places counted from 0 but steps of a
// note pattern from 1: in "C4 H4" the bad note is step 2 of tracks[0]. A misspelt "pich" is told
// as an unknown member and not as a missing pitch. Three one-beat steps leave one beat over in a
// loop of 4, and 64 beats at 60 per minute last 64 s, past the minute allowed.
INSTANTIATE_TEST_SUITE_P(
    Audio, RecipeError,
    ::testing::Values(
        BadRecipe{"NotJson", R"({"type": "effect",)", "not valid JSON"},
        BadRecipe{"NotAnObject", "[1, 2]", "expected a JSON object"},
        BadRecipe{"UnknownType", R"({"type": "song"})", R"(type: unknown type "song")"},
        BadRecipe{"NoLayers", R"({"type": "effect"})", "layers: missing"},
        BadRecipe{"UnknownWave", R"({"type": "effect", "layers": [{"wave": "sin", "pitch": 440}]})",
                  R"(layers[0].wave: unknown wave "sin" (expected sine, square, triangle, saw, noise))"},
        BadRecipe{"MisspeltMember", R"({"type": "effect", "layers": [{"wave": "sine", "pich": 440}]})",
                  "layers[0].pich: unknown member"},
        BadRecipe{"NoPitch", R"({"type": "effect", "layers": [{"wave": "sine", "decay": 0.1}]})",
                  "layers[0].pitch: missing"},
        BadRecipe{"PeakTooHigh",
                  R"({"type": "effect", "peak": 2, "layers": [{"wave": "noise", "decay": 0.1}]})",
                  "peak: 2 is outside 0.01 to 1"},
        BadRecipe{"NumberBeyondADouble",
                  R"({"type": "effect", "peak": 1e309, "layers": [{"wave": "noise", "decay": 0.1}]})",
                  "a number is out of range"},
        BadRecipe{"TextForNumber",
                  R"({"type": "effect", "layers": [{"wave": "sine", "pitch": 440, "decay": "long"}]})",
                  "layers[0].decay: expected a number"},
        BadRecipe{"Silent", R"({"type": "effect", "layers": [{"wave": "sine", "pitch": 440, "attack": 0,
                  "decay": 0, "release": 0}]})",
                  "every layer is silent"},
        BadRecipe{"UnknownNote", R"({"type": "music", "tempo": 90, "beats": 2, "tracks": [
                  {"wave": "sine", "step": 1, "notes": "C4 H4"}]})",
                  R"(tracks[0].notes: step 2: "H4" is not a note)"},
        BadRecipe{"OwnPitchMissing", R"({"type": "music", "tempo": 90, "beats": 2, "tracks": [
                  {"wave": "sine", "step": 1, "notes": "x x"}]})",
                  R"("x" needs the track's "pitch")"},
        BadRecipe{"PatternDoesNotDivide", R"({"type": "music", "tempo": 90, "beats": 4, "tracks": [
                  {"wave": "sine", "step": 1, "notes": "C4 D4 E4"}]})",
                  "3 steps of 1 beats (3 beats) do not divide the loop of 4 beats"},
        BadRecipe{"LoopOverAMinute", R"({"type": "music", "tempo": 60, "beats": 64, "tracks": [
                  {"wave": "sine", "step": 1, "notes": "C4"}]})",
                  "beats: 64 beats at 60 per minute last 64.0 s"},
        BadRecipe{"NoTempo", R"({"type": "music", "beats": 4, "tracks": []})", "tempo: missing"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Audio, AMissingRecipeFileIsAnErrorNamingIt) {
    const RecipeResult read = loadSoundRecipe("/nowhere/lost.json");
    EXPECT_FALSE(read.recipe);
    // The whole text is compared: the path as it was given, then the reason.
    EXPECT_EQ(read.error, "/nowhere/lost.json: cannot be read");
}

TEST(Audio, ABadRecipeInTheDataFolderIsLoggedAndGivesNoClip) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("pellora-recipes-" + std::to_string(::getpid()));
    // Recipes are looked up in the "audio" folder below the data folder, so the temporary one
    // needs the same shape.
    std::filesystem::create_directories(dir / "audio");
    std::ofstream(dir / "audio" / "broken.json") << R"({"type": "effect", "layers": [{"wave": "bell"}]})";
    // The data folder is shared by the whole process. It is put back before the first ASSERT,
    // because a failed ASSERT leaves the test at once and later tests would read from a deleted
    // folder.
    const std::string saved = Resources::dataDir();
    Resources::setDataDir(dir.string());
    LogCapture log;
    EXPECT_EQ(Audio::clip("broken"), nullptr);
    Resources::setDataDir(saved);
    // Forgets what was looked up under the temporary folder, so that later tests start afresh.
    Audio::clearClips();
    std::filesystem::remove_all(dir);
    const std::string expected = "sound broken not made: " + (dir / "audio" / "broken.json").string() +
                                 ": layers[0].wave: unknown wave \"bell\"";
    ASSERT_EQ(log.lines().size(), 1u);
    // Just the beginning is compared, as the message goes on with the list of known waves.
    EXPECT_EQ(log.lines()[0].rfind(expected, 0), 0u) << log.lines()[0];
}

TEST(Audio, ABadRecipeLeftToAThreadIsToldBeforePrepareReturns) {
    // A caller that goes on without waiting must still learn of a damaged recipe at once.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // never make noise from a test run
    std::unique_ptr<AudioDevice> heard = makeSdlAudioDevice();
    ASSERT_TRUE(heard) << "SDL_mixer did not open on the dummy driver";
    // Set before prepare, since clips for the silent device are timed and not synthesised.
    Audio::setDevice(std::move(heard));
    const auto dir =
        std::filesystem::temp_directory_path() / ("pellora-recipes-heard-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "audio");
    std::ofstream(dir / "audio" / "broken.json") << R"({"type": "effect", "layers": [{"wave": "bell"}]})";
    // A good recipe beside the broken one shows that the fault of one does not stop the other.
    std::filesystem::copy_file(std::filesystem::path(Resources::dataDir()) / "audio" / "click.json",
                               dir / "audio" / "click.json");
    const std::string saved = Resources::dataDir();
    Resources::setDataDir(dir.string());
    LogCapture log;
    Audio::prepare({"click", "broken"});
    // Copied straight after prepare, before anything below waits for a clip, so a message that
    // came later would be missing from it.
    const std::vector<std::string> told = log.lines();
    EXPECT_TRUE(Audio::pending("click"));
    EXPECT_FALSE(Audio::pending("broken"));
    // Asking for the clip waits until it is made. This has to come before the data folder is put
    // back and the temporary one removed.
    EXPECT_FALSE(Audio::clip("click")->samples.empty());
    Resources::setDataDir(saved);
    Audio::setDevice(nullptr);
    Audio::clearClips();
    std::filesystem::remove_all(dir);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("sound broken not made: "), std::string::npos) << told[0];
}

TEST(Audio, ClipsAreMadeOnceAndShared) {
    const ClipPtr first = Audio::clip("click");
    ASSERT_TRUE(first);
    // Compares pointers: the second call must hand out the same clip and not an equal copy.
    EXPECT_EQ(Audio::clip("click"), first);
    Audio::clearClips();
}

TEST(Audio, ClipsForADeviceNobodyHearsAreTimedNotSynthesised) {
    // The silent device: a clip keeps the length synthesis would give it and no samples, and it
    // is timed on the device like a real one.
    Audio::setDevice(makeSilentAudioDevice());
    // Made while the silent device is set, which is what decides that it is timed.
    const ClipPtr timed = Audio::clip("bossdie");
    ASSERT_TRUE(timed);
    const AudioClip made = clipOf("bossdie");
    EXPECT_TRUE(timed->samples.empty());
    // The clip reports its frame count without holding samples, so code that needs a length must
    // ask frames or length and not the size of the sample list.
    EXPECT_EQ(timed->frames(), made.samples.size());
    EXPECT_DOUBLE_EQ(timed->length(), made.length());
    // A clip without samples must still count as sounding on the device.
    Audio::device().playEffect(timed, 1.0f);
    EXPECT_EQ(Audio::device().effects().size(), 1u);

    // A heard device forgets the timed clips: its clips are synthesised.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // never make noise from a test run
    std::unique_ptr<AudioDevice> heard = makeSdlAudioDevice();
    ASSERT_TRUE(heard) << "SDL_mixer did not open on the dummy driver";
    Audio::setDevice(std::move(heard));
    const ClipPtr synthesised = Audio::clip("bossdie");
    ASSERT_TRUE(synthesised);
    // The old clip is still held here, so its address cannot have been used again and different
    // pointers do mean a new clip.
    EXPECT_NE(synthesised, timed);
    EXPECT_EQ(synthesised->samples, made.samples);
    Audio::setDevice(nullptr);
    // With the device taken away, clips are timed again: the synthesised one is dropped in its
    // turn.
    EXPECT_TRUE(Audio::clip("bossdie")->samples.empty());
    Audio::clearClips();
}

TEST(Audio, PreparedClipsAreMadeBehindTheCallerAndWaitedForWhenAsked) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // never make noise from a test run
    std::unique_ptr<AudioDevice> heard = makeSdlAudioDevice();
    ASSERT_TRUE(heard) << "SDL_mixer did not open on the dummy driver";
    Audio::setDevice(std::move(heard));
    Audio::prepare({"Lobby"});
    // prepare comes back with the clip still pending. Asking for it on the next line waits for the
    // work and ends that state.
    EXPECT_TRUE(Audio::pending("Lobby"));
    const ClipPtr made = Audio::clip("Lobby");
    ASSERT_TRUE(made);
    EXPECT_FALSE(Audio::pending("Lobby"));
    // The clip made behind the caller must equal one synthesised directly, sample for sample.
    EXPECT_EQ(made->samples, clipOf("Lobby").samples);
    // The prepared clip is kept, so a second request gives the same object and no second
    // synthesis.
    EXPECT_EQ(Audio::clip("Lobby"), made);
    Audio::setDevice(nullptr);
    Audio::clearClips();
}

// ---- Devices ----------------------------------------------------------------------------------------

enum class DeviceKind { silent, sdl };

// Runs each device test on both devices. The silent one keeps a clock the test moves; the SDL one
// runs in real time, so waits really sleep.
class Device : public ::testing::TestWithParam<DeviceKind> {
protected:
    void SetUp() override {
        if (GetParam() == DeviceKind::silent) {
            // The device reads the fixture's clock through this function, so adding to it in wait
            // is what moves the device's time.
            device = makeSilentAudioDevice([this] { return now; });
            return;
        }
        ::setenv("SDL_AUDIODRIVER", "dummy", 0); // never make noise from a test run
        device = makeSdlAudioDevice();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the
        // device without checking it.
        ASSERT_TRUE(device) << "SDL_mixer did not open on the dummy driver";
    }

    void wait(double seconds) {
        if (GetParam() == DeviceKind::silent)
            now += seconds;
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // Makes a quiet sine of the given length at the default rate. Every call gives a new clip, so
    // the tests can tell sounds apart by pointer even when their samples are alike.
    static ClipPtr tone(const std::string& name, double seconds) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->samples.resize(static_cast<std::size_t>(seconds * clip->sampleRate));
        for (std::size_t i = 0; i < clip->samples.size(); ++i)
            clip->samples[i] = 0.2f * std::sin(static_cast<float>(i) * 0.06f);
        return clip;
    }

    // Declared before the device, so it is destroyed after it: the silent device's clock function
    // refers to this field.
    double now = 0;
    std::unique_ptr<AudioDevice> device;
};

constexpr float kVolumeStep = 1.0f / 128; // the mixer's volume resolution

TEST_P(Device, EffectsOverlap) {
    const ClipPtr a = tone("a", 2), b = tone("b", 2);
    device->playEffect(a, 1.0f);
    // Gives the two effects different start times, so that their order in the list, oldest first,
    // is settled.
    wait(0.01);
    device->playEffect(b, 1.0f);
    const auto sounding = device->effects();
    ASSERT_EQ(sounding.size(), 2u);
    EXPECT_EQ(sounding[0].clip, a);
    EXPECT_EQ(sounding[1].clip, b);
}

TEST_P(Device, AnEffectEndsAfterItsLength) {
    device->playEffect(tone("blip", 0.05), 1.0f);
    EXPECT_EQ(device->effects().size(), 1u);
    // Eight times the clip's 0.05 s, which leaves slack for the SDL device running in real time.
    wait(0.4);
    EXPECT_TRUE(device->effects().empty());
}

TEST_P(Device, BeyondTheChannelsANewEffectReplacesTheOldest) {
    std::vector<ClipPtr> clips;
    // Runs one time more than there are channels, so the last effect finds them all taken.
    for (int i = 0; i <= AudioDevice::effectChannels; ++i) {
        clips.push_back(tone("e" + std::to_string(i), 2));
        device->playEffect(clips.back(), 1.0f);
        // Each effect gets its own start time, so there is one clear oldest. The clips last 2 s so
        // that a free channel does not come from one ending by itself.
        wait(0.002);
    }
    const auto sounding = device->effects();
    ASSERT_EQ(sounding.size(), static_cast<std::size_t>(AudioDevice::effectChannels));
    // The first clip has been replaced, which leaves the second as the oldest.
    EXPECT_EQ(sounding.front().clip, clips[1]);
    EXPECT_EQ(sounding.back().clip, clips.back());
}

TEST_P(Device, EffectVolumesAreFixedPerSound) {
    device->playEffect(tone("loud", 2), 1.0f);
    device->playEffect(tone("quiet", 2), 0.25f);
    const auto sounding = device->effects();
    ASSERT_EQ(sounding.size(), 2u);
    std::vector<float> volumes = {sounding[0].volume, sounding[1].volume};
    // Both effects start without a wait between them, so their order in the list is not relied on.
    std::ranges::sort(volumes);
    EXPECT_NEAR(volumes[0], 0.25f, kVolumeStep);
    EXPECT_NEAR(volumes[1], 1.0f, kVolumeStep);
}

TEST_P(Device, MusicLoopsUntilStoppedAndItsVolumeChangesAtOnce) {
    const ClipPtr music = tone("music", 0.05);
    device->playMusic(music, 0.5f);
    // Six passes of the 0.05 s clip; an effect of that length would have ended long before.
    wait(0.3); // several times round the loop
    PlayingSound playing = device->music();
    EXPECT_EQ(playing.clip, music);
    EXPECT_NEAR(playing.volume, 0.5f, kVolumeStep);
    device->setMusicVolume(0.2f);
    // On a scale of 128 steps 0.2 is 25.6, so the mixer can hold 25 or 26, about 0.195 or 0.203.
    // Both are within one step, where an exact comparison would fail.
    EXPECT_NEAR(device->music().volume, 0.2f, kVolumeStep);
    device->stopMusic();
    // An empty clip pointer is how the device says that no music plays.
    EXPECT_FALSE(device->music().clip);
}

TEST_P(Device, NewMusicReplacesTheTrackFromItsStart) {
    const ClipPtr first = tone("first", 1), second = tone("second", 1);
    device->playMusic(first, 1.0f);
    // Kept now, because the device tells of the current track alone once the second has replaced
    // the first.
    const double firstStart = device->music().startedAt;
    // The silent device's clock moves here and nowhere else in this test; without it both tracks
    // would start at the same time and the strict comparison would fail.
    wait(0.05);
    device->playMusic(second, 1.0f);
    EXPECT_EQ(device->music().clip, second);
    EXPECT_GT(device->music().startedAt, firstStart);
    EXPECT_TRUE(device->effects().empty()) << "music is not an effect";
}

INSTANTIATE_TEST_SUITE_P(Audio, Device, ::testing::Values(DeviceKind::silent, DeviceKind::sdl),
                         [](const auto& info) {
                             return info.param == DeviceKind::silent ? "Silent" : "Sdl";
                         });

TEST(Audio, OnlyOneSdlMixerDeviceOpensAtATime) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto first = makeSdlAudioDevice();
    ASSERT_TRUE(first);
    // While the first device lives, a second request gives a null pointer and leaves the first one
    // open.
    EXPECT_EQ(makeSdlAudioDevice(), nullptr);
    first.reset();
    // Opening works again once the first is gone. This device is a temporary that closes at the
    // end of the statement, so nothing stays open for later tests.
    EXPECT_TRUE(makeSdlAudioDevice());
}

} // namespace
