// The templates of the run's pooled effect objects: the one-shot effect, the dust puff, the revival
// animation and the floating number.
#pragma once

namespace pellora {

// Registers them with Resources; calling it again replaces them.
void registerRunTemplates();

} // namespace pellora
