/*
 * Turns plain inputs into decisions for the gallery walk window: pane rectangles, clipboard
 * checks, camera arithmetic and sets of action bits. Nothing here keeps state between calls; what
 * changes is the caller's rectangle, streams or result values. A command goes through
 * GalleryCommandRouteOf and then GalleryRouteActions, while a notice is turned into bits directly
 * by GalleryNoticeActions. Both paths end in the same bit set, which the window carries out in its
 * own fixed order. The stream helpers depend on direction and position being set before a
 * transfer.
 */
#include "gallery/gallery_walk_window_rules.h"

#include <algorithm>

#include "core/four_char_code.h"
#include "core/stream.h"
#include "gallery/library_file.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/scale_plane.h"
#include "math/transform.h"

namespace {

constexpr std::int32_t kTabStripHeight = 20;
// This offset and the next two are measured up from the bottom edge, so the grid alone absorbs a
// change of window height.
constexpr std::int32_t kNameLineTop = 191;
constexpr std::int32_t kPreviewTop = 170;
constexpr std::int32_t kRotateStripTop = 15;
constexpr double kPreviewUnits = 0.0254;
constexpr std::int32_t kRotationStep = 4;
constexpr double kTurnSteps = 256.0;
constexpr double kDegreesPerRadian = 57.29577951;

std::int16_t RoundToWhole(Fixed value) {
    return static_cast<std::int16_t>((static_cast<std::int64_t>(value) + 0x8000) >> 16);
}

}  // namespace

void GalleryWalkPaneRect(IntRect* rect, std::int32_t code) {
    const std::int32_t top = rect->top;
    const std::int32_t bottom = rect->bottom;
    switch (code) {
        case kGalleryTabStripPart:
            rect->bottom = top + kTabStripHeight;
            break;
        case kGalleryPopupPart:
            rect->top = top + kTabStripHeight;
            rect->bottom = top + 2 * kTabStripHeight;
            break;
        case kGalleryGridPart:
            rect->top = top + 2 * kTabStripHeight;
            rect->bottom = bottom - kNameLineTop;
            break;
        case kGalleryNamePart:
            rect->top = bottom - kNameLineTop;
            rect->bottom = bottom - kPreviewTop;
            break;
        case kGalleryItemPart:
            rect->top = bottom - kPreviewTop;
            rect->bottom = bottom - kRotateStripTop;
            break;
        case kGalleryRotatePart:
            rect->top = bottom - kRotateStripTop;
            break;
        default:
            break;
    }
}

const char* GalleryWalkTitle(bool threeD) {
    return threeD ? "3-D Galleries" : "2-D Galleries";
}

bool CanPasteIntoGallery(K_Stream* stream) {
    // Position 0 counts as nothing written: after CopyLibraryItem has written a body, the
    // clipboard stands at that body's end. A caller whose stream may have been rewound goes
    // through ClipboardHoldsItem instead.
    if (!stream || stream->Position() == 0) return false;
    const std::int32_t position = stream->Position();
    const std::int32_t direction = stream->IsWriting();
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    std::uint32_t tag = 0;
    // ReadWriteValue moves data whichever way the stream is set, so the reading direction must be
    // in force by now. A nonzero result is a failed read, and the tag is then not considered.
    const bool read = stream->ReadWriteValue(&tag, kValueBig32) == 0;
    // Done before the result is judged, so a failed read also leaves the stream where the caller
    // had it.
    stream->SetPosition(position);
    stream->SetDirection(direction);
    return read && (tag == FourCC("PRSM") || tag == FourCC("PGRP") || tag == FourCC("FEAT"));
}

bool ClipboardHoldsItem(K_Stream* clipboard) {
    if (!clipboard || clipboard->Length() == 0) return false;
    const std::int32_t position = clipboard->Position();
    // Moving to the end gets a rewound clipboard past the position test in CanPasteIntoGallery. A
    // 300-byte clipboard standing at 0 is moved to 300, checked from its start, and set back to 0.
    clipboard->SetPosition(clipboard->Length());
    const bool item = CanPasteIntoGallery(clipboard);
    clipboard->SetPosition(position);
    return item;
}

bool HasStoredView(const IconRecord& position, const IconRecord& angles) {
    // One nonzero field in either record is enough to count as a view.
    return position != IconRecord{} || angles != IconRecord{};
}

std::int32_t RunGalleryEditCommand(GalleryItemEdits* items, std::uint32_t code) {
    switch (code) {
        case kGalleryCopy:
            return items->Copy();
        case kGalleryRename:
            return items->Rename();
        case kGalleryPaste:
            return items->Paste();
        case kGalleryClear:
            return items->Clear();
        case kGalleryCut: {
            const std::int32_t copied = items->Copy();
            // Clearing is reached only after a copy that did not fail, so an item that could not
            // be copied stays in the library.
            if (copied < 0) return copied;
            return items->Clear() < 0 ? -1 : copied;
        }
        case kGalleryDuplicate: {
            const std::int32_t copied = items->Copy();
            return copied < 0 ? copied : items->Paste();
        }
        default:
            return 0;
    }
}

std::int32_t CopyLibraryItem(K_LibraryFile* library, K_Stream* file, std::int32_t index,
                             K_Stream* clipboard) {
    K_LibraryEntry* entry = library ? library->EntryAt(index) : nullptr;
    if (!entry || !file || !clipboard || index < 0 || index >= library->Count()) return -1;
    // ReadWriteBytes follows each stream's direction, so the same call below reads from the
    // library file and writes to the clipboard.
    file->SetDirection(kStreamReading);
    library->SeekEntry(file, index);
    clipboard->SetDirection(kStreamWriting);
    clipboard->SetPosition(0);
    // Without dropping the old length, a shorter body would leave the tail of the previous
    // contents behind it.
    clipboard->SetLength(0);
    std::uint8_t piece[kItemCopyPiece];
    std::int32_t pieces = 0;
    std::int32_t result = 0;
    // `left` falls by a whole piece each time and may end below zero. A body of 600 bytes goes as
    // 256, 256 and 88, with `left` running 600, 344, 88, -168, and gives 3. An empty body gives 0,
    // which is not a failure.
    for (std::int32_t left = entry->ChunkSize(); left > 0 && result == 0; left -= kItemCopyPiece) {
        const std::int32_t size = std::min(left, kItemCopyPiece);
        result = file->ReadWriteBytes(piece, size);
        if (result == 0) result = clipboard->ReadWriteBytes(piece, size);
        ++pieces;
    }
    // Pairs with SeekEntry and runs after a failed transfer as well. In that case the clipboard
    // has already been emptied and may hold part of the body.
    library->LeaveEntry(file);
    return result == 0 ? pieces : -1;
}

std::int32_t FeatureScaleRatio(const K_Scale& itemScale, std::int32_t* ratio) {
    K_Scale preview;
    preview.Set(kPreviewUnits);
    const double factor = preview.RatioFrom(itemScale);
    // The band is wider below one than above it: 0.9995 returns 0, while 1.0005 goes on to the
    // fixed-point ratio. `*ratio` is written only when 1 is returned, so callers must not read it
    // after 0 or -1.
    if (factor >= 0.999 && factor <= 1.0001) return 0;
    Fixed fixed = 0;
    if (preview.FixedRatioFrom(itemScale, &fixed) != 0) return -1;
    *ratio = fixed;
    return 1;
}

std::int32_t StepGalleryRotation(std::int32_t rotation, std::int32_t direction) {
    // The mask wraps both ways: 254 + 4 is 258 and becomes 2, and 0 - 4 becomes 252. A full turn
    // takes 64 presses.
    return (rotation + (direction == 0 ? kRotationStep : -kRotationStep)) & 0xFF;
}

IconRecord RotatedCameraPosition(const IconRecord& stored, const IconRecord& centre, std::int16_t z,
                                 std::int32_t rotation) {
    // The camera place is carried as the position of a transform, so turning that transform about
    // the centre moves the place along a circle, and its new position is the answer.
    K_Transform place;
    place.Init();
    place.SetPosition(FixedVector3{stored.x * 0x10000, stored.y * 0x10000, z * 0x10000});
    // kTurnSteps is a double, which keeps the division from truncating to 0 for rotations below
    // 256. A rotation of 64 gives 90 degrees, about 1.5708 radians.
    const double radians = rotation / kTurnSteps * 360.0 / kDegreesPerRadian;
    place.RotateAbout(FixedVector3{0, 0, DoubleToFixed(radians)},
                      FixedVector3{centre.x * 0x10000, centre.y * 0x10000, centre.z * 0x10000});
    const FixedVector3 turned = place.GetPosition();
    return IconRecord{RoundToWhole(turned.x), RoundToWhole(turned.y), z};
}

// Commands ask the window to act, so a removal or edit of the item becomes the Clear or Rename
// command itself. The same kind and code arriving as a notice only reattach the model and redraw;
// see GalleryNoticeActions.
GalleryCommandRoute GalleryCommandRouteOf(std::int32_t kind, std::int32_t code) {
    using R = GalleryCommandRoute;
    switch (kind) {
        case kNoticeRemoval:
            return code == kGalleryCodeItem ? R::kClear : R::kNone;
        case kNoticeChange:
            if (code == kGalleryCodeObjects || code == kGalleryCodeTexture ||
                code == kGalleryCodeCamera)
                return R::kRedrawItem;
            if (code == kGalleryCodeItem) return R::kRedrawGrid;
            if (code == kGalleryCodeNames) return R::kRedrawGridAndNames;
            return R::kNone;
        case kNoticeEdit:
            return code == kGalleryCodeItem ? R::kRename : R::kNone;
        case kNoticeRefresh:
            if (code == kGalleryCodeItem) return R::kRelayoutGrid;
            if (code == kGalleryCodeTexture) return R::kReattachAndRedraw;
            if (code == kGalleryCodeReset) return R::kRelayoutPanes;
            return R::kNone;
        default:
            return R::kNone;
    }
}

std::uint32_t GalleryRouteActions(GalleryCommandRoute route) {
    using R = GalleryCommandRoute;
    // The switch has no default, so a compiler that checks enum switches can point out a new route
    // without actions. The return after it covers values outside the enum.
    switch (route) {
        case R::kNone:
            return kGalleryNoticeIgnored;
        case R::kClear:
            return kGalleryNoticeClear;
        case R::kRedrawItem:
            return kGalleryNoticeRedrawItem;
        case R::kRedrawGrid:
            return kGalleryNoticeRedrawGrid;
        case R::kRedrawGridAndNames:
            return kGalleryNoticeRedrawGrid | kGalleryNoticeRedrawNames;
        case R::kRename:
            return kGalleryNoticeRename;
        case R::kRelayoutGrid:
            return kGalleryNoticeRelayoutGrid;
        case R::kReattachAndRedraw:
            return kGalleryNoticeAttachModel | kGalleryNoticeRedrawItem;
        case R::kRelayoutPanes:
            return kGalleryNoticeRelayoutGrid | kGalleryNoticeRelayoutPanes;
    }
    return kGalleryNoticeIgnored;
}

namespace {

// The pane that shows a change of `code`: the item pane for the model, objects, textures and
// camera, the grid for the items.
std::uint32_t RedrawFor(std::int32_t code) {
    if (code == kGalleryCodeModel || code == kGalleryCodeObjects || code == kGalleryCodeTexture ||
        code == kGalleryCodeCamera)
        return kGalleryNoticeRedrawItem;
    // kGalleryNoticeIgnored is 0, so the callers can combine this result with other bits even when
    // no pane shows the change.
    return code == kGalleryCodeItem ? kGalleryNoticeRedrawGrid : kGalleryNoticeIgnored;
}

}  // namespace

std::uint32_t GalleryNoticeActions(std::int32_t kind, std::int32_t code) {
    switch (kind) {
        case kNoticeEvent:
            if (code == kGalleryCodeTexture) return kGalleryNoticeApplySettings;
            if (code == kGalleryCodeRead) return kGalleryNoticeOpenFirstItem;
            if (code == kGalleryCodeReset)
                return kGalleryNoticeRecolour | kGalleryNoticeApplySettings;
            return kGalleryNoticeIgnored;
        case kNoticeComing:
        case kNoticeRemoval:
        case kNoticeEdit:
            // The model is attached again for any code of these three kinds; the code decides only
            // which pane is redrawn.
            return kGalleryNoticeAttachModel | RedrawFor(code);
        case kNoticeChange:
            return RedrawFor(code);
        case kNoticeRefresh: {
            // `first` holds the work that precedes attaching the model. An item refresh gives 0x8
            // | 0x20 | 0x80, so the grid is laid out, the model attached and the grid redrawn. A
            // texture refresh gives 0x4 | 0x10 | 0x20 | 0x40, which redraws the item pane both
            // before and after the attach.
            std::uint32_t first = kGalleryNoticeIgnored;
            if (code == kGalleryCodeItem)
                first = kGalleryNoticeRelayoutGrid;
            else if (code == kGalleryCodeTexture)
                first = kGalleryNoticeApplySettings | kGalleryNoticeRedrawItemFirst;
            else if (code == kGalleryCodeRead)
                first = kGalleryNoticeApplySettings;
            else if (code == kGalleryCodeReset)
                first = kGalleryNoticeRecolour | kGalleryNoticeApplySettings;
            return first | kGalleryNoticeAttachModel | RedrawFor(code);
        }
        default:
            return kGalleryNoticeIgnored;
    }
}
