// Whether the machine has somewhere to play sound: an ALSA card, a PulseAudio or PipeWire server,
// or an audio driver chosen by hand (SDL_AUDIODRIVER). Without one the game plays silent from the
// start, so the sound libraries never try a device that is not there (and print their complaints
// on the terminal).
#pragma once

namespace pellora {

bool soundOutputPresent();

} // namespace pellora
