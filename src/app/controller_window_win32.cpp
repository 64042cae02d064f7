/*
 * Passes the title on to the real window, which must not be null.
 */
#include "app/controller.h"
#include "ui/window.h"

void SetControllerWindowTitle(K_Window* window, const char* title) {
    window->SetTitle(title);
}
