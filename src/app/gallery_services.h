// What the shell asks of the object galleries at start-up and shutdown: the icon strips and the
// galleries beside the program.  Until the galleries are built, the strips are empty and no
// gallery is loaded.  Portable.
#pragma once

// Makes the icon strips; frees them.
void CreateIconStrips();
void FreeIconStrips();
// Finds and reads the galleries beside the program; frees them.
void LoadGalleries();
void FreeGalleries();
// Whether the icon strips exist (between CreateIconStrips and FreeIconStrips).
bool IconStripsMade();
