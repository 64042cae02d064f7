// The frame window's texts and counts that need no window: the title of a new untitled frame,
// the caption over the program's title, how far a new frame steps down the screen, a menu's
// title on the menu bar, and the gate that holds commands back while a gallery loads.
// Portable, so they are tested without a display (the frame: frame_window.h).
#pragma once

#include <cstdint>
#include <string>

// The title of a new frame from the untitled counter: "Untitled" for the first (1) and when the
// counter is off (-1), else "Untitled <n>".
std::string UntitledFrameTitle(std::int32_t counter);
// The window's caption: "<program> - <title>" under a program title, else the title alone.
std::string FrameCaption(const char* appTitle, const char* title);
// How many caption heights a new frame lies below the first: (counter - 2) modulo 8 from the
// third untitled frame on; 0 before, and when the counter is off.
std::int32_t FrameCascadeSteps(std::int32_t counter);
// A menu's title on the menu bar: with '&' before the mnemonic character at `mark` when its
// items show mnemonics and the mark lies in the title (at its end too); else as it is.
std::string MenuBarTitle(const std::string& title, std::int32_t mark, bool mnemonicsOn);

// Commands that reach a frame while a gallery loads wait until the last load ends (loads nest).
// A request to end the program among them makes the loads still to come useless: it is noted
// until the waiting commands go.
class GalleryLoadGate {
public:
    void Begin() { ++loads_; }
    // True when this ended the last load: the waiting commands go now.  An end without a
    // begin is ignored.
    bool End() {
        if (loads_ == 0 || --loads_ > 0) return false;
        endRequestHeld_ = false;
        return true;
    }
    bool Holding() const { return loads_ > 0; }
    void NoteEndRequestHeld() { endRequestHeld_ = true; }
    // A request to end that reached no frame's queue (Alt+F4 on the load's progress window, a
    // press on the close box of the frame it disables): kept, as a held one, while a load
    // holds (true); nothing to keep it for otherwise.
    bool KeepEndRequest() {
        if (!Holding()) return false;
        endRequestHeld_ = true;
        return true;
    }
    bool EndRequestHeld() const { return endRequestHeld_; }

private:
    std::int32_t loads_ = 0;
    bool endRequestHeld_ = false;
};
