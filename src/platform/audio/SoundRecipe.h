// SoundRecipe: the small description a clip is synthesised from, and its JSON reader.
//
// A recipe is a list of notes played by instruments (a waveform with an envelope, an optional
// pitch sweep and low-pass). Two JSON forms read into it:
//
//   effect: {"type": "effect", "peak": 0.3, "layers": [{"wave": "triangle", "pitch": 880,
//            "to": 440, "attack": 0.002, "decay": 0.06, "sustain": 0, ...}, ...]}
//     Each layer is one instrument playing one note from "start" (seconds); the clip lasts until
//     the last layer falls silent.
//   music:  {"type": "music", "tempo": 96, "beats": 32, "peak": 0.45, "tracks": [{"wave": "sine",
//            "step": 0.5, "notes": "C4 - E4 . G4+B4 - | . x o ...", ...}, ...]}
//     Each track is an instrument and a pattern of steps of "step" beats: a note name (C4, F#3,
//     Bb2), several joined by "+" for a chord, "x" (full) or "o" (soft) for the track's own
//     "pitch", "-" to hold the previous step, "." for a rest; "|" only separates bars. A pattern
//     repeats until the loop of "beats" beats is full, so its length must divide the loop. The clip
//     is exactly the loop long and notes sounding past its end wrap round to its start, which makes
//     the loop seamless.
//
// Reading is strict: an unknown member, a value of the wrong type or out of range, an unknown note
// is an error naming the file and the member
// ("data/audio/click.json: layers[0].wave: unknown wave \"sin\" (expected sine, ...)").
// Errors are values; nothing throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

enum class Wave { sine, square, triangle, saw, noise };

struct Envelope {
    float attack = 0.005f; // seconds from silence to full level
    float decay = 0.0f;    // seconds from full level down to `sustain`
    float sustain = 1.0f;  // level while the note is held; 0 makes a percussive sound
    float release = 0.02f; // seconds from the held level to silence once the note ends
};

struct Instrument {
    Wave wave = Wave::sine;
    float gain = 1.0f;
    float duty = 0.5f;      // square: the share of a period spent high
    float sweep = 1.0f;     // pitch reached by the sweep, as a multiple of the note's pitch
    float sweepTime = 0.0f; // seconds the sweep takes; 0: the note's whole sounding time
    float lowpass = 0.0f;   // cutoff (Hz) of a one-pole low-pass; 0: none
    Envelope envelope;
};

// One note: an instrument at a pitch, held from `start` for `hold` seconds, then released.
struct Note {
    double start = 0;
    double hold = 0;
    float pitch = 0; // Hz; for noise, how often a new random value is drawn
    float gain = 1.0f;
    int instrument = 0; // index into SoundRecipe::instruments
};

struct SoundRecipe {
    std::string name;
    bool loop = false;      // music: notes past the end wrap to the start
    double length = 0;      // seconds
    float peak = 0.5f;      // the clip is scaled so its loudest sample has this level
    std::uint32_t seed = 1; // noise generator
    std::vector<Instrument> instruments;
    std::vector<Note> notes;
};

// Seconds from a note's start until it falls silent.
double soundingTime(const Instrument& instrument, const Note& note);

struct RecipeResult {
    std::optional<SoundRecipe> recipe;
    std::string error; // "<source>: <member>: <what is wrong>" when there is no recipe
};

// Reads a recipe from JSON text; `source` names it in errors and becomes the recipe's name
// without folders and extension.
RecipeResult parseSoundRecipe(std::string_view text, const std::string& source);
// Reads the recipe file at `path`.
RecipeResult loadSoundRecipe(const std::string& path);

} // namespace pellora
