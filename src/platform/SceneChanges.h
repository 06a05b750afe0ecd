// SceneChanges: a count of the changes that can move or resize UI rectangles.
//
// The object model notes every change of a scene's shape (an object shown or hidden, re-parented,
// re-ordered among its siblings, made or destroyed, a component added, a behaviour enabled or
// disabled), and the UI notes every rectangle or text that really changes. A canvas that laid
// itself out at a count it sees again knows nothing it reads has changed since, so it draws
// without laying out a second time in the frame. Values written straight to a component's public
// fields are not noted: they take effect at the next frame's layout, which always runs. Main
// loop only.
#pragma once

#include <cstdint>

namespace pellora {

class SceneChanges {
public:
    static std::uint64_t count() { return count_; }
    static void note() { ++count_; }

private:
    static inline std::uint64_t count_ = 0;
};

} // namespace pellora
