// The gallery panes' cells over their rows: filled from a library, a new cell before the
// selected one, a cell's row and the default item name.
#include "gallery/gallery_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "draw/item_rows.h"
#include "gallery/library_file.h"
#include "gallery/library_item_cell.h"
#include "library_test_support.h"

namespace {

using namespace library_test;

class GalleryCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows_.Init(nullptr);
        K_Stream* file = NewMemoryStream(kStreamWriting);
        Bytes bytes =
            Library({Item("PRSM", Join({VersChunk(), NameChunk("A")})),
                     Item("PGRP", Join({VersChunk(), NameChunk("B")})), Item("FEAT", VersChunk())});
        file->ReadWriteBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        file->SetDirection(kStreamReading);
        library_ = K_LibraryFile::New();
        ASSERT_EQ(library_->Transfer(file), 0);
        file->Destroy();
    }
    void TearDown() override {
        rows_.Dispose();
        library_->Destroy();
    }
    static K_GalleryItem* NewCell() { return K_LibraryItemCell::New(); }
    // The names of the rows, the selected one in brackets and flagged ones with a star.
    std::string Rows() const {
        std::string text;
        for (std::int32_t i = 0; i < rows_.RowCount(); ++i) {
            auto* cell = static_cast<K_GalleryItem*>(rows_.CellAt(i));
            std::string name = cell->Name();
            if (cell->IsSelected()) name += "*";
            if (i == rows_.SelectedIndex()) name = "[" + name + "]";
            text += (i ? " " : "") + name;
        }
        return text;
    }

    K_ItemRows rows_;
    K_LibraryFile* library_ = nullptr;
};

TEST_F(GalleryCellsTest, ACellForEachItemInOrderAndTheOldCellsGo) {
    FillGalleryCells(&rows_, library_, NewCell);
    rows_.SelectIndex(-1);
    // An item without a name is named by its place.
    EXPECT_EQ(Rows(), "A B Object 3");
    FillGalleryCells(&rows_, library_, NewCell);
    EXPECT_EQ(rows_.RowCount(), 3);
    FillGalleryCells(&rows_, nullptr, NewCell);
    EXPECT_EQ(rows_.RowCount(), 0);
    // The cells stop at the first that cannot be made.
    std::int32_t made = 0;
    FillGalleryCells(&rows_, library_, [&]() { return ++made < 3 ? NewCell() : nullptr; });
    EXPECT_EQ(rows_.RowCount(), 2);
}

TEST_F(GalleryCellsTest, ANewCellGoesBeforeTheSelectedOneOrFirstAndIsSelected) {
    FillGalleryCells(&rows_, library_, NewCell);
    rows_.SelectIndex(1);
    K_GalleryItem* cell = NewCell();
    cell->SetName("N");
    EXPECT_EQ(InsertGalleryCell(&rows_, cell), cell);
    EXPECT_EQ(Rows(), "A [N*] B Object 3");
    EXPECT_EQ(GalleryCellIndex(rows_, cell), 1);

    rows_.SelectIndex(-1);
    cell = NewCell();
    cell->SetName("M");
    InsertGalleryCell(&rows_, cell);
    EXPECT_EQ(Rows(), "[M*] A N B Object 3");

    // Without a cell the selection's flag is cleared all the same.
    EXPECT_EQ(InsertGalleryCell(&rows_, nullptr), nullptr);
    EXPECT_EQ(Rows(), "[M] A N B Object 3");
    EXPECT_EQ(GalleryCellIndex(rows_, nullptr), -1);
}

TEST(GalleryCells, TheDefaultNameCountsTheItemsAndFitsItsBuffer) {
    char name[16] = "x";
    DefaultGalleryItemName(name, sizeof name, 3);
    EXPECT_STREQ(name, "Object 3");
    DefaultGalleryItemName(name, 4, 12);
    EXPECT_STREQ(name, "Obj");
    DefaultGalleryItemName(name, 0, 5);
    EXPECT_STREQ(name, "Obj");
}

}  // namespace
