// The gallery walk window of a library frame on real windows under Wine: the column of panes,
// the first item opened with the icons built, a press and release that open another item, the
// item commands on the file, the rotate buttons, the chooser's menu and "Create New Gallery".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "button_pictures.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "gallery/gallery_item_pane.h"
#include "gallery/gallery_rotate_buttons.h"
#include "gallery_window_fixture.h"
#include "math/int_types.h"
#include "ui/menu.h"
#include "walk/camera.h"

namespace {

using namespace gallery_window_test;

TEST_F(GalleryWalkWindowDisplay, TheLibraryShowsInAColumnWithItsFirstItemOpen) {
    OpenLibrary();
    char text[kFrameTextSize];
    library_->GetAppTitle(text);
    EXPECT_STREQ(text, "Torvex Mazewright Library");
    library_->GetTitle(text);
    EXPECT_STREQ(text, "ROOMS.SLB");
    EXPECT_EQ(library_->LibraryMark(), 1);
    walk_->GetTitle(text);
    EXPECT_STREQ(text, "3-D Galleries");

    K_GalleryPane* grid = walk_->GalleryPane();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->CellCount(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(walk_->OpenItem(), 0);
    EXPECT_STREQ(grid->CellAt(2)->Name(), "Block");
    // The item's two objects are in the preview; the icons were built and kept in the file.
    EXPECT_EQ(gallery_->World()->ChildCount(), 2);
    IntRect source;
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_NE(grid->CellAt(i)->PictureFor(8, &source), nullptr) << i;
    }
    EXPECT_NE(grid->SelectedCameraPosition(), IconRecord{});
    std::int32_t icons = 0;
    EXPECT_EQ(NamesOnDisk(Path(), &icons), (std::vector<std::string>{"Room", "Pillar", "Block"}));
    EXPECT_EQ(icons, 3);

    // One column: tab strip, chooser, grid, name line, preview, rotate strip.
    RECT client;
    GetClientRect(static_cast<HWND>(library_->GalleryWindow()->GetHwnd()), &client);
    EXPECT_EQ(client.right, kGalleryColumnWidth);
    ExpectRect(RectInParent(PaneHwnd(grid)), 0, 40, client.right, client.bottom - 191);
    ExpectRect(RectInParent(PaneHwnd(walk_->NamePane())), 0, client.bottom - 191, client.right,
               client.bottom - 170);
    ExpectRect(RectInParent(PaneHwnd(walk_->ItemPane())), 0, client.bottom - 170, client.right,
               client.bottom - 15);
    ExpectRect(RectInParent(PaneHwnd(walk_->PopupPane())), 0, 20, client.right, 40);
    // The name line shows the selected item's name in black on its bevel.
    walk_->NamePane()->Update(kUpdateFull);
    std::int32_t black = 0;
    const int area = (60 - 12) * (16 - 4);
    for (int x = 12; x < 60; ++x)
        for (int y = 4; y < 16; ++y)
            if (gui::WindowPixel(PaneHwnd(walk_->NamePane()), x, y) == 0) ++black;
    EXPECT_GT(black, 10);
    EXPECT_LT(black, area / 2);
    // The grid's boxes are framed in black.
    IntRect box;
    grid->CellAt(1)->IconRect(&box);
    EXPECT_EQ(gui::WindowPixel(PaneHwnd(grid), box.left - 1, box.top + 10), 0u);
}

// On a screen of fewer than 4 bits the grid shows each item's mask in its box, pixel for pixel;
// from 4 bits on its colour icon.
TEST_F(GalleryWalkWindowDisplay, BelowFourBitsTheGridDrawsTheMasks) {
    const std::int32_t screenDepth = gScreenDepth;
    struct Restore {
        std::int32_t depth;
        ~Restore() { gScreenDepth = depth; }
    } restore{screenDepth};
    for (std::int32_t depth : {1, screenDepth}) {
        SCOPED_TRACE(depth);
        // The panes take the depth they draw at when they are made.
        gScreenDepth = depth;
        OpenLibrary();
        K_GalleryPane* grid = walk_->GalleryPane();
        EXPECT_EQ(grid->DrawingDepth(), depth);
        grid->Update(kUpdateFull);
        gui::PumpPending();
        IntRect box;
        grid->CellAt(1)->IconRect(&box);
        IntRect source;
        K_Offscreen* mask = grid->CellAt(1)->PictureFor(1, &source);
        ASSERT_NE(mask, nullptr);
        std::int32_t differing = 0;
        std::int32_t black = 0;
        for (std::int32_t y = 0; y < source.bottom - source.top; ++y) {
            for (std::int32_t x = 0; x < source.right - source.left; ++x) {
                const std::uint32_t drawn =
                    gui::WindowPixel(PaneHwnd(grid), box.left + x, box.top + y);
                const RgbColor bit = mask->GetPixel(source.left + x, source.top + y);
                if (drawn != (bit.red == 0 ? 0u : 0xFFFFFFu)) ++differing;
                if (bit.red == 0) ++black;
            }
        }
        EXPECT_GT(black, 50);
        if (depth < 4)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 50);
        library_->Destroy();
        delete library_;
        library_ = nullptr;
    }
}

TEST_F(GalleryWalkWindowDisplay, APressAndReleaseOnACellOpensItsItem) {
    OpenLibrary();
    K_GalleryPane* grid = walk_->GalleryPane();
    HWND pane = PaneHwnd(grid);
    const LPARAM at = MAKELPARAM(100, 20);
    // The release waits in the queue while the press runs the drag loop.
    PostMessageA(pane, WM_LBUTTONUP, 0, at);
    SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, at);
    gui::PumpPending();
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(walk_->OpenItem(), 1);
    EXPECT_EQ(gallery_->World()->ChildCount(), 1);
}

TEST_F(GalleryWalkWindowDisplay, ItemCommandsWriteTheFileAtOnce) {
    OpenLibrary();
    K_GalleryPane* grid = walk_->GalleryPane();
    grid->SelectIndex(1);
    ASSERT_EQ(walk_->DoEditCommand(kGalleryCopy, 0), 0);
    EXPECT_EQ(gClipboardStream->Length(), walk_->Library()->EntryAt(1)->ChunkSize());
    ASSERT_EQ(walk_->DoEditCommand(kGalleryPaste, 0), 0);
    EXPECT_EQ(grid->CellCount(), 4);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    IntRect source;
    EXPECT_NE(grid->CellAt(1)->PictureFor(8, &source), nullptr);
    EXPECT_EQ(NamesOnDisk(Path()), (std::vector<std::string>{"Room", "Pillar", "Pillar", "Block"}));

    grid->CellAt(1)->SetName("Column");
    walk_->ReceiveCommand(nullptr, kNoticeEdit, kCodeLayers, 0);
    EXPECT_EQ(NamesOnDisk(Path()), (std::vector<std::string>{"Room", "Column", "Pillar", "Block"}));

    ASSERT_EQ(walk_->DoEditCommand(kGalleryClear, 0), 0);
    EXPECT_EQ(grid->CellCount(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(walk_->OpenItem(), 0);
    EXPECT_EQ(NamesOnDisk(Path()), (std::vector<std::string>{"Room", "Pillar", "Block"}));

    // A clipboard that holds no item is refused.
    gClipboardStream->SetDirection(kStreamWriting);
    gClipboardStream->SetPosition(0);
    gClipboardStream->SetLength(0);
    std::uint32_t other = 0x4C474854;  // 'LGHT'
    gClipboardStream->ReadWriteValue(&other, kValueBig32);
    EXPECT_EQ(walk_->DoEditCommand(kGalleryPaste, 0), -1);
    EXPECT_EQ(grid->CellCount(), 3);
}

TEST_F(GalleryWalkWindowDisplay, ASelectionDroppedOnTheWindowIsStoredUnderItsName) {
    OpenLibrary();
    K_GalleryPane* grid = walk_->GalleryPane();
    grid->SelectIndex(1);
    // What a design view's copy of its selection leaves on the clipboard: an object item.
    ASSERT_EQ(walk_->DoEditCommand(kGalleryCopy, 0), 0);
    // The view asks the pane at (100, 100) of the gallery's window: the grid takes the drop.
    auto* target = dynamic_cast<GalleryDropSource*>(library_->GalleryWindow()->PaneAt(100, 100));
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->DoEditCommand(static_cast<std::int32_t>(kGalleryPaste), 0), 0);
    target->NameSelectedItem("Crate");
    EXPECT_EQ(grid->CellCount(), 4);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_STREQ(grid->CellAt(1)->Name(), "Crate");
    EXPECT_EQ(NamesOnDisk(Path()), (std::vector<std::string>{"Room", "Crate", "Pillar", "Block"}));
}

TEST_F(GalleryWalkWindowDisplay, TheRotateButtonsShowTheirPictures) {
    OpenLibrary();
    K_PalettePane* strip = walk_->RotatePalette();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->GetHwnd(), nullptr);
    ASSERT_NE(strip->ButtonGroup(), nullptr);
    strip->Update(kUpdateFull);
    gui::PumpPending();
    EXPECT_EQ(gui::ExpectRaisedButtonsShowTheirPictures(static_cast<HWND>(strip->GetHwnd()),
                                                        *strip->ButtonGroup()),
              2);
}

TEST_F(GalleryWalkWindowDisplay, TheRotateButtonsOrbitTheItemFromItsStoredPlace) {
    OpenLibrary();
    K_GalleryPane* grid = walk_->GalleryPane();
    auto* buttons = dynamic_cast<K_GalleryRotateButtons*>(walk_->RotatePalette()->ButtonGroup());
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->ButtonCount(), 2);
    // Side by side, each half the strip.
    IntRect left;
    IntRect right;
    buttons->GetButtonRect(0, &left);
    buttons->GetButtonRect(1, &right);
    EXPECT_EQ(left.right - left.left, kGalleryColumnWidth / 2);
    EXPECT_EQ(right.left, left.right);
    EXPECT_EQ(left.bottom - left.top, 15);
    EXPECT_STREQ(buttons->GetButtonData(0), kRotateLeftHelp);

    const IconRecord stored = grid->SelectedCameraPosition();
    const IconRecord centre = grid->SelectedItemCentre();
    const std::int16_t z = Camera()->Position()[2];
    const std::int16_t yaw = Camera()->Angles()[2];
    buttons->RotateView(0);
    buttons->RotateView(0);
    IconRecord expected = RotatedCameraPosition(stored, centre, z, 8);
    EXPECT_EQ(Camera()->Position()[0], expected.x);
    EXPECT_EQ(Camera()->Position()[1], expected.y);
    EXPECT_EQ(Camera()->Angles()[2], (yaw + 8) & 0xFF);
    buttons->RotateView(1);
    expected = RotatedCameraPosition(stored, centre, z, 4);
    EXPECT_EQ(Camera()->Position()[0], expected.x);
    EXPECT_EQ(Camera()->Angles()[2], (yaw + 4) & 0xFF);

    // Another item starts again from its own place.
    EXPECT_EQ(grid->SelectAt(100, 20), 1);
    EXPECT_EQ(grid->Rotation(), 0);
    walk_->OpenLibraryItem(1);
    const IconRecord other = grid->SelectedCameraPosition();
    buttons->RotateView(0);
    expected = RotatedCameraPosition(other, grid->SelectedItemCentre(), Camera()->Position()[2], 4);
    EXPECT_EQ(Camera()->Position()[0], expected.x);
    EXPECT_EQ(Camera()->Position()[1], expected.y);

    // Without a window's grid nothing moves.
    auto* loose = new K_GalleryRotateButtons;
    loose->Setup();
    loose->SetTarget(nullptr, Camera());
    const std::int16_t x = Camera()->Position()[0];
    loose->RotateView(0);
    EXPECT_EQ(Camera()->Position()[0], x);
    loose->Dispose();
}

TEST_F(GalleryWalkWindowDisplay, TheChooserListsTheGalleriesOfItsKind) {
    for (const char* name : {"ARCHES.SLB", "BRIDGES.SLB", "ROOMSNHALLS.SLB"})
        Gallery3DList().Add(Path(name).string().c_str());
    gGallery3DIndex = 1;
    OpenLibrary();
    K_GalleryListPopup* popup = walk_->PopupPane()->Popup();
    ASSERT_NE(popup, nullptr);
    K_Menu* menu = popup->Menu();
    ASSERT_EQ(menu->ItemCount(), 7);
    EXPECT_EQ(menu->GetItemText(1), "Add Gallery to List...");
    EXPECT_EQ(menu->GetItemText(2), "Remove Gallery from List...");
    EXPECT_EQ(menu->GetItemText(3), "Create New Gallery");
    EXPECT_EQ(menu->GetItemText(7), "Roomsnhalls 3-D Gallery");
    EXPECT_EQ(popup->GetCurrent(), 6);
    EXPECT_STREQ(popup->Text(), "Bridges 3-D Gallery");

    // The gallery shown, chosen again, is shown again; a number past the list does nothing.
    popup->SetCurrent(6);
    popup->ChoiceMade();
    EXPECT_EQ(gPosted, (std::vector<std::int32_t>{kShowGallery3DCommand}));
    EXPECT_EQ(gGallery3DIndex, 1);
    popup->SetCurrent(5 + 3);
    popup->ChoiceMade();
    EXPECT_EQ(gPosted.size(), 1u);
    EXPECT_EQ(popup->GetCurrent(), 6);

    // The pane shows the choice and the triangle.
    K_GalleryPopupPane* pane = walk_->PopupPane();
    pane->Update(kUpdateFull);
    RECT rect;
    GetClientRect(PaneHwnd(pane), &rect);
    // Column i of the triangle is black from b - 11 - i to b - 11 + i, and not one pixel more.
    const HWND paneWindow = PaneHwnd(pane);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int x = rect.right - 8 - i;
        const int middle = rect.bottom - 11;
        for (int y = middle - i; y <= middle + i; ++y)
            EXPECT_EQ(gui::WindowPixel(paneWindow, x, y), 0u) << y;
        for (int y : {middle - i - 1, middle + i + 1}) {
            EXPECT_NE(gui::WindowPixel(paneWindow, x, y), 0u) << y;
        }
    }
    std::int32_t black = 0;
    for (int x = 4; x < 60; ++x)
        for (int y = 2; y < 14; ++y)
            if (gui::WindowPixel(PaneHwnd(pane), x, y) == 0) ++black;
    EXPECT_GT(black, 10);
    EXPECT_LT(black, (60 - 4) * (14 - 2) / 2);

    // In a 2-D gallery the 2-D list and its command.
    for (const char* name : {"DOORS.SLB", "WINDOWS.SLB"})
        Gallery2DList().Add(Path(name).string().c_str());
    gGallery2DIndex = 0;
    gallery_->SetThreeD(false);
    popup->ResetMenu();
    EXPECT_EQ(menu = popup->Menu(), popup->Menu());
    ASSERT_EQ(popup->Menu()->ItemCount(), 6);
    EXPECT_EQ(popup->Menu()->GetItemText(6), "Windows 2-D Gallery");
    popup->SetCurrent(6);
    popup->ChoiceMade();
    EXPECT_EQ(gPosted.back(), kShowGallery2DCommand);
    EXPECT_EQ(gGallery2DIndex, 1);

    // Seventy galleries: the menu shows the first 59.
    Gallery3DList().Clear();
    for (int i = 0; i < 70; ++i) {
        const std::string name = "G" + std::to_string(100 + i) + ".SLB";
        Gallery3DList().Add(Path(name.c_str()).string().c_str());
    }
    gallery_->SetThreeD(true);
    popup->ResetMenu();
    EXPECT_EQ(popup->Menu()->ItemCount(), 63);
    EXPECT_EQ(popup->Menu()->GetItemText(63), "G158 3-D Gallery");
}

TEST_F(GalleryWalkWindowDisplay, CreateNewGalleryWritesAnEmptyLibraryAndShowsIt) {
    Gallery3DList().Add(Path("ROOMS.SLB").string().c_str());
    gGallery3DIndex = 0;
    OpenLibrary();
    K_GalleryListPopup* popup = walk_->PopupPane()->Popup();
    const std::int32_t frames = gFrameList->Count();

    // Cancelled: no file, the lists and the choice as they were.
    {
        WhenShown cancel([] { return ShownFileDialog("Name the New Library"); },
                         [](HWND chooser) { PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0); });
        popup->SetCurrent(kGalleryCreateItem);
        popup->ChoiceMade();
        EXPECT_TRUE(cancel.Acted());
    }
    EXPECT_EQ(Gallery3DList().Count(), 1);
    EXPECT_EQ(popup->GetCurrent(), 5);
    EXPECT_TRUE(gPosted.empty());
    EXPECT_EQ(gFrameList->Count(), frames);

    const std::string path = Path("AARDVARK.SLB").string();
    {
        WhenShown name([] { return ShownFileDialog("Name the New Library"); },
                       [&](HWND chooser) {
                           HWND field = FileNameField(chooser);
                           ASSERT_NE(field, nullptr);
                           SetWindowTextA(field, path.c_str());
                           SendMessageA(GetDlgItem(chooser, IDOK), BM_CLICK, 0, 0);
                       });
        popup->SetCurrent(kGalleryCreateItem);
        popup->ChoiceMade();
        EXPECT_TRUE(name.Acted());
    }
    EXPECT_EQ(ReadBytes(path), (Bytes{0x43, 0x41, 0x54, 0x20, 0, 0, 0, 4, 0x4B, 0x43, 0x4C, 0x50}));
    // Listed before the gallery shown, chosen, and asked for; its frame is gone.
    ASSERT_EQ(Gallery3DList().Count(), 2);
    EXPECT_EQ(Gallery3DList().PathAt(0), path);
    EXPECT_EQ(gGallery3DIndex, 0);
    EXPECT_EQ(gPosted, (std::vector<std::int32_t>{kShowGallery3DCommand}));
    EXPECT_EQ(gFrameList->Count(), frames);
    EXPECT_EQ(popup->Menu()->GetItemText(5), "Aardvark 3-D Gallery");
}

TEST_F(GalleryWalkWindowDisplay, AMissingLibraryIsReportedAndTheFrameKeepsItsName) {
    library_ = new K_LibraryFrame;
    std::string alert;
    WhenShown answer(ShownDialog, [&](HWND dialog) {
        alert = DialogLabelText(dialog);
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(library_->Init(kOpenNamedFile, FileAt(Path("GONE.SLB")), 1), 0);
    EXPECT_TRUE(answer.Acted());
    EXPECT_EQ(alert, "Error in loading file \"GONE.SLB.\"");
    delete library_;  // Init destroyed it
    library_ = nullptr;
}

}  // namespace
