// The gallery walk window's portable rules: its one-column layout by part code, its title, which
// clipboard contents are library items, the copy of an item's body from the library file into
// the clipboard, and what the window does with each command and notice.
#pragma once

#include <cstdint>

#include "app/notice_codes.h"
#include "gallery/library_file.h"
#include "math/int_types.h"

class K_Scale;

class K_LibraryFile;
class K_Stream;

// The window's part codes.
enum GalleryWalkPart : std::int32_t {
    kGalleryItemPart = 45,
    kGalleryGridPart = 48,
    kGalleryLibraryPart = 49,
    kGalleryPopupPart = 50,
    kGalleryNamePart = 51,
    kGalleryRotatePart = 52,
    kGalleryBlankPart = 53,
    kGalleryHeaderPart = 62,  // the header bar's request, which the layout leaves alone
    kGalleryTabStripPart = 95,
};

// The part of `code` in the window's content rectangle: the full width, from the top a 20-pixel
// tab strip, a 20-pixel chooser, the grid taking what is left, a 21-pixel name line, the
// 155-pixel preview and the 15-pixel rotate strip.  Other codes leave the rectangle alone.
void GalleryWalkPaneRect(IntRect* rect, std::int32_t code);
// "3-D Galleries" or "2-D Galleries", whatever title is asked for.
const char* GalleryWalkTitle(bool threeD);
// Whether the clipboard holds a library item: not empty, and CanPasteIntoGallery over all of it
// (whatever its position).  Its position and direction are put back.
bool ClipboardHoldsItem(K_Stream* clipboard);
// Whether the stream's first four bytes are an object or feature tag ('PRSM', 'PGRP', 'FEAT');
// false for a stream at position 0.  Its position and direction are put back.
bool CanPasteIntoGallery(K_Stream* stream);
// The size of the pieces in which an item is copied.
inline constexpr std::int32_t kItemCopyPiece = 256;
// Copies the body of item `index` (its kind tag and chunks) from the open library stream into
// `clipboard` from position 0 (its length becomes the body's), in pieces of 256 bytes.  The
// number of pieces, or -1 for an index outside the library or a failed transfer.
std::int32_t CopyLibraryItem(K_LibraryFile* library, K_Stream* file, std::int32_t index,
                             K_Stream* clipboard);

// What a feature item's 'UNIT' scale does to its features in the preview, whose units are
// 0.0254: 0 leaves them (a ratio within 0.999 to 1.0001), 1 scales them by `*ratio` (16.16),
// -1 drops them (a ratio not above 0 or beyond what 16.16 holds).
std::int32_t FeatureScaleRatio(const K_Scale& itemScale, std::int32_t* ratio);

// The rotate buttons' step: the rotation (0 to 255, 256 a turn) after a press of the left
// (direction 0, +4) or right (direction 1, -4) button.
std::int32_t StepGalleryRotation(std::int32_t rotation, std::int32_t direction);
// Where the preview camera goes for a rotation: the item's stored camera place (x, y) at the
// camera's height z turned by rotation / 256 of a turn about the item's centre, x and y rounded
// to whole units (halves up); z stays.
IconRecord RotatedCameraPosition(const IconRecord& stored, const IconRecord& centre, std::int16_t z,
                                 std::int32_t rotation);

// Whether an item has a view of its own for the preview camera: a stored place or angles not all
// zero.  An item whose pictures were never built has none, and the observer stays where the read
// put it.
bool HasStoredView(const IconRecord& position, const IconRecord& angles);

// The item commands (DoEditCommand).
inline constexpr std::uint32_t kGalleryCopy = 0x434F5059;       // 'COPY'
inline constexpr std::uint32_t kGalleryCut = 0x43555454;        // 'CUTT'
inline constexpr std::uint32_t kGalleryPaste = 0x50415354;      // 'PAST'
inline constexpr std::uint32_t kGalleryClear = 0x434C4552;      // 'CLER'
inline constexpr std::uint32_t kGalleryDuplicate = 0x4455504C;  // 'DUPL'
inline constexpr std::uint32_t kGalleryRename = 0x4E4E414D;     // 'NNAM'

// The single item commands of a gallery window on its library, each 0 or negative.
class GalleryItemEdits {
public:
    virtual std::int32_t Copy() = 0;
    virtual std::int32_t Paste() = 0;
    virtual std::int32_t Clear() = 0;
    virtual std::int32_t Rename() = 0;

protected:
    ~GalleryItemEdits() = default;
};
// Runs an item command: the four single ones as they are; Cut copies, then clears (the copy's
// result, or -1 when the clear fails); Duplicate copies, then pastes (the paste's result); a
// failed copy ends either with its result.  0 for an unknown code.
std::int32_t RunGalleryEditCommand(GalleryItemEdits* items, std::uint32_t code);

// The codes of the notices the window answers, by what they mean to a gallery.
inline constexpr std::int32_t kGalleryCodeItem = kCodeLayers;
inline constexpr std::int32_t kGalleryCodeObjects = kCodeSelection;
inline constexpr std::int32_t kGalleryCodeModel = kCodeObject;
inline constexpr std::int32_t kGalleryCodeTexture = kCodeAppearance;
inline constexpr std::int32_t kGalleryCodeCamera = kCodeObserver;
inline constexpr std::int32_t kGalleryCodeRead = kNoticeDocumentRead;
inline constexpr std::int32_t kGalleryCodeReset = kNoticeResetScene;
inline constexpr std::int32_t kGalleryCodeNames = kCodeItemNames;

// Where the gallery walk window routes a command.
enum class GalleryCommandRoute {
    kNone,
    kClear,               // the item removed (the Clear command)
    kRedrawItem,          // the item pane redraws
    kRedrawGrid,          // the grid redraws
    kRedrawGridAndNames,  // the grid and the name pane redraw
    kRename,              // the item renamed (the Rename command)
    kRelayoutGrid,        // the grid lays itself out again
    kReattachAndRedraw,   // the camera takes the model again; the item pane redraws
    kRelayoutPanes,       // the grid, the item pane and the chooser lay themselves out again
};
GalleryCommandRoute GalleryCommandRouteOf(std::int32_t kind, std::int32_t code);

// What the gallery walk window does with a notice or a command, as bits, done in this order.
enum GalleryNoticeAction : std::uint32_t {
    kGalleryNoticeIgnored = 0,
    kGalleryNoticeClear = 0x100,        // the item removed (the Clear command)
    kGalleryNoticeRename = 0x200,       // the item renamed (the Rename command)
    kGalleryNoticeOpenFirstItem = 0x1,  // a library read: its first item chosen and shown
    kGalleryNoticeRecolour = 0x2,       // the shown world takes the scene's background colour
    kGalleryNoticeApplySettings = 0x4,  // the settings, forced
    kGalleryNoticeRelayoutGrid = 0x8,
    kGalleryNoticeRelayoutPanes = 0x400,   // the item pane and the chooser lay themselves out
    kGalleryNoticeRedrawItemFirst = 0x10,  // the item pane redrawn before the model is attached
    kGalleryNoticeAttachModel = 0x20,      // the camera takes the model again
    kGalleryNoticeRedrawItem = 0x40,
    kGalleryNoticeRedrawGrid = 0x80,
    kGalleryNoticeRedrawNames = 0x800,  // the name pane redrawn
};
std::uint32_t GalleryNoticeActions(std::int32_t kind, std::int32_t code);
// The actions that carry out a command's route.
std::uint32_t GalleryRouteActions(GalleryCommandRoute route);
