// The splash screen shown while the program starts.  Until the about box is built there is no
// picture to show: ShowSplashScreen does nothing.  Portable.
#pragma once

void ShowSplashScreen();
