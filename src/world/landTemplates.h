// The templates of the 13 kinds of land (resource paths "prefabs/obstacle/<mapObstacle name>",
// read through the land catalog) and of the four pick-ups.
#pragma once

namespace pellora {

// Registers every land template with Resources; calling it again replaces them.
void registerLandTemplates();

} // namespace pellora
