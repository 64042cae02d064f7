#include "app/splash.h"

void ShowSplashScreen() {}
