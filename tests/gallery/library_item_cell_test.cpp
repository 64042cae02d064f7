// Library item cells: their place in the grid, their picture box, their names and the pictures
// they take over from the library's items.
#include "gallery/library_item_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/file.h"
#include "core/path.h"
#include "core/progress.h"
#include "draw/clip_region.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/paint_requests.h"
#include "gallery/icon_image.h"
#include "gallery/icon_strip.h"
#include "library_test_support.h"
#include "model/model_object.h"
#include "rect_expect.h"
#include "textures/texture_manager.h"
#include "walk/camera.h"
#include "walk/model_holder.h"

namespace {

// Stands in for the gallery pane. Cells ask it for the grid and for their own index, and work out
// their place from the two, so a test can lay out the same cells anew by assigning grid.
class TestGrid : public K_GalleryGridHost {
public:
    GalleryGrid grid;
    std::vector<const K_ListCell*> cells;
    GalleryGrid Grid() const override { return grid; }
    // Finds the cell by its address, not its contents, and gives -1 for one that was never added.
    // The position in cells is the index the layout is worked out from, so the order of adding
    // matters.
    std::int32_t IndexOf(const K_ListCell* cell) const override {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == cell) return static_cast<std::int32_t>(i);
        return -1;
    }
};

// Owns its cells and the host they point to. Every cell keeps the address of host, and the
// destructor frees each cell once, so an object of this type must stay where it was made and must
// not be copied.
struct Cells {
    explicit Cells(std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            K_LibraryItemCell* cell = K_LibraryItemCell::New();
            cell->SetGridHost(&host);
            host.cells.push_back(cell);
            made.push_back(cell);
        }
    }
    // The body runs before the members are destroyed, so host is still there while the cells are
    // freed.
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
    // Three columns of 62 pixels, row 1 the first one shown, in a grid 204 pixels wide.
    cells.host.grid = GalleryGrid{3, w, 1, 204};
    struct Case {
        std::int32_t index;
        IntRect rect;
    };
    // With three columns, index 4 is row 1, column 1: it starts at 62, and at the top because row
    // 1 is the first shown. Index 5 is in the last column, which runs on to 204 - 1 = 203 instead
    // of ending at 3 * 62 = 186. Index 0 is in row 0, above the first row shown: it keeps its left
    // and right, but top and bottom are both kCellOutOfView.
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
    // In a grid of one column that column is also the last, so the cell ends at 63 - 1 = 62.
    cells.host.grid = GalleryGrid{1, 62, 0, 63};
    ExpectRect(cells.CellRect(0), 0, 0, 62, 68);
    IntRect box;
    cells.made[0]->IconRect(&box);
    // The box is 50 by 50: (62 - 50) / 2 = 6 pixels are left on either side, 3 above it, and the
    // 15 from 53 to 68 remain for the name.
    ExpectRect(box, 6, 3, 56, 53);
}

TEST(GalleryGridTest, APointSelectsTheCellUnderItWithinTheGrid) {
    // The expected widths fit a third of what is left after 16 pixels, rounded down: (220 - 16) /
    // 3 = 68 and (204 - 16) / 3 = 62. A width of 10 gives 0, not a negative number.
    EXPECT_EQ(GalleryColumnWidth(220), 68);
    EXPECT_EQ(GalleryColumnWidth(204), 62);
    EXPECT_EQ(GalleryColumnWidth(10), 0);
    // A partly filled row counts as a row: seven cells fill two rows of three and begin a third.
    EXPECT_EQ(GalleryRowCount(7), 3);
    EXPECT_EQ(GalleryRowCount(0), 0);
    struct Case {
        GalleryGrid grid;
        std::int32_t cells, h, v, index;
    };
    const GalleryGrid wide{3, 68, 0, 220};
    // The point 140, 70 is column 140 / 68 = 2 and row 70 / 68 = 1, so index 1 * 3 + 2 = 5; with
    // four cells that is cut back to 3. A point at 210 would be column 3 and is held to column 2.
    // Only a grid without cells or without column width gives -1.
    const Case cases[] = {
        {wide, 9, 140, 10, 2},         {wide, 9, 140, 70, 5},
        {wide, 4, 140, 70, 3},          // past the last cell: the last cell
        {wide, 9, 210, 10, 2},          // the scroll bar's margin: the last column
        {wide, 9, 10, 1000, 6},         // below the last row: the last row
        {wide, 9, -5, -5, 0},           // above and left of the grid
        {{3, 68, 1, 220}, 9, 0, 0, 3},  // from the first row shown
        {{3, 0, 0, 18}, 9, 5, 5, -1},   // no column width: nothing
        {wide, 0, 10, 10, -1},          // no cells: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells at " << c.h << ", " << c.v);
        EXPECT_EQ(GalleryCellAt(c.grid, c.cells, c.h, c.v), c.index);
    }
}

TEST(LibraryItemCell, ItemsWithoutANameAreNumberedFromOne) {
    Cells cells(1);
    auto* item = new K_LibraryItem;
    item->Init();
    // The second argument is the item's index from zero, so 2 is shown as "Object 3".
    cells.made[0]->SetItem(item, 2);
    EXPECT_STREQ(cells.made[0]->Name(), "Object 3");
    item->SetName("Vault");
    // The item is set again after the renaming, so the test makes no claim about a cell whose item
    // is renamed behind its back.
    cells.made[0]->SetItem(item, 2);
    EXPECT_STREQ(cells.made[0]->Name(), "Vault");
    item->Free();
}

TEST(LibraryItemCell, ACellTakesBothPicturesOrNoneAndGivesStripCellsBack) {
    MakeGalleryIconStrips();
    K_LibraryItem* item = new K_LibraryItem;
    item->Init();
    K_Offscreen* own = MakeIconBitmap(IntRect{0, 0, 50, 50}, kIconDepth);
    // This icon lies in a bitmap of its own, hence the null strip.
    item->AdoptIcon(own, IntRect{0, 0, 50, 50}, nullptr);
    item->SetCentre(IconRecord{4, 5, 6});
    {
        // The inner scope frees the cell before the item is given other pictures.
        Cells cells(1);
        cells.made[0]->SetItem(item, 0);  // the icon alone: no pictures taken
        EXPECT_EQ(cells.made[0]->HasIcons(), 0);
        EXPECT_EQ(cells.made[0]->Icons().icon, nullptr);
        // The centre is taken over even though the lone icon is refused.
        EXPECT_EQ(cells.made[0]->Icons().centre, (IconRecord{4, 5, 6}));
    }
    // Both pictures in strip cells: the cell takes them and gives the cells back when freed.
    IntRect iconCell{0, 0, 50, 50};
    IntRect maskCell{0, 0, 50, 50};
    // The rectangle goes in as the part of own to copy and comes back as the place in the strip,
    // which is why it is handed to AdoptIcon afterwards. Both copies are made before the item
    // adopts another icon in place of own.
    ASSERT_EQ(gIconStrip3D->AddCell(own, &iconCell, 0x00CC0020), 0);
    ASSERT_EQ(gMaskStrip3D->AddCell(own, &maskCell, 0x00CC0020), 0);
    item->AdoptIcon(gIconStrip3D->Bitmap(), iconCell, gIconStrip3D);
    item->AdoptMask(gMaskStrip3D->Bitmap(), maskCell, gMaskStrip3D);
    {
        Cells cells(1);
        cells.made[0]->SetItem(item, 0);
        EXPECT_EQ(cells.made[0]->HasIcons(), 1);
        EXPECT_EQ(cells.made[0]->Icons().iconStrip, gIconStrip3D);
        // From 4 bits per pixel the icon is drawn, below them the mask.
        IntRect source;
        // The picture is the whole strip's bitmap; only together with the rectangle written to
        // source does it name this cell's part.
        EXPECT_EQ(cells.made[0]->PictureFor(8, &source), gIconStrip3D->Bitmap());
        ExpectRect(source, iconCell.left, iconCell.top, iconCell.right, iconCell.bottom);
        EXPECT_EQ(cells.made[0]->PictureFor(4, &source), gIconStrip3D->Bitmap());
        EXPECT_EQ(cells.made[0]->PictureFor(1, &source), gMaskStrip3D->Bitmap());
        ExpectRect(source, maskCell.left, maskCell.top, maskCell.right, maskCell.bottom);
    }
    // Counted while the item is still alive, so it is the freed cell that gave the strip cells
    // back, not the item.
    EXPECT_EQ(gIconStrip3D->Count(), 0);
    EXPECT_EQ(gMaskStrip3D->Count(), 0);
    item->Free();
    FreeGalleryIconStrips();
}

}  // namespace

namespace {

using namespace library_test;

// The preview of a walk window: one prism under the camera, and the library being shown.
class PreviewWindow : public K_IconBuildWindow {
public:
    // Reads the library at path, which must already be written. Google Test's ASSERT macros cannot
    // be used in a constructor, so a failed step is recorded and the rest still runs.
    explicit PreviewWindow(const std::string& path) {
        holder_ = new K_ModelHolder;
        EXPECT_EQ(holder_->Init(nullptr), 0);
        K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
        // Coordinates are 16.16 fixed point: 40 << 16 is 40 units. The outline is a square from 0
        // to 40, so its middle is at 20, the camera's x below; the camera's z of 15 is half of the
        // 30 passed to InitPrism.
        for (const FixedPoint2& point : {FixedPoint2{0, 40 << 16}, FixedPoint2{40 << 16, 40 << 16},
                                         FixedPoint2{40 << 16, 0}, FixedPoint2{0, 0}})
            outline->Append(&point);
        K_ModelObject* prism = holder_->NewModelObject();
        prism->Init(holder_);
        EXPECT_EQ(prism->InitPrism(2, 1, outline, 0, 30 << 16), 0);
        outline->Destroy();
        holder_->Model()->AddChild(prism);
        camera_ = new K_Camera;
        camera_->Init(holder_);
        camera_->SetLens(15, 35);
        camera_->SetPosition(20, -200, 15);
        camera_->SetRenderFlags(kWalkFillFaces | kWalkSeeIn | kWalkSeeOut);
        file_ = NewFile(kFileDirect, 0, 0, "", "");
        K_Path record;
        record.SetText(path.c_str());
        file_->SetPath(record);
        library_ = K_LibraryFile::New();
        file_->SetDirection(kStreamReading);
        EXPECT_EQ(file_->Open(), 0);
        EXPECT_EQ(library_->ReadWrite(file_), 0);
        // Closed but kept: LibraryFileObject hands out this same object later, while the tests
        // read the file by its path.
        file_->Close();
    }
    // The camera goes before the holder it was set up with. The prism is not freed here, since it
    // was added to the holder's model.
    ~PreviewWindow() override {
        library_->Destroy();
        file_->Destroy();
        camera_->Dispose();
        holder_->Dispose();
    }
    K_Camera* PreviewCamera() override { return camera_; }
    K_File* LibraryFileObject() override { return file_; }
    K_LibraryFile* Library() override { return library_; }
    // Loads nothing, so every icon is rendered from the same prism. It only notes which item was
    // asked for and how far the progress stood at that moment.
    void OpenLibraryItem(std::int32_t index) override {
        opened.push_back(index);
        progress.push_back({GetProgressValue(), GetProgressMaximum()});
    }

    std::vector<std::int32_t> opened;
    std::vector<std::pair<std::int32_t, std::int32_t>> progress;  // value and maximum

private:
    K_ModelHolder* holder_ = nullptr;
    K_Camera* camera_ = nullptr;
    K_File* file_ = nullptr;
    K_LibraryFile* library_ = nullptr;
};

// A file that cannot be opened gives an empty string of bytes and no failure of its own.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class IconBuilding : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitClipScratch(), 0);
        gPaintRequests = &requests_;
        // The clock's ticks in the name keep runs from sharing a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("mzw-icons-" +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "DOOR.SLB").string();
        const Bytes bytes =
            Library({Item("PRSM", Join({VersChunk(), NameChunk("Door"), Chunk("PRSM", {1})}))});
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before a window reads it.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        MakeGalleryIconStrips();
        gCurrentIconStrip = gIconStrip3D;
        gCurrentMaskStrip = gMaskStrip3D;
    }
    void TearDown() override {
        FreeGalleryIconStrips();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(folder_, error);
        // The global points into this fixture and must not outlive it.
        gPaintRequests = nullptr;
        ShutdownClipScratch();
    }
    std::vector<PaintRequest> requests_;
    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(IconBuilding, AnItemWithoutPicturesIsRenderedAndKeptInTheFile) {
    PreviewWindow window(path_);
    K_LibraryItemCell* cell = K_LibraryItemCell::New();
    cell->SetWindow(&window);
    cell->SetItem(window.Library()->ItemAt(0), 0);
    ASSERT_EQ(OpenProgressNoButton(), 0);
    SetProgressMaximum(1);  // as the pane's building of every icon sets it
    // Building may draw through another shared offscreen, but has to leave this one in place.
    K_Offscreen* shared = gSharedOffscreen;
    cell->BuildIcon(0);
    char text[64];
    GetProgressText1(text, sizeof text);
    EXPECT_STREQ(text, "Building Item 0: Door");
    EXPECT_EQ(GetProgressValue(), 1);
    CloseProgress();
    EXPECT_EQ(gSharedOffscreen, shared);
    EXPECT_EQ(window.opened, (std::vector<std::int32_t>{0}));
    EXPECT_FALSE(requests_.empty());  // real frames were drawn
    EXPECT_EQ(cell->SaveNeeded(), 1);
    const LibraryIcons icons = cell->Icons();
    EXPECT_EQ(icons.iconStrip, gIconStrip3D);
    EXPECT_EQ(icons.maskStrip, gMaskStrip3D);
    const std::int16_t* bounds = window.PreviewCamera()->SceneBounds();
    // Entries 0 to 2 are the low ends of x, y and z, 3 to 5 the high ends. For x this is (0 + 40)
    // >> 1 = 20.
    EXPECT_EQ(icons.centre, (IconRecord{static_cast<std::int16_t>((bounds[0] + bounds[3]) >> 1),
                                        static_cast<std::int16_t>((bounds[1] + bounds[4]) >> 1),
                                        static_cast<std::int16_t>((bounds[2] + bounds[5]) >> 1)}));
    EXPECT_EQ(icons.centre.x, 20);
    EXPECT_EQ(window.PreviewCamera()->ViewportHalfWidth(), 0);  // put back

    // The file now holds one 'KRIF' with both pictures; a fresh read brings them back.
    const Bytes written = FileBytes(path_);
    // The 12 bytes skipped are the outer chunk's tag, length and form type. The 8 skipped below
    // are the item's form type and kind, after which its own chunks begin.
    const Bytes item = ChunksOf(Bytes(written.begin() + 12, written.end()))[0].payload;
    EXPECT_EQ(TagsOf(Bytes(item.begin() + 8, item.end())),
              (std::vector<std::string>{"VERS", "NAME", "KRIF", "PRSM"}));
    cell->Free();

    PreviewWindow again(path_);
    K_LibraryItemCell* reopened = K_LibraryItemCell::New();
    reopened->SetWindow(&again);
    reopened->SetItem(again.Library()->ItemAt(0), 0);
    EXPECT_EQ(reopened->HasIcons(), 1);
    EXPECT_EQ(reopened->Icons().centre, icons.centre);
    EXPECT_EQ(reopened->Icons().cameraPosition, icons.cameraPosition);
    // Equal bytes alone would not rule out a rewrite with the same content; the unchanged time
    // does.
    const auto time = std::filesystem::last_write_time(path_);
    reopened->BuildIcon(0);
    EXPECT_TRUE(again.opened.empty());
    EXPECT_EQ(FileBytes(path_), written);
    EXPECT_EQ(std::filesystem::last_write_time(path_), time);
    reopened->Free();
}

TEST_F(IconBuilding, WithoutAWindowNothingIsBuilt) {
    K_LibraryItemCell* cell = K_LibraryItemCell::New();
    cell->BuildIcon(0);
    EXPECT_EQ(cell->SaveNeeded(), 0);
    EXPECT_EQ(cell->Icons().icon, nullptr);
    EXPECT_EQ(gIconStrip3D->Count(), 0);
    cell->Free();
}

TEST_F(IconBuilding, TheGridBuildsTheMissingPicturesAndThenSavesThemAll) {
    const Bytes bytes =
        Library({Item("PRSM", Join({VersChunk(), NameChunk("Door"), Chunk("PRSM", {1})})),
                 Item("PRSM", Join({VersChunk(), NameChunk("Hall"),
                                    IconChunk(IconImage(), MaskImage()), Chunk("PRSM", {1})})),
                 Item("PRSM", Join({VersChunk(), NameChunk("Ramp"), Chunk("PRSM", {1})}))});
    // Opening for writing empties the file first, so this replaces the single-item library from
    // SetUp. It must come before the window, whose constructor reads the file.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    PreviewWindow window(path_);
    std::vector<K_LibraryItemCell*> cells;
    for (std::int32_t i = 0; i < 3; ++i) {
        cells.push_back(K_LibraryItemCell::New());
        cells.back()->SetItem(window.Library()->ItemAt(i), i);
    }
    ASSERT_EQ(cells[1]->HasIcons(), 1);
    // The cells were given no window of their own; it is passed here. The maximum is 6 because
    // three cells are each counted once for building and once for saving. "Hall" is skipped but
    // still counted, so "Ramp" sees 3, not 2.
    BuildGalleryIcons(&window, cells.data(), 3);
    // Only the items without pictures are built, with the values 1 and 3 of 6.
    EXPECT_EQ(window.opened, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(window.progress,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 6}, {3, 6}}));
    EXPECT_EQ(ProgressIsOpen(), 0);
    EXPECT_EQ(gSuppressReadProgress, 0);
    // Both are kept in the file, the item that had its pictures is as it was.
    const Bytes written = FileBytes(path_);
    const std::vector<ChunkView> items = ChunksOf(Bytes(written.begin() + 12, written.end()));
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Bytes& item = items[i].payload;
        const std::vector<std::string> tags = TagsOf(Bytes(item.begin() + 8, item.end()));
        // One each means that "Door" and "Ramp" gained a record and that saving did not give
        // "Hall" a second.
        EXPECT_EQ(std::count(tags.begin(), tags.end(), "KRIF"), 1);
    }
    for (K_LibraryItemCell* cell : cells)
        cell->Free();
}

}  // namespace
