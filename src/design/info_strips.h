// The info strips of the editing views: the strip along the bottom of a view, just above its
// horizontal scroll bar, that names what lies under the pointer (its anchor URL, its database
// text label, the Quake entity kind of its settings).  Every strip of a view shares one
// rectangle, so the strip drawn last is the one that shows.  This unit gives the strips' texts
// and rectangle and remembers what each strip describes (portable); info_strips_win32.cpp draws
// a strip into the current port.  Any editing view (design, tumble, surface) uses the same
// piece.
#pragma once

#include <cstdint>

#include "math/int_types.h"
#include "model/free_notice.h"

class K_Array;
class K_AttachmentList;
class K_ModelObject;

// A strip's text buffer: 255 characters and the terminator.  Longer texts are cut for display
// only; the annotation itself stays as it is.
inline constexpr std::int32_t kStripTextSize = 256;

// The label strip's lead-in, two blanks at its end.
inline constexpr char kLabelStripLead[] = "Database Text Label:  ";

// The strips of one view.
enum InfoStripKind : std::int32_t {
    kAnchorStrip = 0,
    kLabelStrip = 1,
    kStatusStrip = 2,
    kInfoStripCount = 3,
};

// The display name of a Quake entity kind 1 to 88 ("Geometry" ... "Event Lightning"), or null.
const char* EntityKindDisplayName(std::int32_t kind);

// The strips' texts into a buffer of kStripTextSize bytes, always terminated.
// The anchor ('!url') of the object, or "".
void AnchorStripText(K_ModelObject* object, char* text);
// The same from an anchor text as GetAnchorText gives it (objects, surfaces, features), or ""
// for none.
void AnchorStripTextOf(const K_Array* anchorText, char* text);
// For attachments that hold something: the lead-in and the value of the first '!txt'
// attachment (the lead-in alone when it has no value), "" when there is no '!txt'; "" for no
// list or an empty one.
void LabelStripText(const K_AttachmentList* attachments, char* text);
// The display name of the entity kind of the object's '!qke' settings; "" without settings or
// for a kind outside 1 to 88.
void StatusStripText(const K_ModelObject* object, char* text);

// The strip's rectangle in a pane whose content rectangle is `content`, above a horizontal
// scroll bar `scrollBarHeight` pixels high: from 75 pixels right of the left edge to one past the
// right edge, 18 pixels high.
IntRect InfoStripRect(const IntRect& content, std::int32_t scrollBarHeight);

// Where each strip's text starts, from the strip's top-left corner.
inline constexpr IntPoint kStripTextOffset{4, 1};

// What each strip of a view describes now (not owned): compared with what lies under the
// pointer so that a strip is drawn only when that changes, and drawn again on a refresh.  Any
// free, in this view or another window, forgets every subject: what is freed may be a subject or
// hold one (a group, the whole tree), and a forgotten strip is only drawn once more.
class InfoStripSubjects final : public K_FreeListener {
public:
    const void* Subject(InfoStripKind strip) const { return subjects_[strip]; }
    void SetSubject(InfoStripKind strip, const void* subject) { subjects_[strip] = subject; }
    // 1 when the strip must be drawn for `found`: a refresh, or a subject other than the one
    // it describes now.
    std::int32_t NeedsDrawing(InfoStripKind strip, const void* found, std::int32_t refresh) const;
    void ForgetAll();
    void Freeing(const void* thing) override;

private:
    const void* subjects_[kInfoStripCount] = {};
};

// Draws a strip in the current port (Win32): framed in black and filled with the grey
// (0xC000, 0xC000, 0xC000) on ports of 4 bits or more, else framed and erased; the text in font
// 1, size 9, transparent, at `textOffset` from the strip's corner, over its light grey
// (0xDDDD) shadow one pixel right and down on ports of 4 bits or more.
void DrawInfoStrip(const IntRect& strip, const char* text, std::int32_t portDepth,
                   IntPoint textOffset = kStripTextOffset);
