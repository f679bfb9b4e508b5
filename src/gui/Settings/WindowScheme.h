#pragma once
// The whole program light or dark: in dark mode every window (not only the charts) takes
// a dark palette on a style that honours it; back in light mode the palette and style the
// program started with return.

#include <QPalette>

namespace wavelore {

// The dark palette the program uses; readable text, links and selections on dark grey.
QPalette darkPalette();

// Applies the scheme to the whole application; repeated calls with the same value do
// nothing.
void applyWindowScheme(bool dark);

}  // namespace wavelore
