// The gallery walk window's item commands on a library file on disk: what each writes, what the
// grid and the preview are told, and the refusals and failed writes that leave the file alone.
#include "gallery/gallery_item_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/stream.h"
#include "file_test_support.h"
#include "gallery/gallery_item_preview.h"
#include "gallery/library_file.h"
#include "gallery/library_item_cell.h"
#include "library_test_support.h"
#include "math/fixed_vector.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "ui/alert_headless.h"
#include "walk/model_holder.h"

namespace {

using namespace library_test;

constexpr const char* kLibraryName = "items.slb";

Bytes NamedItem(const std::string& kind, const std::string& name) {
    return Item(kind, Join({VersChunk(), NameChunk(name)}));
}

// A grid of cells kept the way the gallery pane keeps them.
class FakeGrid : public GalleryCellGrid {
public:
    ~FakeGrid() { FreeCells(); }

    std::int32_t CellCount() const override { return static_cast<std::int32_t>(cells_.size()); }
    std::int32_t SelectedIndex() const override { return selected; }
    std::int32_t SelectIndex(std::int32_t index) override { return selected = index; }
    K_LibraryItemCell* CellAt(std::int32_t index) const override {
        return index >= 0 && index < CellCount() ? cells_[static_cast<std::size_t>(index)]
                                                 : nullptr;
    }
    K_LibraryItemCell* InsertItemCell() override {
        const std::int32_t at = std::max(selected, 0);
        K_LibraryItemCell* cell = K_LibraryItemCell::New();
        cells_.insert(cells_.begin() + at, cell);
        selected = at;
        return cell;
    }
    // As the grid's rows do: the one before is selected, none when the first went.
    std::int32_t RemoveSelectedItem() override {
        if (cells_.empty()) return 0;
        cells_[static_cast<std::size_t>(selected)]->Free();
        cells_.erase(cells_.begin() + selected);
        selected = cells_.empty() ? -1 : selected - 1;
        return 1;
    }
    void SetLibrary(K_LibraryFile* library) override {
        FreeCells();
        for (std::int32_t i = 0; i < library->Count(); ++i) {
            K_LibraryItemCell* cell = K_LibraryItemCell::New();
            cell->SetItem(library->ItemAt(i), i);
            cells_.push_back(cell);
        }
        ++reloads;
    }

    std::string Names() const {
        std::string names;
        for (K_LibraryItemCell* cell : cells_)
            names += names.empty() ? cell->Name() : std::string(" ") + cell->Name();
        return names;
    }

    std::int32_t selected = -1;
    std::int32_t reloads = 0;

private:
    void FreeCells() {
        for (K_LibraryItemCell* cell : cells_)
            cell->Free();
        cells_.clear();
    }

    std::vector<K_LibraryItemCell*> cells_;
};

// The window: its grid, library and file, and a log of what it is told.
class FakeSite : public GalleryItemSite {
public:
    FakeSite(K_File* file, K_LibraryFile* library) : file_(file), library_(library) {
        grid.SetLibrary(library);
        grid.selected = grid.CellCount() > 0 ? 0 : -1;
        grid.reloads = 0;
    }

    GalleryCellGrid* Cells() override { return &grid; }
    K_File* LibraryFileObject() override { return file_; }
    K_LibraryFile* Library() override { return library_; }
    void RefuseEdit() override { Log("beep"); }
    void ReopenItem(std::int32_t index) override { Log("open " + std::to_string(index)); }
    void ResetPreview() override { Log("reset"); }
    void NoteItemAdded() override { Log("added"); }
    void RedrawGridAndNames() override { Log("redraw"); }

    FakeGrid grid;
    std::string told;

private:
    void Log(const std::string& what) { told += told.empty() ? what : " " + what; }

    K_File* file_;
    K_LibraryFile* library_;
};

// A library of items "A", "B" and "C" (or given bytes) on disk, its index read as the window
// reads it, and a clipboard.
class GalleryItemCommandsTest : public file_test::FileTest {
protected:
    void Open(const Bytes& bytes) {
        folder_.Write(kLibraryName, bytes);
        file_ = file_test::FileIn(folder_, kLibraryName);
        library_ = K_LibraryFile::New();
        ASSERT_NE(OpenGalleryLibraryFile(file_.get(), kGalleryLoadPrompt), nullptr);
        library_->Transfer(file_.get());
        file_->Close();
        site_.emplace(file_.get(), library_);
        site_->told.clear();
    }
    void SetUp() override {
        FileTest::SetUp();
        clipboard_ = NewMemoryStream(kStreamWriting);
    }
    void TearDown() override {
        site_.reset();
        if (library_) library_->Destroy();
        clipboard_->Destroy();
        FileTest::TearDown();
    }
    std::int32_t Run(std::uint32_t code) {
        GalleryItemCommands commands(&*site_, clipboard_);
        return RunGalleryEditCommand(&commands, code);
    }
    // The names of the items in the file as a fresh read finds them.
    std::string NamesOnDisk() {
        K_LibraryFile* fresh = K_LibraryFile::New();
        if (!OpenGalleryLibraryFile(file_.get(), kGalleryLoadPrompt)) return "unreadable";
        fresh->Transfer(file_.get());
        file_->Close();
        std::string names;
        for (std::int32_t i = 0; i < fresh->Count(); ++i)
            names += (i ? " " : "") + std::string(fresh->EntryAt(i)->Name());
        fresh->Destroy();
        return names;
    }
    Bytes ThreeItems() {
        return Library({NamedItem("PRSM", "A"), NamedItem("PGRP", "B"), NamedItem("PRSM", "C")});
    }

    file_test::TempFolder folder_;
    file_test::FilePtr file_;
    K_LibraryFile* library_ = nullptr;
    K_Stream* clipboard_ = nullptr;
    std::optional<FakeSite> site_;
};

TEST_F(GalleryItemCommandsTest, DuplicateStoresTheCopyInFrontOfTheSelectedItemAndOpensIt) {
    Open(ThreeItems());
    site_->grid.selected = 1;
    ASSERT_EQ(Run(kGalleryDuplicate), 0);
    EXPECT_EQ(NamesOnDisk(), "A B B C");
    EXPECT_EQ(site_->grid.Names(), "A B B C");
    EXPECT_EQ(site_->grid.selected, 1);
    EXPECT_EQ(site_->told, "open 1 added");
    // The clipboard is left where the paste found it: at the end of the copied body.
    EXPECT_EQ(clipboard_->Position(), clipboard_->Length());
}

TEST_F(GalleryItemCommandsTest, ClearOpensTheItemBeforeOrTheFirstAndEmptiesThePreviewAtTheEnd) {
    struct Case {
        Bytes library;
        std::int32_t selected;
        const char* left;
        const char* told;
    };
    const Case cases[] = {
        {ThreeItems(), 2, "A B", "open 1 redraw"},
        {ThreeItems(), 0, "B C", "open 0 redraw"},
        {Library({NamedItem("PRSM", "A")}), 0, "", "reset redraw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        Open(c.library);
        site_->grid.selected = c.selected;
        ASSERT_EQ(Run(kGalleryClear), 0);
        EXPECT_EQ(NamesOnDisk(), c.left);
        EXPECT_EQ(site_->grid.Names(), c.left);
        EXPECT_EQ(site_->told, c.told);
        site_.reset();
        library_->Destroy();
        library_ = nullptr;
    }
}

TEST_F(GalleryItemCommandsTest, RenameWritesTheCellsName) {
    Open(ThreeItems());
    site_->grid.selected = 2;
    site_->grid.CellAt(2)->SetName("Column");
    ASSERT_EQ(Run(kGalleryRename), 0);
    EXPECT_EQ(NamesOnDisk(), "A B Column");
}

TEST_F(GalleryItemCommandsTest, ALibraryThatMayNotBeWrittenRefusesEditsWithABeep) {
    // A library whose container claims more than the file holds is read but not edited.
    Bytes cut = ThreeItems();
    cut.resize(cut.size() - 4);
    Open(cut);
    clipboard_->ReadWriteBytes(const_cast<std::uint8_t*>(Text("PRSM").data()), 4);
    for (const std::uint32_t code : {kGalleryPaste, kGalleryClear, kGalleryRename, kGalleryCut}) {
        site_->told.clear();
        EXPECT_EQ(Run(code), -1) << std::hex << code;
        EXPECT_EQ(site_->told, "beep") << std::hex << code;
    }
    EXPECT_EQ(folder_.Read(kLibraryName), cut);
    // Copying reads only.
    EXPECT_EQ(Run(kGalleryCopy), 0);
}

TEST_F(GalleryItemCommandsTest, NothingToWorkOnIsRefusedWithoutABeep) {
    Open(Library({}));
    clipboard_->ReadWriteBytes(const_cast<std::uint8_t*>(Text("TXTB").data()), 4);
    for (const std::uint32_t code :
         {kGalleryCopy, kGalleryClear, kGalleryRename, kGalleryCut, kGalleryPaste}) {
        EXPECT_EQ(Run(code), -1) << std::hex << code;
    }
    EXPECT_EQ(site_->told, "");
    EXPECT_EQ(clipboard_->Position(), 4);
}

TEST_F(GalleryItemCommandsTest, AFailedPasteTakesItsCellAwayAndPutsTheClipboardBack) {
    Open(ThreeItems());
    site_->grid.selected = 1;
    ASSERT_EQ(Run(kGalleryCopy), 0);
    clipboard_->SetPosition(3);
    // The library file went away since its index was read: nothing can be stored.
    std::remove(folder_.Path(kLibraryName).c_str());
    EXPECT_EQ(Run(kGalleryPaste), -1);
    EXPECT_EQ(site_->grid.Names(), "A B C");
    EXPECT_EQ(site_->grid.reloads, 1);
    EXPECT_EQ(site_->told, "");
    EXPECT_EQ(clipboard_->Position(), 3);
    EXPECT_FALSE(folder_.Has(kLibraryName));
}

// A box prism's body as the clipboard carries it.
Bytes BoxBody() {
    auto* holder = new K_ModelHolder;
    EXPECT_EQ(holder->Init(nullptr), 0);
    K_ModelObject* box = holder->NewModelObject();
    box->Init(holder);
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const FixedPoint2 point :
         {FixedPoint2{-kFixedOne, -kFixedOne}, FixedPoint2{-kFixedOne, kFixedOne},
          FixedPoint2{kFixedOne, kFixedOne}, FixedPoint2{kFixedOne, -kFixedOne}})
        outline->Append(&point);
    box->InitPrism(3, 1, outline, kFixedOne, -kFixedOne);
    outline->Destroy();
    const Bytes body = WrittenBytes(box);
    box->Dispose();
    holder->Dispose();
    return body;
}

// An item on the clipboard that the gallery would refuse to read (more than one read may take)
// is not stored: the alert names the bound, the library and its cells stay as they were.
TEST_F(GalleryItemCommandsTest, AnItemPastTheReadBoundIsNotStored) {
    Open(ThreeItems());
    const Bytes box = Chunk("PRSM", BoxBody());
    const Bytes item = Join({Text("PRSM"), VersChunk(), NameChunk("Many"), box, box, box});
    clipboard_->ReadWriteBytes(const_cast<std::uint8_t*>(item.data()),
                               static_cast<std::int32_t>(item.size()));
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.objects = 2;
    ResetHeadlessAlerts();
    {
        const ScopedDocumentGrowthLimits narrowed(limits);
        EXPECT_EQ(Run(kGalleryPaste), kResultPastReadBound);
    }
    EXPECT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(NamesOnDisk(), "A B C");
    EXPECT_EQ(site_->grid.Names(), "A B C");
    // Within the bound the same item is stored.
    ResetHeadlessAlerts();
    EXPECT_EQ(Run(kGalleryPaste), 0);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
    EXPECT_EQ(NamesOnDisk(), "Many A B C");
}

TEST_F(GalleryItemCommandsTest, AnItemIsReadIntoThePreviewOnlyWhenTheFileOpens) {
    Open(ThreeItems());
    ItemPreview preview;
    std::remove(folder_.Path(kLibraryName).c_str());
    EXPECT_FALSE(ReadGalleryItem(nullptr, library_, file_.get(), 0, &preview));
    EXPECT_FALSE(ReadGalleryItem(nullptr, library_, nullptr, 0, &preview));
    EXPECT_EQ(preview.root, nullptr);
    EXPECT_TRUE(GalleryLibraryReadOnly(nullptr, library_));
    EXPECT_TRUE(GalleryLibraryReadOnly(file_.get(), nullptr));
    EXPECT_FALSE(GalleryLibraryReadOnly(file_.get(), library_));
}

}  // namespace
