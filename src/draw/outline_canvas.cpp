/*
 * Strokes an open polyline on the installed canvas; a list of one point only moves the pen.
 */
#include "draw/outline_canvas.h"

OutlineCanvas* gOutlineCanvas = nullptr;

void StrokeOutline(std::initializer_list<IntPoint> line) {
    OutlineCanvas* canvas = gOutlineCanvas;
    if (!canvas || line.size() == 0) return;
    canvas->MovePenTo(line.begin()->h, line.begin()->v);
    for (auto p = line.begin() + 1; p != line.end(); ++p)
        canvas->DrawLineTo(p->h, p->v);
}
