// RectMask2D: clips everything drawn below its object to its rectangle (axis-aligned, in
// reference pixels), and touches outside it do not reach what it clips. Scroll views use it on
// their viewport.
#pragma once

#include "platform/Component.h"

namespace pellora {

class RectMask2D : public Behaviour {};

} // namespace pellora
