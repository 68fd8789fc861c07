// The layout (reading direction) of a painting surface, as the drawing code of the list controls
// copies it from a control onto the off-screen pictures it draws into. Layout value 1 is right to
// left, 0 left to right.
#pragma once

class QPainter;

namespace PlatformIndependant {

constexpr int LAYOUT_RTL = 1;

// Sets the painter's layout; answers the layout it had before, or 0 without a painter.
int SetLayout(QPainter *dc, int layout);
// The painter's layout, or 0 (left to right) without a painter.
int GetLayout(const QPainter *dc);

} // namespace PlatformIndependant
