// LaunchOptions: the command line of the game.
//
//   pellora [--headless] [--frames N] [--screenshot out.png] [--seed N] [--fixed-dt S]
//           [--width W] [--height H] [--data DIR] [--settings FILE] [--save-dir DIR]
//           [--replay FILE] [--replay-speed N] [--bot N] [--help] [--version]
//
// Parsing never exits the process: it answers the options, or an error text naming the problem.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellora {

struct LaunchOptions {
    bool headless = false;
    long frames = -1; // -1: until the window closes (headless: 300)
    std::string screenshot;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    double fixedDt = 0;
    int width = 540;
    int height = 1110;
    std::string dataDir;
    std::string settingsFile;
    std::string saveDir;
    std::string replay;  // a replay file to watch instead of playing
    int replaySpeed = 1; // replayed steps per display step, 1..16
    int botRuns = 0;     // whole runs a bot plays through the screens (headless), 0 for none
    bool help = false;
    bool version = false;

    // On failure returns nullopt and sets `error`.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

} // namespace pellora
