// The level-up panel's choice page: the turning light behind the title and the three choice cards
// (icon, name, level, explanation), laid out in reference pixels on the run's screen.
#pragma once

namespace pellora {

class GameObject;
class upgradePopup;

// Adds the page and an upgradePopup to `panelRoot` (a dimmed panel of the run's screen) and answers
// the popup.
upgradePopup* buildUpgradePage(GameObject& panelRoot);

} // namespace pellora
