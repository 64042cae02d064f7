// Alerts as the rest of the program sees them.  Portable: the Win32 window layer and the
// headless build each implement them.
#pragma once

// A modal alert with an information icon, the text and an OK button; returns when the user
// closes it.
void ShowAlert(const char* text);
