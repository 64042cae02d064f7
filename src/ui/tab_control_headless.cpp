// Tab controls without a display: nothing to draw into.
#include "ui/tab_control.h"

void K_TabControl::Draw() {}

void K_TabControl::RedrawOwner() {}
