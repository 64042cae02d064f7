// Alerts as the rest of the program sees them.  A platform service declared at the bottom of
// the house so that every floor may report; the window layer, which owns the alert dialogs,
// implements it (ui/alert_win32.cpp, ui/alert_headless.cpp).
#pragma once

// A modal alert with an information icon, the text and an OK button; returns when the user
// closes it.
void ShowAlert(const char* text);
