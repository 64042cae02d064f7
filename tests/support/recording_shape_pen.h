// A shape pen that writes down its calls ("move x,y", "line x,y", "pen w,0", "polygon n,0",
// "picture right,bottom", "colour"), for the tests of shapes drawn by kind.
#pragma once

#include <string>
#include <vector>

#include "draw/feature_shape.h"

class RecordingShapePen : public ShapePen {
public:
    void MovePenTo(std::int32_t x, std::int32_t y) override { Note("move", x, y); }
    void DrawLineTo(std::int32_t x, std::int32_t y) override { Note("line", x, y); }
    void FrameRect(const IntRect&) override { calls.push_back("frame"); }
    void EraseRect(const IntRect&) override { calls.push_back("erase"); }
    void DrawOval(const IntRect&) override { calls.push_back("oval"); }
    void SetForeColor(const RgbColor&) override { calls.push_back("colour"); }
    void SetPenPattern(std::int32_t) override {}
    void SetPenSize(std::int32_t width, std::int32_t) override { Note("pen", width, 0); }
    void PaintPolygon(const K_Array* points, const RgbColor&) override {
        Note("polygon", points->Count(), 0);
    }
    void DrawPicture(const IntRect& rect, const void*) override {
        Note("picture", rect.right, rect.bottom);
    }
    void Note(const char* what, std::int32_t a, std::int32_t b) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b));
    }
    std::vector<std::string> calls;
};
