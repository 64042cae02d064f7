#include "ui/button_colours.h"

void InitButtonColours() {}
