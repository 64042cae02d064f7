// The releaser of the parts a scene host made by kind (ChildControllerEntry::Close): panes are
// destroyed, button groups disposed, palette panes destroyed after they let go of their group
// (the group is an entry of its own).  MZW.exe installs it at start-up
// (part_releaser_startup_win32.cpp); without it a closed document keeps its shared palettes,
// colour bar, info palette and layer list.  Win32 (part_releaser_win32.cpp).
#pragma once

// Makes the window layer's releaser the one ChildControllerEntry::Close uses.
void InstallPartReleaser();
