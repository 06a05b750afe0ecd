// ILayoutController: a component that sizes or places rectangles (layout groups, size fitters).
// The canvas calls them children first, twice per layout, so a fitter sees the sizes its layout
// group just gave and a group sees its children's fitted sizes.
#pragma once

namespace pellora {

struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void applyLayout() = 0;
};

} // namespace pellora
