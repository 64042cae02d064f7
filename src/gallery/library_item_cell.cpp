#include "gallery/library_item_cell.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "draw/offscreen.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"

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
    std::snprintf(name_, sizeof name_, "%s", name ? name : "");
}

void K_GalleryItem::SetItem(K_LibraryItem* item, std::int32_t index) {
    item_ = item;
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
    const LibraryIcons& theirs = item->Icons();
    if (theirs.icon && theirs.mask) {
        DisposeOwnPictures();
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
    if (icons_.icon != icons.icon || icons_.mask != icons.mask) DisposeOwnPictures();
    icons_ = icons;
}

void K_LibraryItemCell::Free() {
    if (icons_.iconStrip) icons_.iconStrip->RemoveLastCell(nullptr);
    if (icons_.maskStrip) icons_.maskStrip->RemoveLastCell(nullptr);
    DisposeOwnPictures();
    delete this;
}

void K_LibraryItemCell::CellRect(IntRect* rect) const {
    const GalleryGrid grid = gridHost_ ? gridHost_->Grid() : GalleryGrid{};
    const std::int32_t index = gridHost_ ? gridHost_->IndexOf(this) : 0;
    const std::int32_t columns = grid.columns > 0 ? grid.columns : 1;
    const std::int32_t row = index / columns;
    const std::int32_t column = index % columns;
    if (row < grid.firstRow) {
        rect->top = rect->bottom = kCellOutOfView;
    } else {
        rect->top = kGalleryCellHeight * (row - grid.firstRow);
        rect->bottom = rect->top + kGalleryCellHeight;
    }
    rect->left = column * grid.cellWidth;
    rect->right = column == columns - 1 ? grid.rightEdge - 1 : rect->left + grid.cellWidth;
}

void K_LibraryItemCell::IconRect(IntRect* rect) const {
    const GalleryGrid grid = gridHost_ ? gridHost_->Grid() : GalleryGrid{};
    IntRect cell;
    CellRect(&cell);
    rect->left = cell.left + ((grid.cellWidth - kIconSize) >> 1);
    rect->top = cell.bottom - 65;
    rect->right = rect->left + kIconSize;
    rect->bottom = cell.bottom - 15;
}
