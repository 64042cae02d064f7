// The palette panes' rules that need no window: how a pane lays its button group out and what it
// hands the placement table (PlacePalettePane), and where a button's help text points.  The pane
// (palette_pane.h) adjusts its frame and shows its help with them.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"
#include "ui/palette_pane.h"

class K_ButtonGroup;

// Whether a pane of these mode flags draws a frame round its group: a pop-up, or a pane whose
// release closes it.
bool PalettePaneFramed(std::int32_t modeFlags);

// Lays `group` out in large buttons for a pane asked to take `given`: inset by the frame (3, 3)
// when the pane is framed, and over the pane's current `frame` while the group has no column
// count (it then fills a strip).  Answers the bounds the pane is placed from.
IntRect LayOutPaletteGroup(K_ButtonGroup* group, const IntRect& given, const IntRect& frame,
                           std::int32_t modeFlags);

// What the placement table needs of a pane: its anchor's frame (null without one), placement,
// offset, extra height and layout mode, and of its group (null without one) the columns (0 for a
// strip), rows and button size.
PalettePlacement PalettePlacementOf(const K_ButtonGroup* group, const IntRect* anchorFrame,
                                    std::int32_t placement, IntPoint offset,
                                    std::int32_t extraHeight, std::int32_t layoutMode);

// Where a button's help points: just inside its top right corner.
IntPoint PaletteHelpPoint(const IntRect& button);
