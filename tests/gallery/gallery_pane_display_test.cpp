// The gallery grid in a real window under Wine: its columns, the cells it draws, the press that
// selects and the release that opens, and the item menu with its delete question.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/controller.h"
#include "core/stream.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "gallery/gallery_item_menu.h"
#include "gallery/gallery_pane.h"
#include "gui_harness.h"
#include "library_test_support.h"
#include "ui/event_utilities.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

using namespace library_test;

struct Heard {
    std::int32_t kind;
    std::int32_t code;
};

class RecordingWindow : public K_GalleryPaneOwner, public K_Controller {
public:
    K_Camera* PreviewCamera() override { return nullptr; }
    K_File* LibraryFileObject() override { return nullptr; }
    K_LibraryFile* Library() override { return nullptr; }
    void OpenLibraryItem(std::int32_t index) override { opened.push_back(index); }
    IntRect PaneRect(std::int32_t) override { return IntRect{0, 0, 220, 300}; }
    void RedrawNamePane() override { ++nameRedraws; }
    bool LibraryReadOnly() override { return readOnly; }
    K_Controller* CommandTarget() override { return this; }
    std::int32_t DoEditCommand(std::uint32_t code, std::int32_t) override {
        edits.push_back(code);
        return 0;
    }
    void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) override {
        heard.push_back(Heard{kind, code});
    }

    std::vector<std::int32_t> opened;
    std::vector<Heard> heard;
    std::vector<std::uint32_t> edits;
    std::int32_t nameRedraws = 0;
    bool readOnly = false;
};

Bytes NamedItem(const std::string& name) {
    return Item("PRSM", Join({VersChunk(), NameChunk(name), Chunk("PRSM", {1, 2})}));
}

class GalleryPaneDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        std::vector<Bytes> items;
        for (const char* name : {"Door", "Hall", "Arch", "Stair", "Pillar", "Vault", "Ramp"})
            items.push_back(NamedItem(name));
        const Bytes bytes = Library(items);
        K_Stream* stream = NewMemoryStream(kStreamWriting);
        stream->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                               static_cast<std::int32_t>(bytes.size()));
        stream->SetPosition(0);
        stream->SetDirection(kStreamReading);
        library_ = K_LibraryFile::New();
        ASSERT_EQ(library_->Transfer(stream), 0);
        stream->Destroy();
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{120, 120, 360, 460});
        pane_ = new K_GalleryPane;
        pane_->Init(0);
        pane_->SetOwnerWindow(&owner_);
        window_->AddPane(pane_);
        pane_->SetLibrary(library_);
        pane_->Update(kUpdateFull);
    }
    void TearDown() override {
        window_->RemovePane(pane_);
        pane_->Destroy();
        library_->Destroy();
        UiDisplay::TearDown();
    }
    HWND PaneWindow() const { return static_cast<HWND>(pane_->GetHwnd()); }
    // A left press: the release is queued first, as the button comes up before the drag loop
    // looks; it is taken off the queue again so that only the test releases.
    void Press(std::int32_t h, std::int32_t v) {
        PostMessageA(PaneWindow(), WM_LBUTTONUP, 0, MAKELPARAM(h, v));
        pane_->MouseDown(h, v, kModifierButton);
        MSG message;
        while (PeekMessageA(&message, PaneWindow(), WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
        }
    }

    RecordingWindow owner_;
    K_LibraryFile* library_ = nullptr;
    K_Window* window_ = nullptr;
    K_GalleryPane* pane_ = nullptr;
};

TEST_F(GalleryPaneDisplay, SevenItemsLieInThreeColumnsOfBoxedCells) {
    EXPECT_EQ(pane_->DragKind(), kGalleryDragKind);
    EXPECT_EQ(pane_->CellCount(), 7);
    EXPECT_EQ(pane_->RowCount(), 3);
    EXPECT_EQ(pane_->Grid().cellWidth, 68);
    EXPECT_STREQ(pane_->CellAt(6)->Name(), "Ramp");
    // The selected first cell is inverted but for its picture; the others' boxes are framed
    // in black on light grey.
    // On a palette screen the inversion flips the colour's index, not its components.
    const std::uint32_t grey = gui::WindowPixel(PaneWindow(), 69, 1);
    if (GetScreenDepth() > 8)
        EXPECT_EQ(gui::WindowPixel(PaneWindow(), 1, 1), 0xFFFFFFu ^ grey);
    else
        EXPECT_NE(gui::WindowPixel(PaneWindow(), 1, 1), grey);
    for (std::int32_t i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        IntRect box;
        pane_->CellAt(i)->IconRect(&box);
        EXPECT_EQ(gui::WindowPixel(PaneWindow(), box.left - 1, box.top + 10), 0u);
    }
}

// Darker than the light grey behind a name in every channel: the letters' smoothed edges too.
bool IsDark(std::uint32_t pixel) {
    if (pixel == gui::kUnreadPixel) return false;
    return ((pixel >> 16) & 0xFF) < 0x90 && ((pixel >> 8) & 0xFF) < 0x90 && (pixel & 0xFF) < 0x90;
}

// A cell's name is centred on its line in the cell's own font, and a name wider than the line is
// cut with an ellipsis: no letter reaches past the line into the next cell.
TEST_F(GalleryPaneDisplay, CellNamesAreCentredAndALongNameIsCutToItsLine) {
    const char* kLong = "A Gallery Item With A Very Long Name";
    pane_->CellAt(1)->SetName(kLong);
    pane_->Update(kUpdateFull);
    const std::int32_t width = pane_->Grid().cellWidth;
    for (std::int32_t i : {1, 2}) {
        SCOPED_TRACE(i);
        IntRect cell;
        pane_->CellAt(i)->CellRect(&cell);
        const IntRect line{cell.left + 2, cell.bottom - 13, cell.left + width - 2, cell.bottom};
        // The letters: black on the light grey, from one cell's start to the next one's, below
        // the picture's frame.
        IntRect box;
        pane_->CellAt(i)->IconRect(&box);
        std::int32_t first = -1, last = -1;
        for (std::int32_t x = cell.left; x < cell.left + width; ++x)
            for (std::int32_t y = std::max(line.top, box.bottom + 2); y < line.bottom; ++y)
                if (IsDark(gui::WindowPixel(PaneWindow(), x, y))) {
                    if (first < 0) first = x;
                    last = x;
                }
        ASSERT_GE(first, 0) << "no name drawn";
        EXPECT_GE(first, line.left);
        EXPECT_LT(last, line.right);
        EXPECT_LE(std::abs((first - line.left) - (line.right - 1 - last)), 2)
            << "from " << first << " to " << last << " in " << line.left << " to " << line.right;
    }
    // Cut in the font it is drawn in: shorter than the name, ending in the ellipsis.
    pane_->BeginPaneDrawing();
    SelectPortFont(1, 9, 0);
    std::string cut = kLong;
    TruncateTextToWidth(&cut, width - 4);
    SelectPortFont(0, 12, 0);
    pane_->EndPaneDrawing();
    EXPECT_LT(cut.size(), std::strlen(kLong));
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST_F(GalleryPaneDisplay, TheCellsNamePromptChangesTheNameOnlyOnOk) {
    K_LibraryItemCell* cell = pane_->CellAt(1);
    std::string title;
    std::string label;
    {
        WhenShown cancel(ShownDialog, [&](HWND dialog) {
            title = WindowTextOf(dialog);
            label = DialogLabelText(dialog);
            SetWindowTextA(FindChild(dialog, "Edit", nullptr), "Tower");
            PressDialogButton(dialog, "Cancel");
        });
        EXPECT_EQ(cell->PromptName(), 0);
    }
    EXPECT_EQ(title, "Save object as");
    EXPECT_EQ(label, "Object Name:");
    EXPECT_STREQ(cell->Name(), "Hall");
    WhenShown ok(ShownDialog, [](HWND dialog) {
        HWND field = FindChild(dialog, "Edit", nullptr);
        EXPECT_EQ(WindowTextOf(field), "Hall");
        SetWindowTextA(field, "Tower");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(cell->PromptName(), 1);
    EXPECT_STREQ(cell->Name(), "Tower");
}

// A gallery item drawn as a row of the text list, below the grid's cells: the mark glyph, the
// name, the line along the pane's right edge, and the row inverted when highlighted.
TEST_F(GalleryPaneDisplay, AGalleryItemDrawsATextRowAndInvertsItWhenHighlighted) {
    auto* item = new K_GalleryItem;
    item->Init();
    item->SetName("Door");
    item->SetGridHost(pane_);
    item->SetBottom(250);
    const std::int32_t line = pane_->Grid().rightEdge - 1;
    const auto hasBlack = [&](const IntRect& rect) {
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
            for (std::int32_t x = rect.left; x < rect.right; ++x)
                if (gui::WindowPixel(PaneWindow(), x, y) == 0u) return true;
        return false;
    };
    pane_->BeginPaneDrawing();
    item->SetHighlighted(0);
    pane_->EndPaneDrawing();
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), line, 240), 0u);
    EXPECT_TRUE(hasBlack(IntRect{1, 237, 8, 253}));   // the mark
    EXPECT_TRUE(hasBlack(IntRect{8, 237, 60, 246}));  // the name
    EXPECT_FALSE(hasBlack(IntRect{100, 237, line - 2, 250}));
    const std::uint32_t plain = gui::WindowPixel(PaneWindow(), 150, 248);

    pane_->BeginPaneDrawing();
    item->SetHighlighted(1);
    pane_->EndPaneDrawing();
    EXPECT_EQ(item->IsSelected(), 1);
    const std::uint32_t inverted = gui::WindowPixel(PaneWindow(), 150, 248);
    if (GetScreenDepth() > 8)
        EXPECT_EQ(inverted, 0xFFFFFFu ^ plain);
    else
        EXPECT_NE(inverted, plain);
    item->Free();
}

TEST_F(GalleryPaneDisplay, APressSelectsAndAReleaseOnTheSameItemOpensIt) {
    Press(140, 10);
    EXPECT_EQ(pane_->SelectedIndex(), 2);
    EXPECT_EQ(pane_->PressedItem(), 2);
    EXPECT_EQ(owner_.nameRedraws, 1);
    pane_->MouseUp(140, 10, 0);
    EXPECT_EQ(owner_.opened, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(pane_->PressedItem(), -1);

    // Sliding to another item before the release opens nothing.
    Press(10, 10);
    pane_->TrackPointer(140, 70, kModifierButton);
    EXPECT_EQ(pane_->SelectedIndex(), 5);
    pane_->MouseMove(140, 70, kModifierButton, 1);
    pane_->MouseUp(140, 70, 0);
    EXPECT_EQ(owner_.opened, (std::vector<std::int32_t>{2}));
}

TEST_F(GalleryPaneDisplay, TheItemMenuIsGreyOnAReadOnlyLibrary) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        auto* menu = new K_GalleryItemMenu;
        ASSERT_EQ(menu->Build(pane_->CellAt(0), &owner_, readOnly), 0);
        EXPECT_EQ(menu->Title(), std::string("Library..."));
        ASSERT_EQ(menu->ItemCount(), 2);
        EXPECT_EQ(menu->GetItemText(1), "Change Name...");
        EXPECT_EQ(menu->GetItemText(2), "Remove Object");
        EXPECT_EQ(menu->ItemAt(1)->IsEnabled(), !readOnly);
        EXPECT_EQ(menu->ItemAt(2)->IsEnabled(), !readOnly);
        // A grey item does nothing even when chosen.
        if (readOnly) menu->HandleChoice(kGalleryMenuRemove, 0);
        menu->Dispose();
    }
    EXPECT_TRUE(owner_.heard.empty());
}

// The text list the grid is built on, in a window of its own: 13-pixel rows of gallery items
// with a line along the right edge, the press and release of the grid, and a menu whose rename
// sends no redraw.
TEST_F(GalleryPaneDisplay, TheTextListShowsRowsAndRenamesWithoutARedraw) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{400, 120, 640, 460});
    auto* list = new K_GalleryListPane;
    list->Init(0);
    list->SetOwnerWindow(&owner_);
    window->AddPane(list);
    list->SetLibrary(library_);
    list->Update(kUpdateFull);
    const HWND listWindow = static_cast<HWND>(list->GetHwnd());
    ASSERT_EQ(list->CellCount(), 7);
    auto* hall = dynamic_cast<K_GalleryItem*>(list->Rows().CellAt(1));
    ASSERT_NE(hall, nullptr);
    EXPECT_STREQ(hall->Name(), "Hall");
    const std::int32_t edge = list->Grid().rightEdge - 1;
    // The selected first row is inverted, its line too; the second row shows its line and name.
    EXPECT_NE(gui::WindowPixel(listWindow, edge, 5), gui::WindowPixel(listWindow, edge, 20));
    EXPECT_EQ(gui::WindowPixel(listWindow, edge, 20), 0u);
    EXPECT_NE(gui::WindowPixel(listWindow, 150, 5), gui::WindowPixel(listWindow, 150, 20));
    char name[32];
    list->DefaultItemName(name, sizeof name);
    EXPECT_STREQ(name, "Object 7");

    list->MouseDown(30, 18, kModifierButton);
    EXPECT_EQ(list->SelectedIndex(), 1);
    EXPECT_EQ(list->PressedItem(), 1);
    EXPECT_EQ(list->PressPhase(), 1);
    list->MouseUp(30, 18, 0);
    EXPECT_EQ(owner_.opened, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(list->PressPhase(), 0);
    EXPECT_EQ(list->PressedItem(), -1);

    auto* menu = new K_GalleryItemMenu;
    ASSERT_EQ(menu->BuildRenameOnly(hall, &owner_, false), 0);
    EXPECT_EQ(menu->Title(), std::string("Library..."));
    ASSERT_EQ(menu->ItemCount(), 1);
    EXPECT_EQ(menu->GetItemText(1), "Change Name...");
    WhenShown rename(ShownDialog, [](HWND dialog) {
        SetWindowTextA(FindChild(dialog, "Edit", nullptr), "Tower");
        PressDialogButton(dialog, "OK");
    });
    menu->HandleChoice(kGalleryMenuRename, 0);
    menu->Dispose();
    EXPECT_STREQ(hall->Name(), "Tower");
    ASSERT_EQ(owner_.heard.size(), 1u);
    EXPECT_EQ(owner_.heard[0].kind, kGalleryRenameKind);
    EXPECT_EQ(owner_.heard[0].code, kGalleryItemCommandCode);

    EXPECT_EQ(list->RemoveSelectedItem(), 1);
    EXPECT_EQ(list->CellCount(), 6);
    EXPECT_EQ(list->SelectedIndex(), 0);
    window->RemovePane(list);
    list->Destroy();
}

TEST_F(GalleryPaneDisplay, RemoveAsksFirstAndOnlyRemoveDeletes) {
    for (const char* button : {"Cancel", "Remove"}) {
        SCOPED_TRACE(button);
        auto* menu = new K_GalleryItemMenu;
        ASSERT_EQ(menu->Build(pane_->CellAt(1), &owner_, false), 0);
        std::string question;
        WhenShown answer(ShownDialog, [&](HWND dialog) {
            question = DialogLabelText(dialog);
            PressDialogButton(dialog, button);
        });
        menu->HandleChoice(kGalleryMenuRemove, 0);
        menu->Dispose();
        EXPECT_TRUE(answer.Acted());
        EXPECT_EQ(question, "Are you sure you want to delete \"Hall\"?");
    }
    ASSERT_EQ(owner_.heard.size(), 1u);
    EXPECT_EQ(owner_.heard[0].kind, kGalleryRemoveKind);
    EXPECT_EQ(owner_.heard[0].code, kGalleryItemCommandCode);
}

TEST_F(GalleryPaneDisplay, CellsAreInsertedBeforeTheSelectedOneAndRemovedToThePrevious) {
    pane_->SelectIndex(2);
    K_LibraryItemCell* arch = pane_->CellAt(2);
    K_LibraryItemCell* inserted = pane_->InsertItemCell();
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(pane_->CellCount(), 8);
    EXPECT_EQ(pane_->CellAt(2), inserted);
    EXPECT_EQ(pane_->CellAt(3), arch);
    EXPECT_EQ(pane_->SelectedIndex(), 2);
    EXPECT_EQ(inserted->IsSelected(), 1);
    EXPECT_EQ(arch->IsSelected(), 0);
    EXPECT_EQ(pane_->SelectedCameraPosition(), (IconRecord{}));
    // Each record of the selected cell, the spare ones too.
    LibraryIcons records = inserted->Icons();
    records.centre = IconRecord{1, 2, 3};
    records.cameraPosition = IconRecord{4, 5, 6};
    records.cameraAngles = IconRecord{7, 8, 9};
    records.spare1 = IconRecord{10, 11, 12};
    records.spare2 = IconRecord{13, 14, 15};
    inserted->SetBuiltIcons(records);
    EXPECT_EQ(pane_->SelectedItemCentre(), records.centre);
    EXPECT_EQ(pane_->SelectedCameraPosition(), records.cameraPosition);
    EXPECT_EQ(pane_->SelectedCameraAngles(), records.cameraAngles);
    EXPECT_EQ(pane_->SelectedSpareRecord1(), records.spare1);
    EXPECT_EQ(pane_->SelectedSpareRecord2(), records.spare2);

    EXPECT_EQ(pane_->RemoveSelectedItem(), 1);
    EXPECT_EQ(pane_->CellCount(), 7);
    EXPECT_EQ(pane_->CellAt(2), arch);
    EXPECT_EQ(pane_->SelectedIndex(), 1);
    // The first removed: the new first is selected.
    pane_->SelectIndex(0);
    EXPECT_EQ(pane_->RemoveSelectedItem(), 1);
    EXPECT_EQ(pane_->SelectedIndex(), 0);
    EXPECT_STREQ(pane_->CellAt(0)->Name(), "Hall");
    pane_->SetLibrary(nullptr);
    EXPECT_EQ(pane_->RemoveSelectedItem(), 0);
}

}  // namespace
