// The cells of the gallery grid: K_GalleryItem (a list cell bound to one library entry, with
// the item's name) and K_LibraryItemCell, the 50 by 50 picture of a library item with its name
// below, which takes over the item's pictures and records.  Portable: the grid it lies in is
// described by its pane through K_GalleryGridHost.
#pragma once

#include <cstdint>

#include "draw/item_rows.h"
#include "gallery/library_file.h"

class K_Camera;
class K_Drawable;
class K_File;
class K_IconStrip;
class K_Offscreen;

// What a cell asks of the gallery walk window to build its pictures: the preview camera, the
// library's file and index, and the opening of an item into the preview world.
class K_IconBuildWindow {
public:
    virtual ~K_IconBuildWindow() = default;
    virtual K_Camera* PreviewCamera() = 0;
    virtual K_File* LibraryFileObject() = 0;
    virtual K_LibraryFile* Library() = 0;
    virtual void OpenLibraryItem(std::int32_t index) = 0;
};

// The grid as a pane lays it out.
struct GalleryGrid {
    std::int32_t columns = 1;
    std::int32_t cellWidth = 0;
    std::int32_t firstRow = 0;   // the first row shown
    std::int32_t rightEdge = 0;  // the pane's right edge
};

// What a cell asks of the pane that shows it.
class K_GalleryGridHost {
public:
    virtual ~K_GalleryGridHost() = default;
    virtual GalleryGrid Grid() const = 0;
    // The cell's index in the pane's cell list, or -1.
    virtual std::int32_t IndexOf(const K_ListCell* cell) const = 0;
    // Where the cells draw (the pane), and the pixel depth they draw at.
    virtual K_Drawable* DrawTarget() { return nullptr; }
    virtual std::int32_t DrawingDepth() const { return 8; }
};

inline constexpr std::int32_t kGalleryColumns = 3;
// The width the pane keeps free for its vertical scroll bar.
inline constexpr std::int32_t kGalleryScrollBarWidth = 16;

// The width of one of the three columns of a pane `paneWidth` wide.
std::int32_t GalleryColumnWidth(std::int32_t paneWidth);
// Whole rows of three for `cells` cells.
std::int32_t GalleryRowCount(std::int32_t cells);
// The cell under (h, v) of a grid of `cells` cells: the row clamped to the rows there are, the
// column to the three columns (the scroll bar's margin lies right of the last one), the index to
// the cells.  -1 without cells or without a column width.
std::int32_t GalleryCellAt(const GalleryGrid& grid, std::int32_t cells, std::int32_t h,
                           std::int32_t v);

inline constexpr std::int32_t kGalleryCellHeight = 68;
inline constexpr std::int32_t kGalleryNameCapacity = 256;
// The top and bottom of a cell above the first row shown.
inline constexpr std::int32_t kCellOutOfView = -32000;

class K_GalleryItem : public K_ListCell {
public:
    // No window, no item, an empty name, the mark set.
    virtual void Init();
    // Binds the cell to `item` (the index-th of its library): the item's name, or "Object %i"
    // with index + 1 when it has none.
    virtual void SetItem(K_LibraryItem* item, std::int32_t index);
    // The row of the text list: the mark glyph (when set) and the name in the row ending at the
    // cell's bottom, and a line along the pane's right edge.
    void Draw() override;
    // Stores the flag, erases the row and draws it, inverted when on.
    void SetHighlighted(std::int32_t on) override;
    const char* Name() const { return name_; }
    // Copies at most 255 characters.
    void SetName(const char* name);
    K_LibraryEntry* Item() const { return item_; }
    void SetGridHost(K_GalleryGridHost* host) { gridHost_ = host; }
    K_GalleryGridHost* GridHost() const { return gridHost_; }
    std::int32_t Mark() const { return mark_; }

protected:
    K_GalleryGridHost* gridHost_ = nullptr;
    K_LibraryEntry* item_ = nullptr;
    char name_[kGalleryNameCapacity] = {};
    std::int32_t mark_ = 0;
};

class K_LibraryItemCell : public K_GalleryItem {
public:
    static K_LibraryItemCell* New();

    // K_GalleryItem's Init; no pictures, both rectangles (0, 0, 50, 50), no strips, both flags
    // clear, the records zero.
    void Init() override;
    // The name as K_GalleryItem gives it; the item's pictures taken over when it has both (own
    // pictures held before are disposed), else none; the records copied either way.
    void SetItem(K_LibraryItem* item, std::int32_t index) override;
    // Own pictures disposed, strip cells given back (K_IconStrip::RemoveLastCell); then the
    // cell is freed.
    void Free() override;
    std::int32_t Height() override { return kGalleryCellHeight; }
    // The cell's place in its host's grid: row index / columns above the first row shown gives
    // top = bottom = -32000; a cell of the last column reaches the pane's right edge - 1.
    void CellRect(IntRect* rect) const;
    // The 50 by 50 box in which the picture is drawn.
    void IconRect(IntRect* rect) const;
    // The picture drawn at `depth` bits per pixel (the icon from 4 bits on, else the mask) and
    // its rectangle in that picture; null when the cell has none.
    K_Offscreen* PictureFor(std::int32_t depth, IntRect* source) const;
    // Draws the picture framed and shadowed and the name below it, into the host's target.
    void Draw() override;
    // Stores the flag and draws the cell on light grey, inverted but for its picture when on.
    void SetHighlighted(std::int32_t on) override;

    // The name prompt "Save object as" ("Object Name:") on the cell's name: 1 after OK with the
    // name changed, 0 after Cancel (and always without a display) with the name as it was.
    std::int32_t PromptName();

    void SetWindow(K_IconBuildWindow* window) { window_ = window; }
    // Renders the item (the index-th of the library) into a 50 by 50 icon and its mask with the
    // window's camera, in the current strips (or pictures of its own), with the records of its
    // placement, and writes them into the library file unless it may not be written.  Nothing
    // without a window or for a cell whose item brought its pictures.  The shared off-screen,
    // the camera's viewport and drawing rectangle and the device centre are put back.
    void BuildIcon(std::int32_t index);

    // The pictures and records as WriteItemIcons stores them.
    LibraryIcons Icons() const { return CurrentPictures(icons_); }
    // Pictures built for the cell: strip cells, or pictures the cell now owns.
    void SetBuiltIcons(const LibraryIcons& icons);
    std::int32_t HasIcons() const { return hasIcons_; }
    std::int32_t SaveNeeded() const { return saveNeeded_; }
    void SetSaveNeeded(std::int32_t flag) { saveNeeded_ = flag; }

    // The pass that renders the pictures into the two targets and keeps them (BuildIcon's,
    // and BuildGalleryIcons' for each cell); marks the cell for saving.
    void RenderPictures(std::int32_t index, K_Camera* camera, K_Offscreen* iconTarget,
                        K_Offscreen* maskTarget);
    // Writes the pictures into a library file that may be written; nothing otherwise.
    void WriteBack(std::int32_t index);

private:
    void DisposeOwnPictures();
    void TakePicture(K_Offscreen* target, bool mask);

    K_IconBuildWindow* window_ = nullptr;
    LibraryIcons icons_;
    std::int32_t saveNeeded_ = 0;
    std::int32_t hasIcons_ = 0;
};

// Builds the pictures of every cell (cell i is item i) that has none, with one progress window
// "Building icons..." (maximum twice the cells: values 1 to n while building, n + 1 to 2n while
// saving), and then writes them all back unless the library may not be written.  The chunk
// readers leave the progress bar alone meanwhile.  Nothing without a camera or cells.
void BuildGalleryIcons(K_IconBuildWindow* window, K_LibraryItemCell* const* cells,
                       std::int32_t count);
