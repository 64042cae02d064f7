// Polygon painting without a display: there is no port to draw into.
#include "draw/polygon_port.h"

std::int32_t DrawPolygonOnPort(const K_Array*, const RgbColor*, const RgbColor*, std::int32_t,
                               std::int32_t, std::int32_t, std::int32_t) {
    return 1;
}

std::int32_t UseWindingPolygonFill() {
    return 0;
}

void RestorePolygonFillMode(std::int32_t) {}
