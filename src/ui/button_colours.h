// The colours the program's buttons are drawn in, read from the system's colours at start-up
// and whenever they change.  Until the buttons are built there is nothing to read.  Portable.
#pragma once

void InitButtonColours();
