// An outline canvas that writes down its calls ("mode 1", "pattern 6", "fore 255,0,0",
// "back 255,255,255", "move x,y", "line x,y", "paint l,t,r,b", "frame l,t,r,b",
// "framepoly x,y x,y ...", "fillpoly x,y ..."), and stands in for the current canvas while it
// lives.
#pragma once

#include <string>
#include <vector>

#include "draw/outline_canvas.h"

// Turns each drawing call into one line of text and appends it to a list in the order received;
// nothing is drawn, so a test compares strings. The overrides pass their arguments through the
// private Note helpers, which fix the spelling of each entry. The constructor saves the global
// canvas pointer it replaces and the destructor puts it back, so nested instances must be
// destroyed in reverse order of creation.
class RecordingOutlineCanvas : public OutlineCanvas {
public:
    RecordingOutlineCanvas() : previous_(gOutlineCanvas) { gOutlineCanvas = this; }
    ~RecordingOutlineCanvas() override { gOutlineCanvas = previous_; }
    // A copy's destructor would restore the global pointer a second time.
    RecordingOutlineCanvas(const RecordingOutlineCanvas&) = delete;
    RecordingOutlineCanvas& operator=(const RecordingOutlineCanvas&) = delete;

    void MovePenTo(std::int32_t x, std::int32_t y) override { Note("move", x, y); }
    void DrawLineTo(std::int32_t x, std::int32_t y) override { Note("line", x, y); }
    void FrameRect(const IntRect& r) override { NoteRect("frame", r); }
    void EraseRect(const IntRect& r) override { NoteRect("erase", r); }
    void DrawOval(const IntRect& r) override { NoteRect("oval", r); }
    void SetPenMode(std::int32_t mode) override { calls.push_back("mode " + Text(mode)); }
    void SetPenPattern(std::int32_t p) override { calls.push_back("pattern " + Text(p)); }
    void SetForeColor(const RgbColor& c) override { NoteColour("fore", c); }
    void SetBackColor(const RgbColor& c) override { NoteColour("back", c); }
    void PaintRect(const IntRect& r) override { NoteRect("paint", r); }
    void FramePolygon(const K_Array* points) override { NotePolygon("framepoly", points); }
    void FillPolygon(const K_Array* points) override { NotePolygon("fillpoly", points); }

    // The calls that begin with `what`.
    std::vector<std::string> Only(const std::string& what) const {
        std::vector<std::string> found;
        // A match counts at position 0 alone, so "frame" also finds "framepoly" entries, while
        // "frame " with the space finds rectangles only.
        for (const std::string& call : calls)
            if (call.rfind(what, 0) == 0) found.push_back(call);
        return found;
    }

    std::vector<std::string> calls;

private:
    OutlineCanvas* previous_;
    static std::string Text(std::int32_t n) { return std::to_string(n); }
    void Note(const char* what, std::int32_t a, std::int32_t b) {
        calls.push_back(std::string(what) + " " + Text(a) + "," + Text(b));
    }
    void NoteRect(const char* what, const IntRect& r) {
        calls.push_back(std::string(what) + " " + Text(r.left) + "," + Text(r.top) + "," +
                        Text(r.right) + "," + Text(r.bottom));
    }
    void NoteColour(const char* what, const RgbColor& c) {
        // The low byte of each component is dropped: 65535 is noted as 255, and 256 and 511 both
        // as 1.
        calls.push_back(std::string(what) + " " + Text(c.red >> 8) + "," + Text(c.green >> 8) +
                        "," + Text(c.blue >> 8));
    }
    void NotePolygon(const char* what, const K_Array* points) {
        std::string text = what;
        // Points are turned into text at once, so the array isn't kept; (1,2) and (3,4) give
        // "fillpoly 1,2 3,4", and an empty array gives the bare name.
        for (std::int32_t i = 0; i < points->Count(); ++i) {
            IntPoint p;
            points->Get(i, &p);
            text += " " + Text(p.h) + "," + Text(p.v);
        }
        calls.push_back(text);
    }
};
