// The run's three end-and-pause popups, each on its own canvas above the heads-up display, laid out
// in reference pixels (1440 x 2960, origin top left): rounded white panels on a navy dim, titles
// and numbers in the rounded face, thumb-sized buttons in the lower half of the screen.
#pragma once

namespace pellora {

class adRebirthPopup;
class pausePopup;
class resultPopup;

// `order` is the canvases' draw order (above the display and the level-up panel).
pausePopup* buildPausePopup(int order);
resultPopup* buildResultPopup(int order);
adRebirthPopup* buildAdRebirthPopup(int order);

} // namespace pellora
