/*
 * Turns the command line's words into a filled set of options, or into one error text for the
 * first problem met. A single pass over the arguments takes each option with its value and checks
 * number ranges on the spot. Rules that span several options wait until the pass is over, so the
 * order of the options does not matter to them.
 */
#include "app/LaunchOptions.h"

#include <charconv>

namespace pellora {

namespace {

// Accepts the text only if the number uses up all of it: "12" passes, while "12x" stops at the x
// and fails, as do empty text, a leading space or plus sign, and a value too large for T. An
// unsigned T also refuses a minus sign. With "12x", `out` has already been set to 12, so callers
// must go by the result.
template <typename T> bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

const char* LaunchOptions::usage() {
    return "usage: pellora [options]\n"
           "  --headless           run without a window\n"
           "  --frames N           stop after N frames (headless default 300)\n"
           "  --screenshot FILE    after the last frame, write it as a PNG (headless)\n"
           "  --seed N             seed of the random generator\n"
           "  --fixed-dt S         every frame lasts S seconds (reproducible runs)\n"
           "  --width W --height H window (or screenshot) size in pixels, default 540 x 1110\n"
           "  --data DIR           the game's data folder\n"
           "  --settings FILE      settings file (default: DIR/settings.json)\n"
           "  --save-dir DIR       folder of the device save and the log\n"
           "  --replay FILE        watch the run a replay file holds\n"
           "  --replay-speed N     watch it N times as fast (1 to 16, default 1)\n"
           "  --bot N              play N whole runs from the logo to the result and back,\n"
           "                       the bot's thumb on the screens (headless; with\n"
           "                       --screenshot, the last result screen is written)\n"
           "  --version            print the version\n"
           "  --help               print this text\n";
}

// Leaves `error` untouched on success. A repeated option overwrites the earlier value, and --help
// does not end the pass, so a bad option after it still fails.
std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the current option's value. One that starts with "--" counts
        // as the next option, so "--frames --headless" reports a missing value; "-5" has a single
        // dash and goes on to the number check.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Moving `i` here keeps the loop from reading the value as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!number(v, o.frames) || o.frames < 1) {
                error = "--frames needs a whole number of at least 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!number(v, o.seed)) {
                error = "--seed needs a whole number of 0 or more, not '" + v + "'";
                return std::nullopt;
            }
            // Tells an explicit "--seed 0" from the default, which is also 0.
            o.seedGiven = true;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return std::nullopt;
            // Written as a negated range so that "nan", which parses as a number, is refused too:
            // every comparison with it is false.
            if (!number(v, o.fixedDt) || !(o.fixedDt > 0 && o.fixedDt <= 1)) {
                error = "--fixed-dt needs seconds between 0 and 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--width" || a == "--height") {
            if (!value(v)) return std::nullopt;
            int& target = a == "--width" ? o.width : o.height;
            if (!number(v, target) || target < 64 || target > 8192) {
                error = a + " needs pixels between 64 and 8192, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--data") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(o.settingsFile)) return std::nullopt;
        } else if (a == "--save-dir") {
            if (!value(o.saveDir)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--replay-speed") {
            if (!value(v)) return std::nullopt;
            if (!number(v, o.replaySpeed) || o.replaySpeed < 1 || o.replaySpeed > 16) {
                error = "--replay-speed needs a whole number from 1 to 16, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--bot") {
            if (!value(v)) return std::nullopt;
            if (!number(v, o.botRuns) || o.botRuns < 1 || o.botRuns > 100000) {
                error = "--bot needs a number of runs from 1 to 100000, not '" + v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && !o.headless) {
        error = "--screenshot needs --headless";
        return std::nullopt;
    }
    if (o.botRuns > 0 && !o.headless) {
        error = "--bot needs --headless";
        return std::nullopt;
    }
    // Without --frames the count is still -1, and the pass refuses values below 1, so a positive
    // count means the option was given.
    if (o.botRuns > 0 && (o.frames > 0 || !o.replay.empty())) {
        error = "--bot plays whole runs: it takes neither --frames nor --replay";
        return std::nullopt;
    }
    return o;
}

} // namespace pellora
