/*
 * Paints one polygon into gCurrentPort through GDI. DrawPolygonOnPort copies the points once into
 * a POINT vector, then runs the fill and the frame over it, each with its own pattern set through
 * the port's state functions. Pattern and pen mode are put back afterwards, while the foreground
 * colour stays as last set. Winding fill is a separate pair of calls that DrawPolygonOnPort does
 * not make itself.
 */
#include <windows.h>

#include <vector>

#include "draw/polygon_port.h"
#include "draw/port_win32.h"

namespace {

constexpr RgbColor kMidGrey{0x8000, 0x8000, 0x8000};

std::vector<POINT> CornersOf(const K_Array* polygon) {
    std::vector<POINT> corners(static_cast<std::size_t>(polygon->Count()));
    for (std::int32_t k = 0; k < polygon->Count(); ++k) {
        IntPoint point;
        polygon->Get(k, &point);
        corners[k] = POINT{point.h, point.v};
    }
    return corners;
}

bool GreyPattern(std::int32_t pattern) {
    return pattern >= 2 && pattern <= 4;
}

// Polygon with a null pen and the port's brush.
void FillPolygonDevice(const std::vector<POINT>& corners) {
    // The null pen keeps Polygon from adding an outline; it must be deselected before DeleteObject
    // can free it.
    HPEN none = CreatePen(PS_NULL, 1, 0);
    HGDIOBJ previous = SelectObject(gCurrentPort, none);
    Polygon(gCurrentPort, corners.data(), static_cast<int>(corners.size()));
    SelectObject(gCurrentPort, previous);
    DeleteObject(none);
}

// The outline with the port's pen.
void FramePolygonDevice(const std::vector<POINT>& corners) {
    // Polyline does not close the figure, so the last side appears only if the first point is
    // repeated at the end.
    Polyline(gCurrentPort, corners.data(), static_cast<int>(corners.size()));
}

}  // namespace

std::int32_t DrawPolygonOnPort(const K_Array* polygon, const RgbColor* fillColour,
                               const RgbColor* frameColour, std::int32_t flags,
                               std::int32_t penMode, std::int32_t fillPattern,
                               std::int32_t framePattern) {
    if (!gCurrentPort || !polygon || polygon->Count() < 2) return 1;
    const std::vector<POINT> corners = CornersOf(polygon);
    const std::int32_t keptPattern = GetPenPattern();
    std::int32_t keptMode = 0;
    if (penMode) {
        GetPenMode(&keptMode);
        SetPenMode(penMode);
    }
    if (fillColour) SetForeColor(*fillColour);
    if (flags & 8) {
        if (fillPattern) SetPenPattern(fillPattern);
        FillPolygonDevice(corners);
    }
    if (flags & 4) {
        const std::int32_t beforeFrame = GetPenPattern();
        if (framePattern) SetPenPattern(framePattern);
        if (frameColour) SetForeColor(*frameColour);
        // The pattern in force decides, so a pattern of 3 set for the fill greys the frame even
        // when framePattern is 0.
        const bool grey = GreyPattern(GetPenPattern());
        if (grey) SetForeColor(kMidGrey);
        FramePolygonDevice(corners);
        if (grey) SetForeColor(fillColour ? *fillColour : kBlackColor);
        if (framePattern) SetPenPattern(beforeFrame);
    }
    if (fillPattern) SetPenPattern(keptPattern);
    if (penMode) SetPenMode(keptMode);
    return 1;
}

std::int32_t UseWindingPolygonFill() {
    if (!gCurrentPort) return 0;
    return SetPolyFillMode(gCurrentPort, WINDING);
}

void RestorePolygonFillMode(std::int32_t mode) {
    // GDI's fill modes are 1 and 2, so 0 can stand for nothing to restore.
    if (gCurrentPort && mode) SetPolyFillMode(gCurrentPort, mode);
}
