// ReadFaults: the faults found in the game's own files (tables, sound recipes, pictures, rigs) as
// they were read, in the order they were found.
//
// Readers return their errors as values; the place that decides what a missing piece means (a
// silent sound, an undrawn picture, a game that cannot start) also reports the text here, so start-up
// can show it to the player and a headless check run can end with a non-zero code. The list is
// process-wide and guarded by a mutex: sound recipes are read on worker threads.
#pragma once

#include <string>
#include <vector>

namespace pellora::ReadFaults {

// Keeps `text` (it names the file, the place and the problem) and writes it to the log as an error.
void report(const std::string& text);
// Every fault reported since the start (or the last clear).
std::vector<std::string> all();
bool any();
// Forgets every fault (tests start clean with this).
void clear();

} // namespace pellora::ReadFaults
