#pragma once
// The main window's style sheet: its panels, the title strip's controls and the status line.

namespace brimvale {

extern const char* const kExploreStyleSheet;

}  // namespace brimvale
