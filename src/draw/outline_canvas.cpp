#include "draw/outline_canvas.h"

OutlineCanvas* gOutlineCanvas = nullptr;
