// SoundRecipe's JSON reader. Each member is checked where it is read; the first problem found is
// the error, with the member's path, so a recipe author sees exactly which value to fix.
#include "platform/audio/SoundRecipe.h"

#include "platform/audio/AudioClip.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace pellora {

using nlohmann::json;

// With attack 0.002, decay 0.06, sustain 0 and a hold of 0.5, the note is silent after 0.062 s,
// whatever its release. With sustain 0.5 and release 0.02 the same note lasts 0.52 s.
double soundingTime(const Instrument& instrument, const Note& note) {
    const Envelope& e = instrument.envelope;
    // A percussive sound that has decayed to nothing before its release is silent from then on.
    if (e.sustain <= 0.0f && note.hold >= e.attack + e.decay) return e.attack + e.decay;
    return note.hold + e.release;
}

namespace {

constexpr double kMaxMusicSeconds = 60.0;

// Must keep the order of the Wave enum, because readInstrument casts a name's index to it:
// "triangle" at index 2 becomes Wave::triangle.
constexpr std::array<std::string_view, 5> kWaveNames = {"sine", "square", "triangle", "saw", "noise"};

// The keys an instrument takes, shared by effect layers and music tracks.
constexpr std::array<std::string_view, 9> kInstrumentKeys = {
    "wave", "gain", "duty", "lowpass", "attack", "decay", "sustain", "release", "sweepTime"};

class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Keeps the first problem and ignores later ones, so callers may go on reading after a failure
    // without hiding its cause. An empty error_ is what failed() takes as success.
    void fail(const std::string& path, const std::string& what) {
        if (error_.empty())
            error_ = path.empty() ? fmt::format("{}: {}", source_, what)
                                  : fmt::format("{}: {}: {}", source_, path, what);
    }

    // Every member of `object` must be one of `allowed` (a misspelt member would otherwise be
    // silently ignored and the sound would quietly differ from what its author wrote).
    template <typename... Lists>
    void onlyKeys(const json& object, const std::string& path, const Lists&... allowed) {
        for (const auto& [key, value] : object.items()) {
            // Folds over the lists: a key is known when at least one of them holds it. This lets
            // layers and tracks combine the shared instrument keys with their own.
            const bool known = ((std::ranges::find(allowed, key) != allowed.end()) || ...);
            if (!known) fail(join(path, key), "unknown member");
        }
    }

    // A number member within [lo, hi]; a missing member keeps `out`.
    template <typename T>
    void number(const json& object, const std::string& path, const char* key, T& out, double lo, double hi) {
        const auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_number()) return fail(join(path, key), "expected a number");
        // Read as a double first, so the range is tested before the value is narrowed to T; an
        // out-of-range value never reaches the cast, and `out` then keeps what it had.
        const double v = it->get<double>();
        // Written as a negated "inside" test so that a NaN, which fails both comparisons, would be
        // refused too.
        if (!(v >= lo && v <= hi))
            return fail(join(path, key), fmt::format("{} is outside {} to {}", v, lo, hi));
        out = static_cast<T>(v);
    }

    void required(const json& object, const std::string& path, const char* key) {
        if (!object.contains(key)) fail(join(path, key), "missing");
    }

    // The returned pointer refers into `object`, so it is valid while the parsed document lives.
    // Null means that the error has already been recorded.
    const json* array(const json& object, const std::string& path, const char* key) {
        const auto it = object.find(key);
        if (it == object.end()) return fail(join(path, key), "missing"), nullptr;
        if (!it->is_array() || it->empty())
            return fail(join(path, key), "expected a non-empty array"), nullptr;
        return &*it;
    }

    std::optional<std::string> text(const json& object, const std::string& path, const char* key) {
        const auto it = object.find(key);
        if (it == object.end()) return fail(join(path, key), "missing"), std::nullopt;
        if (!it->is_string()) return fail(join(path, key), "expected a text"), std::nullopt;
        return it->get<std::string>();
    }

    static std::string join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
    }

private:
    std::string source_;
    std::string error_;
};

// Returns an Instrument even when a member was refused, with defaults in place of what was not
// read. Callers must look at r.failed() before relying on it.
Instrument readInstrument(Reader& r, const json& j, const std::string& path) {
    Instrument in;
    const auto wave = r.text(j, path, "wave");
    if (!wave) return in;
    const auto found = std::ranges::find(kWaveNames, *wave);
    if (found == kWaveNames.end())
        r.fail(Reader::join(path, "wave"),
               fmt::format("unknown wave \"{}\" (expected {})", *wave, fmt::join(kWaveNames, ", ")));
    else
        in.wave = static_cast<Wave>(found - kWaveNames.begin());
    r.number(j, path, "gain", in.gain, 0.0, 4.0);
    r.number(j, path, "duty", in.duty, 0.01, 0.99);
    r.number(j, path, "lowpass", in.lowpass, 0.0, 20000.0);
    r.number(j, path, "attack", in.envelope.attack, 0.0, 10.0);
    r.number(j, path, "decay", in.envelope.decay, 0.0, 10.0);
    r.number(j, path, "sustain", in.envelope.sustain, 0.0, 1.0);
    r.number(j, path, "release", in.envelope.release, 0.0, 10.0);
    r.number(j, path, "sweepTime", in.sweepTime, 0.0, 10.0);
    return in;
}

void readEffect(Reader& r, const json& root, SoundRecipe& recipe) {
    static constexpr std::array<std::string_view, 4> top = {"type", "peak", "seed", "layers"};
    static constexpr std::array<std::string_view, 4> layerKeys = {"pitch", "to", "start", "hold"};
    r.onlyKeys(root, "", top);
    const json* layers = r.array(root, "", "layers");
    if (!layers) return;
    // Stops at the first failed layer, since fail() would ignore problems found in later ones.
    for (std::size_t i = 0; i < layers->size() && !r.failed(); ++i) {
        const json& j = (*layers)[i];
        const std::string path = fmt::format("layers[{}]", i);
        if (!j.is_object()) return r.fail(path, "expected an object");
        r.onlyKeys(j, path, kInstrumentKeys, layerKeys);
        Instrument in = readInstrument(r, j, path);
        Note note;
        // The instrument is appended at the end of this pass, so the present size is the index it
        // will get.
        note.instrument = static_cast<int>(recipe.instruments.size());
        // Noise may leave out its pitch and then draws a new value at the default sample rate.
        // number() does not test this default against its range, as it checks just members that
        // are present.
        if (in.wave == Wave::noise)
            note.pitch = static_cast<float>(AudioClip::defaultSampleRate);
        else
            r.required(j, path, "pitch");
        r.number(j, path, "pitch", note.pitch, 1.0, 20000.0);
        // Without "to" the target equals the pitch, so the ratio below is 1 and there is no sweep.
        // A pitch of 880 with "to" 440 gives 0.5. When a needed pitch is missing the ratio means
        // nothing, but the recorded error discards the recipe.
        float to = note.pitch;
        r.number(j, path, "to", to, 1.0, 20000.0);
        in.sweep = to / note.pitch;
        r.number(j, path, "start", note.start, 0.0, 10.0);
        // The default hold ends exactly where the decay does. With sustain 0 this meets the
        // condition in soundingTime, so no release is added to a percussive layer; an explicit
        // "hold" replaces it.
        note.hold = in.envelope.attack + in.envelope.decay;
        r.number(j, path, "hold", note.hold, 0.0, 10.0);
        recipe.instruments.push_back(in);
        recipe.notes.push_back(note);
    }
    // The clip lasts until the latest end, not for the sum of the layers: one sounding from 0 to
    // 0.06 s and another from 0.05 to 0.15 s give 0.15 s.
    double end = 0;
    for (const Note& n : recipe.notes)
        end = std::max(end,
                       n.start + soundingTime(recipe.instruments[static_cast<std::size_t>(n.instrument)], n));
    if (!r.failed() && end <= 0) r.fail("layers", "every layer is silent (give it an attack, decay or hold)");
    recipe.length = end;
}

// A note name such as C4, F#3 or Bb2 as a frequency; nullopt when it is not one.
std::optional<float> noteFrequency(std::string_view name) {
    // Semitones above C, indexed by letter from A. A and B have the largest values because an
    // octave number changes at C, not at A.
    static constexpr std::array<int, 7> semitone = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // At least two characters are needed here, because the accidental test below reads name[1]
    // without a check of its own.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int pitch = semitone[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t i = 1;
    if (name[i] == '#')
        ++pitch, ++i;
    else if (name[i] == 'b')
        --pitch, ++i;
    // Exactly one character, the octave digit, must be left. The length is tested first, so "C#",
    // where i has reached the end, is refused before name[i] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69, the 440 Hz reference. Bb2 gives 12 * 3 + 10 = 46, about 116.5 Hz.
    // Cb4 falls to 59, the same as B3, so accidentals may cross an octave.
    const int midi = 12 * (name[i] - '0' + 1) + pitch;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

void readTrack(Reader& r, const json& j, const std::string& path, double beats, double secondsPerBeat,
               SoundRecipe& recipe) {
    static constexpr std::array<std::string_view, 4> trackKeys = {"step", "notes", "pitch", "sweep"};
    r.onlyKeys(j, path, kInstrumentKeys, trackKeys);
    Instrument in = readInstrument(r, j, path);
    r.number(j, path, "sweep", in.sweep, 0.01, 100.0);
    double step = 0.5;
    r.number(j, path, "step", step, 1.0 / 64, 64.0);
    // Zero marks a track without a pitch of its own, which is an error just when its pattern uses
    // x or o. Noise has a default and so can use them without "pitch".
    float ownPitch = in.wave == Wave::noise ? static_cast<float>(AudioClip::defaultSampleRate) : 0.0f;
    r.number(j, path, "pitch", ownPitch, 1.0, 20000.0);
    const auto pattern = r.text(j, path, "notes");
    if (r.failed() || !pattern) return;

    // Tokens first, so the pattern's length is known before notes are laid out over the loop.
    std::vector<std::string> tokens;
    // Splits at white space, so a bar line is dropped only when it stands as a word of its own;
    // "C4|" stays one token and is refused as a note later.
    std::istringstream words(*pattern);
    for (std::string w; words >> w;)
        if (w != "|") tokens.push_back(w);
    const std::string notesPath = Reader::join(path, "notes");
    if (tokens.empty()) return r.fail(notesPath, "the pattern is empty");
    const double patternBeats = static_cast<double>(tokens.size()) * step;
    // Eight tokens of 0.5 beats make 4 beats and fit a loop of 32 eight times; three make 1.5 and
    // are refused at 21.33. The tolerance absorbs rounding in steps such as 0.1, and the 0.5 limit
    // catches a count so near zero that it would round to a whole 0.
    const double repeats = beats / patternBeats;
    if (std::abs(repeats - std::round(repeats)) > 1e-6 || repeats < 0.5)
        return r.fail(notesPath,
                      fmt::format("{} steps of {} beats ({} beats) do not divide the loop of {} beats",
                                  tokens.size(), step, patternBeats, beats));

    // Taken before the push, so it is the index of this track's instrument, which the notes of all
    // its passes share.
    const int instrument = static_cast<int>(recipe.instruments.size());
    recipe.instruments.push_back(in);
    // The steps of one pattern pass; `-` lengthens the notes of the step before it.
    struct Step {
        double beat;
        double length;
        std::vector<std::pair<float, float>> voices; // pitch, gain
    };
    std::vector<Step> steps;
    bool holding = false; // the last step sounded, so `-` can lengthen it
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        const double beat = static_cast<double>(t) * step;
        if (token == ".") {
            // A rest ends the hold, so a "-" after it is one more silent step. The same goes for a
            // "-" that opens the pattern: it does not lengthen the last note of the previous pass.
            holding = false;
            continue;
        }
        if (token == "-") {
            // `holding` is set right after a step is pushed, so back() exists here. With a step of
            // 0.5, "C4 - -" becomes one note of 1.5 beats.
            if (holding) steps.back().length += step;
            continue;
        }
        Step s{beat, step, {}};
        std::size_t from = 0;
        // The bound includes the token's size so that a trailing "+" is seen: "C4+" yields a last,
        // empty part, which is refused as a note. Without a "+" left, `from` becomes size + 1 and
        // the loop ends.
        while (from <= token.size()) {
            // find returns npos when no "+" is left; min turns that into the end of the token.
            const std::size_t plus = std::min(token.find('+', from), token.size());
            const std::string_view part = std::string_view(token).substr(from, plus - from);
            if (part == "x" || part == "o") {
                if (ownPitch <= 0)
                    return r.fail(notesPath, fmt::format("\"{}\" needs the track's \"pitch\"", part));
                s.voices.emplace_back(ownPitch, part == "x" ? 1.0f : 0.5f);
            } else if (auto f = noteFrequency(part)) {
                s.voices.emplace_back(*f, 1.0f);
            } else {
                return r.fail(notesPath,
                              fmt::format("step {}: \"{}\" is not a note, x, o, - or .", t + 1, part));
            }
            from = plus + 1;
        }
        steps.push_back(std::move(s));
        holding = true;
    }
    // Rounded rather than truncated, because a count such as 7.9999999 passes the test above and
    // must give 8 passes, not 7.
    const int passes = static_cast<int>(std::lround(repeats));
    // Beats become seconds here. At tempo 96 a beat lasts 0.625 s, so a step at beat 1.5 in the
    // second pass of a 4-beat pattern starts at (4 + 1.5) * 0.625 = 3.4375 s.
    for (int p = 0; p < passes; ++p)
        for (const Step& s : steps)
            for (const auto& [pitch, gain] : s.voices)
                recipe.notes.push_back(Note{(p * patternBeats + s.beat) * secondsPerBeat,
                                            s.length * secondsPerBeat, pitch, gain, instrument});
}

void readMusic(Reader& r, const json& root, SoundRecipe& recipe) {
    static constexpr std::array<std::string_view, 6> top = {"type",  "peak",  "seed",
                                                            "tempo", "beats", "tracks"};
    r.onlyKeys(root, "", top);
    double tempo = 0, beats = 0;
    r.required(root, "", "tempo");
    r.required(root, "", "beats");
    r.number(root, "", "tempo", tempo, 30.0, 300.0);
    r.number(root, "", "beats", beats, 1.0, 1024.0);
    const json* tracks = r.array(root, "", "tracks");
    // Must come before the division below: tempo is still 0 when the member was missing or
    // refused.
    if (r.failed() || !tracks) return;
    const double secondsPerBeat = 60.0 / tempo;
    recipe.loop = true;
    // 32 beats at tempo 96 last 32 * 0.625 = 20 s. The limit itself is refused as well: 60 beats
    // at tempo 60 make exactly 60 s.
    recipe.length = beats * secondsPerBeat;
    if (recipe.length >= kMaxMusicSeconds)
        return r.fail("beats",
                      fmt::format("{} beats at {} per minute last {:.1f} s; a music loop must stay under "
                                  "a minute",
                                  beats, tempo, recipe.length));
    for (std::size_t i = 0; i < tracks->size() && !r.failed(); ++i) {
        const std::string path = fmt::format("tracks[{}]", i);
        if (!(*tracks)[i].is_object()) return r.fail(path, "expected an object");
        readTrack(r, (*tracks)[i], path, beats, secondsPerBeat, recipe);
    }
}

} // namespace

RecipeResult parseSoundRecipe(std::string_view text, const std::string& source) {
    Reader r(source);
    json root;
    // out_of_range derives from json::exception, so its handler has to stand first or the general
    // one would take its errors.
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::out_of_range& e) {
        // A number beyond a double (1e309) is refused by the JSON reader itself.
        r.fail("", fmt::format("a number is out of range ({})", e.what()));
        return {std::nullopt, r.error()};
    } catch (const json::exception& e) {
        r.fail("", fmt::format("not valid JSON ({})", e.what()));
        return {std::nullopt, r.error()};
    }
    if (!root.is_object()) {
        r.fail("", "expected a JSON object");
        return {std::nullopt, r.error()};
    }
    SoundRecipe recipe;
    // The stem drops folders and extension: "data/audio/click.json" becomes "click".
    recipe.name = std::filesystem::path(source).stem().string();
    // When "type" is missing, text() has recorded the error and the empty optional matches none of
    // the branches below, so control falls through to the failed() test.
    const auto type = r.text(root, "", "type");
    r.number(root, "", "peak", recipe.peak, 0.01, 1.0);
    // The seed starts at 1 because the noise generator works by shifts and exclusive-ors, and a
    // state of zero would stay zero for good. The upper limit is the largest std::uint32_t, which
    // keeps the cast in range.
    r.number(root, "", "seed", recipe.seed, 1.0, 4294967295.0);
    if (type == "effect")
        readEffect(r, root, recipe);
    else if (type == "music")
        readMusic(r, root, recipe);
    else if (type)
        r.fail("type", fmt::format("unknown type \"{}\" (expected effect or music)", *type));
    // The one place where a partly filled recipe is thrown away; the readers above may leave one
    // behind after an error.
    if (r.failed()) return {std::nullopt, r.error()};
    return {std::move(recipe), {}};
}

// The path doubles as the source, so it prefixes the errors and its stem names the recipe. A file
// that cannot be opened is reported as a value, like a parse error.
RecipeResult loadSoundRecipe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, fmt::format("{}: cannot be read", path)};
    std::ostringstream text;
    text << in.rdbuf();
    return parseSoundRecipe(text.str(), path);
}

} // namespace pellora
