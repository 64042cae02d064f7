#include "app/controller.h"

// Without windows a controller has no window to title.
void SetControllerWindowTitle(K_Window*, const char*) {}
