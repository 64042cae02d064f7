// Controls without a display: there is no port to draw into.
#include "ui/control.h"

void K_Control::ApplyTextStyle() const {}

void K_Control::RestoreTextStyle() const {}

void K_TextLabel::Draw() {}
