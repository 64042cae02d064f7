/*
 * Gives each gallery cell its name, its place in the grid and its two pictures, an icon and a
 * mask. A cell takes the pictures from its library item when the item has both; otherwise they are
 * rendered through the window's preview camera, kept in the cell and written to the library file.
 * Rendering goes through the global shared off-screen, the device centre and the camera, so
 * RenderState must be set up before the first frame, and the shared off-screen is put back before
 * saving. BuildIcon does this for one cell, BuildGalleryIcons for a list, rendering first and
 * saving in a second pass.
 */
#include "gallery/library_item_cell.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/cursor.h"
#include "core/file.h"
#include "core/progress.h"
#include "draw/device_points.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"
#include "textures/texture_manager.h"
#include "walk/camera.h"
#include "walk/model_holder.h"

namespace {

constexpr IntRect kIconBounds{0, 0, kIconSize, kIconSize};

}  // namespace

// ---- gallery items ---------------------------------------------------------------------------

void K_GalleryItem::Init() {
    item_ = nullptr;
    name_[0] = '\0';
    mark_ = 1;
}

void K_GalleryItem::SetName(const char* name) {
    // Cuts a name that is too long to fit name_ and still ends it with a zero; null gives an empty
    // name.
    std::snprintf(name_, sizeof name_, "%s", name ? name : "");
}

void K_GalleryItem::SetItem(K_LibraryItem* item, std::int32_t index) {
    item_ = item;
    // An item without a name, or no item, shows its place counted from 1: index 0 gives "Object
    // 1".
    if (item && item->Name()) {
        SetName(item->Name());
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "Object %i", index + 1);
        SetName(name);
    }
}

// ---- library item cells ----------------------------------------------------------------------

K_LibraryItemCell* K_LibraryItemCell::New() {
    auto* cell = new (std::nothrow) K_LibraryItemCell();
    if (cell) cell->Init();
    return cell;
}

void K_LibraryItemCell::Init() {
    K_GalleryItem::Init();
    icons_ = LibraryIcons{};
    icons_.iconRect = icons_.maskRect = kIconBounds;
    saveNeeded_ = 0;
    hasIcons_ = 0;
}

void K_LibraryItemCell::DisposeOwnPictures() {
    // A picture with a strip beside it lies in the strip's bitmap, which other cells share, so
    // only pictures without a strip are disposed. The strip pointers stay set; the caller replaces
    // them if needed.
    if (icons_.icon && !icons_.iconStrip) icons_.icon->Dispose();
    if (icons_.mask && !icons_.maskStrip) icons_.mask->Dispose();
    icons_.icon = icons_.mask = nullptr;
}

void K_LibraryItemCell::SetItem(K_LibraryItem* item, std::int32_t index) {
    K_GalleryItem::SetItem(item, index);
    if (!item) {
        hasIcons_ = 0;
        return;
    }
    // Icons() returns by value, so this reference holds a snapshot that lives to the end of the
    // method.
    const LibraryIcons& theirs = item->Icons();
    // Both pictures are needed. An item with only one counts as having none, so a later build
    // renders the pair, but its five records are still copied.
    if (theirs.icon && theirs.mask) {
        DisposeOwnPictures();
        // TakeImages ends the item's ownership, so from here the cell alone disposes pictures that
        // are not in a strip.
        icons_ = item->TakeImages();
        hasIcons_ = 1;
    } else {
        hasIcons_ = 0;
        icons_.centre = theirs.centre;
        icons_.cameraPosition = theirs.cameraPosition;
        icons_.cameraAngles = theirs.cameraAngles;
        icons_.spare1 = theirs.spare1;
        icons_.spare2 = theirs.spare2;
    }
}

void K_LibraryItemCell::SetBuiltIcons(const LibraryIcons& icons) {
    // Getting the same two pictures back, perhaps with new records, must not dispose them; the
    // pointers are about to be stored again.
    if (icons_.icon != icons.icon || icons_.mask != icons.mask) DisposeOwnPictures();
    icons_ = icons;
}

void K_LibraryItemCell::Free() {
    // The strip pointers are left set after this, which is what stops DisposeOwnPictures from
    // disposing the strips' bitmaps.
    if (icons_.iconStrip) icons_.iconStrip->RemoveLastCell(nullptr);
    if (icons_.maskStrip) icons_.maskStrip->RemoveLastCell(nullptr);
    DisposeOwnPictures();
    delete this;
}

void K_LibraryItemCell::CellRect(IntRect* rect) const {
    const GalleryGrid grid = gridHost_ ? gridHost_->Grid() : GalleryGrid{};
    const std::int32_t index = gridHost_ ? gridHost_->IndexOf(this) : 0;
    // Keeps the divisions below from dividing by zero. With 3 columns, index 7 falls in row 2,
    // column 1.
    const std::int32_t columns = grid.columns > 0 ? grid.columns : 1;
    const std::int32_t row = index / columns;
    const std::int32_t column = index % columns;
    // A row scrolled off above gets an empty rectangle, top equal to bottom. Rows below the pane
    // are not treated specially.
    if (row < grid.firstRow) {
        rect->top = rect->bottom = kCellOutOfView;
    } else {
        rect->top = kGalleryCellHeight * (row - grid.firstRow);
        rect->bottom = rect->top + kGalleryCellHeight;
    }
    rect->left = column * grid.cellWidth;
    // The last column runs to the right edge and so takes up the pixels left over when the pane
    // width does not divide evenly.
    rect->right = column == columns - 1 ? grid.rightEdge - 1 : rect->left + grid.cellWidth;
}

void K_LibraryItemCell::IconRect(IntRect* rect) const {
    const GalleryGrid grid = gridHost_ ? gridHost_->Grid() : GalleryGrid{};
    IntRect cell;
    CellRect(&cell);
    // Centres on the grid's cell width, not on the cell's own rectangle, so the icon in a wider
    // last column keeps the same spacing. A width of 90 leaves (90 - 50) >> 1 = 20 pixels on the
    // left.
    rect->left = cell.left + ((grid.cellWidth - kIconSize) >> 1);
    rect->top = cell.bottom - 65;
    rect->right = rect->left + kIconSize;
    rect->bottom = cell.bottom - 15;
}

K_Offscreen* K_LibraryItemCell::PictureFor(std::int32_t depth, IntRect* source) const {
    const bool icon = depth >= 4;
    const LibraryIcons pictures = CurrentPictures(icons_);
    *source = icon ? pictures.iconRect : pictures.maskRect;
    return icon ? pictures.icon : pictures.mask;
}

// ---- the grid ---------------------------------------------------------------------------------

std::int32_t GalleryColumnWidth(std::int32_t paneWidth) {
    return std::max(paneWidth - kGalleryScrollBarWidth, 0) / kGalleryColumns;
}

std::int32_t GalleryRowCount(std::int32_t cells) {
    // Rounds up, so a partly filled row counts: with 4 columns, 9 cells would need (9 + 3) / 4 = 3
    // rows.
    return cells > 0 ? (cells + kGalleryColumns - 1) / kGalleryColumns : 0;
}

std::int32_t GalleryCellAt(const GalleryGrid& grid, std::int32_t cells, std::int32_t h,
                           std::int32_t v) {
    // Besides reporting an empty grid, this guards the division by cellWidth and keeps the upper
    // limits of the clamps below from going under 0.
    if (cells <= 0 || grid.cellWidth <= 0) return -1;
    const std::int32_t row =
        std::clamp(grid.firstRow + v / kGalleryCellHeight, 0, GalleryRowCount(cells) - 1);
    const std::int32_t column = std::clamp(h / grid.cellWidth, 0, kGalleryColumns - 1);
    // The last row may be partly filled, so the result is limited again: a point beyond the last
    // cell picks the last cell, not -1.
    return std::clamp(kGalleryColumns * row + column, 0, cells - 1);
}

// ---- building pictures -----------------------------------------------------------------------

namespace {

constexpr std::uint32_t kCopyRop = 0x00CC0020;  // SRCCOPY
constexpr std::int32_t kIconHalf = kIconSize / 2;
constexpr std::int32_t kWalkViewWidth = 204;
constexpr std::int32_t kWalkViewHeight = 155;

// What a build changes of the drawing state and the camera, put back at its end.
struct RenderState {
    // The render flags are not kept here; RenderPictures puts those back itself.
    explicit RenderState(K_Camera* renderer)
        : shared(gSharedOffscreen), centre(gDeviceCentre), camera(renderer) {
        if (camera) {
            halfWidth = camera->ViewportHalfWidth();
            halfHeight = camera->ViewportHalfHeight();
            drawing = camera->DrawingRect();
        }
    }
    ~RenderState() {
        gSharedOffscreen = shared;
        gDeviceCentre = centre;
        if (camera) {
            camera->SetViewportSize(halfWidth, halfHeight);
            camera->SetDrawingRect(drawing);
        }
    }
    K_Offscreen* shared;
    IntPoint centre;
    K_Camera* camera;
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
    IntRect drawing;
};

// One frame into `target` through a 50 by 50 view centred at (25, 25), with the flags.
void RenderInto(K_Camera* camera, K_Offscreen* target, std::uint32_t flags) {
    gSharedOffscreen = target;
    // Without a display the rasteriser draws into a memory picture once it is its target
    // (nothing changes while the rasteriser is not running).
    if (auto* memory = dynamic_cast<K_MemoryOffscreen*>(target)) memory->BecomeCubeRasterTarget();
    gDeviceCentre = IntPoint{kIconHalf, kIconHalf};
    camera->SetDrawingRect(kIconBounds);
    // Takes half the width and height, the same measure RenderState saves and restores.
    camera->SetViewportSize(kIconHalf, kIconHalf);
    camera->SetRenderFlags(flags);
    if (camera->Holder()) camera->Holder()->BumpChangeStamp();
    camera->RenderFrame(0, 0);
}

IconRecord RecordOf(const std::int16_t* words) {
    return IconRecord{words[0], words[1], words[2]};
}

}  // namespace

void K_LibraryItemCell::BuildIcon(std::int32_t index) {
    K_Camera* camera = window_ ? window_->PreviewCamera() : nullptr;
    RenderState kept(camera);
    K_Offscreen* iconTarget = MakeIconBitmap(kIconBounds, -1);
    K_Offscreen* maskTarget = MakeIconBitmap(kIconBounds, -1);
    if (camera && iconTarget && maskTarget && !hasIcons_) {
        RenderPictures(index, camera, iconTarget, maskTarget);
        // The shared off-screen still points at maskTarget after rendering. It is put back before
        // the save and before the targets are disposed, since kept is only destroyed on return.
        gSharedOffscreen = kept.shared;
        WriteBack(index);
    }
    if (iconTarget) iconTarget->Dispose();
    if (maskTarget) maskTarget->Dispose();
}

void K_LibraryItemCell::RenderPictures(std::int32_t index, K_Camera* camera,
                                       K_Offscreen* iconTarget, K_Offscreen* maskTarget) {
    // WriteBack does nothing for a cell without this mark, and BuildGalleryIcons uses it to choose
    // the cells to save.
    saveNeeded_ = 1;
    char text[kGalleryNameCapacity + 32];
    std::snprintf(text, sizeof text, "Building Item %d: %s", index, name_);
    SetProgressText1(text);
    SetProgressValue(index + 1);
    StepProgress(0);
    SetCursorById(kBusyCursorId);
    window_->OpenLibraryItem(index);

    // The icon: a measuring frame for the scene's bounds, then the frame that fits them.
    const std::uint32_t flags = camera->GetRenderFlags(0xFFFFFFFF);
    iconTarget->BeginDrawing();
    RenderInto(camera, iconTarget, flags | kWalkMeasuring);
    const std::int16_t* bounds = camera->SceneBounds();
    // The bounds are two corners of three words each, and the centre is their midpoint. The sums
    // are made in int, so they cannot overflow 16 bits; the shift rounds down, so -5 and 2 give
    // -2.
    icons_.centre = IconRecord{static_cast<std::int16_t>((bounds[0] + bounds[3]) >> 1),
                               static_cast<std::int16_t>((bounds[1] + bounds[4]) >> 1),
                               static_cast<std::int16_t>((bounds[2] + bounds[5]) >> 1)};
    camera->FitToBounds(kIconSize, kIconSize);
    RenderInto(camera, iconTarget, flags & ~(kWalkDithering | kWalkMeasuring));
    // The placement that shows the item in the walk window's view.
    camera->FitToBounds(kWalkViewWidth, kWalkViewHeight);
    icons_.cameraPosition = RecordOf(camera->Position());
    icons_.cameraAngles = RecordOf(camera->Angles());
    camera->SetRenderFlags(flags);
    iconTarget->EndDrawing();
    // The walk view fit above changed the camera's placement; fitting to the icon size again makes
    // the mask line up with the icon.
    camera->FitToBounds(kIconSize, kIconSize);

    // The mask: the same view in black outlines on monochrome faces.
    maskTarget->BeginDrawing();
    RenderInto(camera, maskTarget,
               (flags & ~kWalkDithering) | kWalkMonochrome | kWalkBlackOutlines);
    camera->SetRenderFlags(flags);
    maskTarget->EndDrawing();

    // A software copy reports its rows to the progress bar: the bar keeps the item's value.
    const std::int32_t value = GetProgressValue();
    TakePicture(iconTarget, false);
    TakePicture(maskTarget, true);
    SetProgressValue(value);
}

void BuildGalleryIcons(K_IconBuildWindow* window, K_LibraryItemCell* const* cells,
                       std::int32_t count) {
    K_Camera* camera = window ? window->PreviewCamera() : nullptr;
    if (!camera || count <= 0) return;
    // Set only after the early return, so that path cannot leave it on.
    gSuppressReadProgress = 1;
    {
        RenderState kept(camera);
        K_Offscreen* iconTarget = MakeIconBitmap(kIconBounds, -1);
        K_Offscreen* maskTarget = MakeIconBitmap(kIconBounds, -1);
        bool opened = false;
        // If either target could not be made, nothing is rendered, but the saving loop still runs
        // for cells already marked.
        for (std::int32_t i = 0; iconTarget && maskTarget && i < count; ++i) {
            K_LibraryItemCell* cell = cells[i];
            if (!cell || cell->HasIcons()) continue;
            // The window opens at the first cell that needs pictures, so a gallery that has them
            // all shows none.
            if (!opened) {
                OpenProgressNoButton();
                SetProgressTitle("Torvex Mazewright");
                SetProgressText1("Building icons...");
                // Each cell counts twice, once per pass. With 10 cells, cell 3 sets the bar to 4
                // when rendered and to 14 when saved.
                SetProgressMaximum(2 * count);
                SetProgressValue(0);
                PumpProgress();
                opened = true;
            }
            cell->SetWindow(window);
            cell->RenderPictures(i, camera, iconTarget, maskTarget);
        }
        gSharedOffscreen = kept.shared;
        for (std::int32_t i = 0; i < count; ++i) {
            K_LibraryItemCell* cell = cells[i];
            if (!cell || !cell->SaveNeeded()) continue;
            cell->WriteBack(i);
            char text[kGalleryNameCapacity + 32];
            std::snprintf(text, sizeof text, "Saving Item %d: %s", i, cell->Name());
            SetProgressText1(text);
            SetProgressValue(count + i + 1);
            StepProgress(0);
        }
        if (opened) CloseProgress();
        if (iconTarget) iconTarget->Dispose();
        if (maskTarget) maskTarget->Dispose();
    }
    gSuppressReadProgress = 0;
}

// Into the next cell of the current strip, or into a picture of the cell's own.
void K_LibraryItemCell::TakePicture(K_Offscreen* target, bool mask) {
    K_IconStrip* strip = mask ? gCurrentMaskStrip : gCurrentIconStrip;
    K_Offscreen*& picture = mask ? icons_.mask : icons_.icon;
    IntRect& rect = mask ? icons_.maskRect : icons_.iconRect;
    K_IconStrip*& pictureStrip = mask ? icons_.maskStrip : icons_.iconStrip;
    if (strip) {
        IntRect cell = kIconBounds;
        // On failure the cell keeps the picture it had; the old one is disposed only once the
        // strip holds the new copy.
        if (strip->AddCell(target, &cell, kCopyRop) != 0) return;
        if (picture && !pictureStrip) picture->Dispose();
        // Asked for after AddCell, because a strip that grows replaces its bitmap.
        picture = strip->Bitmap();
        rect = cell;
        pictureStrip = strip;
        return;
    }
    // An existing picture of the cell's own is drawn over again. One in a strip is not the cell's
    // to reuse or dispose, so a new picture takes its place.
    if (!picture || pictureStrip) {
        picture = MakeIconBitmap(kIconBounds, mask ? kMaskDepth : kIconDepth);
        pictureStrip = nullptr;
        rect = kIconBounds;
        if (!picture) return;
    }
    picture->CopyBitsIn(target, kIconBounds, rect);
}

// A library that may be written keeps the pictures: the next showing reads them.
void K_LibraryItemCell::WriteBack(std::int32_t index) {
    K_File* file = window_->LibraryFileObject();
    K_LibraryFile* library = window_->Library();
    // Both pictures must be there: if TakePicture could not make one, the library is left as it
    // is.
    if (!saveNeeded_ || !file || !library || !icons_.icon || !icons_.mask) return;
    file->SetKind(kFileOpenOnce, "Load Library:");
    file->SetDirection(kStreamReading);
    if (file->Open() != 0) return;
    // The file is opened for reading first and switched to writing only when it is not read-only,
    // since the library refuses to edit a stream that cannot be written.
    if (file->IsReadOnly() == 0) {
        file->SetDirection(kStreamWriting);
        library->WriteItemIcons(file, index, icons_);
    }
    file->Close();
}
