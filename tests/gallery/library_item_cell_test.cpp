// Library item cells: their place in the grid, their picture box, their names and the pictures
// they take over from the library's items.
#include "gallery/library_item_cell.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw/offscreen.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"
#include "rect_expect.h"

namespace {

class TestGrid : public K_GalleryGridHost {
public:
    GalleryGrid grid;
    std::vector<const K_ListCell*> cells;
    GalleryGrid Grid() const override { return grid; }
    std::int32_t IndexOf(const K_ListCell* cell) const override {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == cell) return static_cast<std::int32_t>(i);
        return -1;
    }
};

struct Cells {
    explicit Cells(std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            K_LibraryItemCell* cell = K_LibraryItemCell::New();
            cell->SetGridHost(&host);
            host.cells.push_back(cell);
            made.push_back(cell);
        }
    }
    ~Cells() {
        for (K_LibraryItemCell* cell : made)
            cell->Free();
    }
    IntRect CellRect(std::int32_t index) const {
        IntRect rect;
        made[static_cast<std::size_t>(index)]->CellRect(&rect);
        return rect;
    }
    TestGrid host;
    std::vector<K_LibraryItemCell*> made;
};

TEST(LibraryItemCell, CellsLieInTheGridFromTheFirstRowShown) {
    Cells cells(6);
    const std::int32_t w = 62;
    cells.host.grid = GalleryGrid{3, w, 1, 204};
    struct Case {
        std::int32_t index;
        IntRect rect;
    };
    const Case cases[] = {
        {4, {w, 0, 2 * w, 68}},
        {5, {2 * w, 0, 203, 68}},
        {3, {0, 0, w, 68}},
        {0, {0, kCellOutOfView, w, kCellOutOfView}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ExpectRect(cells.CellRect(c.index), c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    }
    EXPECT_EQ(cells.made[0]->Height(), 68);
}

TEST(LibraryItemCell, ThePictureBoxIsCentredAboveTheName) {
    Cells cells(1);
    cells.host.grid = GalleryGrid{1, 62, 0, 63};
    ExpectRect(cells.CellRect(0), 0, 0, 62, 68);
    IntRect box;
    cells.made[0]->IconRect(&box);
    ExpectRect(box, 6, 3, 56, 53);
}

TEST(LibraryItemCell, ItemsWithoutANameAreNumberedFromOne) {
    Cells cells(1);
    auto* item = new K_LibraryItem;
    item->Init();
    cells.made[0]->SetItem(item, 2);
    EXPECT_STREQ(cells.made[0]->Name(), "Object 3");
    item->SetName("Vault");
    cells.made[0]->SetItem(item, 2);
    EXPECT_STREQ(cells.made[0]->Name(), "Vault");
    item->Free();
}

TEST(LibraryItemCell, ACellTakesBothPicturesOrNoneAndGivesStripCellsBack) {
    MakeGalleryIconStrips();
    K_LibraryItem* item = new K_LibraryItem;
    item->Init();
    K_Offscreen* own = MakeIconBitmap(IntRect{0, 0, 50, 50}, kIconDepth);
    item->AdoptIcon(own, IntRect{0, 0, 50, 50}, nullptr);
    item->SetCentre(IconRecord{4, 5, 6});
    {
        Cells cells(1);
        cells.made[0]->SetItem(item, 0);  // the icon alone: no pictures taken
        EXPECT_EQ(cells.made[0]->HasIcons(), 0);
        EXPECT_EQ(cells.made[0]->Icons().icon, nullptr);
        EXPECT_EQ(cells.made[0]->Icons().centre, (IconRecord{4, 5, 6}));
    }
    // Both pictures in strip cells: the cell takes them and gives the cells back when freed.
    IntRect iconCell{0, 0, 50, 50};
    IntRect maskCell{0, 0, 50, 50};
    ASSERT_EQ(gIconStrip3D->AddCell(own, &iconCell, 0x00CC0020), 0);
    ASSERT_EQ(gMaskStrip3D->AddCell(own, &maskCell, 0x00CC0020), 0);
    item->AdoptIcon(gIconStrip3D->Bitmap(), iconCell, gIconStrip3D);
    item->AdoptMask(gMaskStrip3D->Bitmap(), maskCell, gMaskStrip3D);
    {
        Cells cells(1);
        cells.made[0]->SetItem(item, 0);
        EXPECT_EQ(cells.made[0]->HasIcons(), 1);
        EXPECT_EQ(cells.made[0]->Icons().iconStrip, gIconStrip3D);
    }
    EXPECT_EQ(gIconStrip3D->Count(), 0);
    EXPECT_EQ(gMaskStrip3D->Count(), 0);
    item->Free();
    FreeGalleryIconStrips();
}

}  // namespace
