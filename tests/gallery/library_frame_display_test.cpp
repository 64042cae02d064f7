// The library frame under Wine with its real dialogs: the open dialog's "New Library" button, a
// library another frame shows brought forward, the File and Edit menus acting on the gallery, and
// a library that may only be read.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/frame_window_menus.h"
#include "core/choose_file.h"
#include "gallery/gallery_item_menu.h"
#include "gallery_window_fixture.h"
#include "ui/menu.h"

namespace {

using namespace gallery_window_test;

// Passed to Init as the way to open a library. With it the file argument is null, since the choice
// comes from the dialog; the read-only test passes kOpenNamedFile and a file instead.
constexpr std::int32_t kOpenWithDialog = 6;

// Carries the wanted id into the enumeration callback and the match back out. found stays null
// when no control has the id.
struct ControlSearch {
    int id;
    HWND found;
};

// A plain CALLBACK function: a lambda does not convert to WNDENUMPROC in the i686 build.
BOOL CALLBACK MatchControlId(HWND child, LPARAM data) {
    auto* wanted = reinterpret_cast<ControlSearch*>(data);
    // TRUE keeps the enumeration going and FALSE ends it, so the first match is the one kept.
    if (GetDlgCtrlID(child) != wanted->id) return TRUE;
    wanted->found = child;
    return FALSE;
}

// EnumChildWindows also walks nested children, which GetDlgItem would not reach. It returns only
// when the walk is over, so search can live on the stack.
HWND ControlWithId(HWND parent, int id) {
    ControlSearch search{id, nullptr};
    EnumChildWindows(parent, MatchControlId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Types the path into the file dialog's name field and presses its OK button.
void ChooseInDialog(HWND dialog, const std::string& path) {
    HWND field = FileNameField(dialog);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(field, nullptr);
    SetWindowTextA(field, path.c_str());
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

// "#32768" is the system's window class for menus. A hidden menu window counts as none.
HWND ShownPopUpMenu() {
    HWND menu = FindWindowA("#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

class LibraryFrameDisplay : public GalleryWalkWindowDisplay {};

TEST_F(LibraryFrameDisplay, TheOpenDialogsNewLibraryButtonNamesANewLibrary) {
    const std::string path = Path("FRESH.SLB").string();
    // Lives outside the open dialog's handler so that the second watcher outlasts that handler's
    // return. It stays empty if the button was not found.
    std::optional<WhenShown> naming;
    std::string buttonText;
    WhenShown open([] { return ShownFileDialog(kLibraryOpenPrompt); },
                   [&](HWND dialog) {
                       HWND button = ControlWithId(dialog, kNewLibraryButtonId);
                       if (!button) {
                           // With no button to press, cancelling closes the dialog so that Init is
                           // not left waiting on it.
                           PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                           return;
                       }
                       buttonText = WindowTextOf(button);
                       // The second watcher is armed before the click because SendMessageA returns
                       // only once the click has been handled, which would be too late to start
                       // watching for a dialog opened by it.
                       naming.emplace([] { return ShownFileDialog(kLibraryNewPrompt); },
                                      [&](HWND chooser) { ChooseInDialog(chooser, path); });
                       SendMessageA(button, BM_CLICK, 0, 0);
                   });
    library_ = new K_LibraryFrame;
    ASSERT_EQ(library_->Init(kOpenWithDialog, nullptr, 1), 1);
    EXPECT_TRUE(open.Acted());
    EXPECT_EQ(buttonText, "New Library");
    // Tests the optional first, so a missing button fails here instead of dereferencing an empty
    // value.
    ASSERT_TRUE(naming && naming->Acted());

    // The new file must hold exactly these twelve bytes, which goes with the grid of zero cells
    // checked below.
    EXPECT_EQ(ReadBytes(path), (Bytes{0x43, 0x41, 0x54, 0x20, 0, 0, 0, 4, 0x4B, 0x43, 0x4C, 0x50}));
    char title[kFrameTextSize];
    library_->GetTitle(title);
    EXPECT_STREQ(title, "FRESH.SLB");
    auto* gallery = dynamic_cast<K_Gallery*>(library_->SceneHost());
    ASSERT_NE(gallery, nullptr);
    auto* walk =
        dynamic_cast<K_GalleryWalkWindow*>(gallery->FindChildController(kLibraryWalkWindowKind));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GalleryPane()->CellCount(), 0);
}

TEST_F(LibraryFrameDisplay, OpeningALibraryAnotherFrameShowsBringsThatFrameForward) {
    OpenLibrary();
    // Makes another frame active first; otherwise finding library_ active at the end would prove
    // nothing.
    SetActiveFrameWindow(frame_);
    // Counted before the second frame is constructed, so an equal count afterwards shows that no
    // extra frame stayed in the list.
    const std::int32_t frames = gFrameList->Count();
    const Bytes before = ReadBytes(Path());

    auto* other = new K_LibraryFrame;
    WhenShown open([] { return ShownFileDialog(kLibraryOpenPrompt); },
                   [&](HWND dialog) { ChooseInDialog(dialog, Path().string()); });
    // Here 0 means that this frame did not take the library, although a file was chosen; a
    // successful open returns 1.
    EXPECT_EQ(other->Init(kOpenWithDialog, nullptr, 1), 0);
    EXPECT_TRUE(open.Acted());
    delete other;  // Init destroyed it

    EXPECT_EQ(ActiveFrameWindow(), library_);
    EXPECT_EQ(gFrameList->Count(), frames);
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_EQ(walk_->GalleryPane()->CellCount(), 3);
    SetActiveFrameWindow(frame_);
}

TEST_F(LibraryFrameDisplay, TheFileAndEditMenusActOnTheGalleryInFront) {
    OpenLibrary();
    K_FileMenu* file = library_->FileMenu();
    K_EditMenu* edit = library_->EditMenu();
    ASSERT_NE(file, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(file->Scene(), gallery_);
    EXPECT_EQ(edit->Scene(), gallery_);
    // The shown walk window is the gallery's current controller.
    EXPECT_EQ(gallery_->HostOf(), walk_);

    file->UpdateItems();
    EXPECT_TRUE(file->ItemAt(kFileItemClose)->IsEnabled());
    for (std::int32_t item :
         {kFileItemSave, kFileItemSaveAs, kFileItemWorldInfo, kFileItemQuakeExport}) {
        EXPECT_FALSE(file->ItemAt(item)->IsEnabled()) << item;
    }

    // Leaves the clipboard stream holding nothing but a four-byte tag. The direction is set before
    // the value call, and the length is cut to zero so that nothing from an earlier, longer
    // content remains.
    const auto clipboardHolds = [](std::uint32_t tag) {
        gClipboardStream->SetDirection(kStreamWriting);
        gClipboardStream->SetPosition(0);
        gClipboardStream->SetLength(0);
        gClipboardStream->ReadWriteValue(&tag, kValueBig32);
    };
    // Refreshes the menu, then returns the enabled flags in the order listed, so index 4 is Paste.
    const auto enabled = [&] {
        edit->UpdateItems();
        std::vector<bool> states;
        for (std::int32_t item :
             {kEditItemUndo, kEditItemCut, kEditItemCopy, kEditItemDuplicate, kEditItemPaste,
              kEditItemDelete, kEditItemSelectAll, kEditItemPreferences})
            states.push_back(edit->ItemAt(item)->IsEnabled());
        return states;
    };
    clipboardHolds(0x5052534D);  // 'PRSM'
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, true, true, true, true, true}));
    clipboardHolds(0x4C474854);  // 'LGHT'
    // Only the fifth flag, Paste, differs from the check above: it follows the clipboard's tag,
    // while the others do not.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, true, false, true, true, true}));

    // With the last item gone there is nothing to cut, copy or delete.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(walk_->DoEditCommand(kGalleryClear, 0), 0);
    // The clipboard still holds 'LGHT', so Paste would be off whether or not the gallery is empty.
    // Select All stays on even with no items.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false, false, true, true}));
}

TEST_F(LibraryFrameDisplay, AReadOnlyLibraryRefusesEditsAndGreysItsItemMenu) {
    const std::filesystem::path copy = Path("COPY.SLB");
    // Works on a copy so that the attribute and the held handle leave the fixture's own library
    // alone.
    std::filesystem::copy_file(Path(), copy);
    ASSERT_TRUE(SetFileAttributesA(copy.string().c_str(), FILE_ATTRIBUTE_READONLY));
    // The attribute does not stop a superuser's writes under Wine; a reader that lets no one
    // write does.
    HANDLE reader = CreateFileA(copy.string().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // FILE_SHARE_READ still lets ReadBytes and the library open the file for reading, while
    // opening it for writing fails for as long as reader is held.
    const Bytes before = ReadBytes(copy);

    library_ = new K_LibraryFrame;
    library_->SetThreeD(true);
    ASSERT_EQ(library_->Init(kOpenNamedFile, FileAt(copy), 1), 1);
    gallery_ = dynamic_cast<K_Gallery*>(library_->SceneHost());
    walk_ =
        dynamic_cast<K_GalleryWalkWindow*>(gallery_->FindChildController(kLibraryWalkWindowKind));
    ASSERT_NE(walk_, nullptr);
    library_->GalleryWindow()->Show();
    gui::PumpPending();
    EXPECT_TRUE(walk_->LibraryReadOnly());

    // The pictures were built for the grid but not written.
    K_GalleryPane* grid = walk_->GalleryPane();
    ASSERT_EQ(grid->CellCount(), 3);
    IntRect source;
    // A picture together with unchanged bytes shows that it exists in memory only.
    EXPECT_NE(grid->CellAt(0)->PictureFor(8, &source), nullptr);
    EXPECT_EQ(ReadBytes(copy), before);

    // Copying reads; every edit is refused and the file stays as it was.
    EXPECT_EQ(walk_->DoEditCommand(kGalleryCopy, 0), 0);
    // A refused command returns -1, where the copy above returns 0.
    for (std::uint32_t code : {kGalleryPaste, kGalleryClear, kGalleryCut, kGalleryDuplicate}) {
        EXPECT_EQ(walk_->DoEditCommand(code, 0), -1) << std::hex << code;
    }
    // The cell gets a new name first, so the rename has a real change to store when it is refused.
    grid->CellAt(0)->SetName("Hall");
    EXPECT_EQ(walk_->DoEditCommand(kGalleryRename, 0), -1);
    EXPECT_EQ(grid->CellCount(), 3);
    EXPECT_EQ(ReadBytes(copy), before);

    // A right press on an item pops up its menu with both items grey.
    std::vector<UINT> states;
    // Set up before the right press, since the menu has to be read and closed while it is showing.
    // If no menu handle comes back, the loop is skipped and the size check below fails.
    WhenShown look(ShownPopUpMenu, [&](HWND menu) {
        auto* items = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
        for (int i = 0; items && i < GetMenuItemCount(items); ++i)
            states.push_back(GetMenuState(items, static_cast<UINT>(i), MF_BYPOSITION));
        // Runs even when nothing was read, because the menu would otherwise stay up waiting for a
        // choice.
        EndMenu();
    });
    HWND pane = static_cast<HWND>(grid->GetHwnd());
    // Client point x 100, y 20 lies on the second of the three cells, so the press is expected to
    // select index 1 as well as open the menu.
    SendMessageA(pane, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 20));
    gui::PumpPending();
    EXPECT_TRUE(look.Acted());
    EXPECT_EQ(grid->SelectedIndex(), 1);
    ASSERT_EQ(states.size(), 2u);
    for (UINT state : states)
        EXPECT_NE(state & MF_GRAYED, 0u);
    // The handle does not share deletion and Windows will not delete a read-only file, so both are
    // undone before the copy can be removed.
    CloseHandle(reader);
    SetFileAttributesA(copy.string().c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
