// The templates of the snowman's own objects: the five reward particles.
#pragma once

namespace pellora {

// Registers them with Resources; calling it again replaces them.
void registerPlayerTemplates();

} // namespace pellora
