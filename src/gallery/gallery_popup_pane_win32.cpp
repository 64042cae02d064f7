/*
 * Turns a pick in the pop-up menu into a stored gallery index and a posted frame command, and
 * draws the menu's text in the pane. A press reaches the control, which runs the menu and then
 * ChoiceMade; that either stores the index at once or goes through a file dialog, the unload
 * dialog or a hidden library frame. Which list, index and command apply is worked out afresh from
 * the front frame. Menu items and list indices differ by five. A gallery inserted into the list
 * here is also inserted into the menu, so that the two keep the same order.
 */
#include "gallery/gallery_popup_pane.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "app/document_frame.h"
#include "app/gallery_services.h"
#include "app/library_frame.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "core/path.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "gallery/gallery_unload_dialog.h"
#include "gallery/gallery_walk_window.h"
#include "ui/menu.h"

void (*gGalleryCommandPoster)(std::int32_t code) = PostCommand;

namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr std::uint32_t kAnyCreator = FourCC("????");
constexpr std::uint32_t kLibraryFileType = FourCC("SLB\0");
constexpr std::int32_t kChooseFileKind = 5;
constexpr std::int32_t kTextRoom = 30;
constexpr IntPoint kTitleOrigin{4, 2};
constexpr std::int32_t kCreateMode = 2;
constexpr std::int32_t kHiddenFrame = 2;

// One side of the chooser, 3-D or 2-D. The three values belong together: the command makes sense
// only for the list and index of its own side.
struct ChooserKind {
    K_GalleryList* list;
    std::int32_t* chosen;
    std::int32_t command;
};

// Hands out pointers to the program-wide list and index, so a write through chosen changes the
// choice itself and not a copy.
ChooserKind KindOf(bool threeD) {
    if (threeD) return {&Gallery3DList(), &gGallery3DIndex, kShowGallery3DCommand};
    return {&Gallery2DList(), &gGallery2DIndex, kShowGallery2DCommand};
}

std::string TitleOf(const K_GalleryList& list, std::int32_t index) {
    char title[kFileNameLength] = {};
    list.GalleryTitle(index, title, sizeof title);
    return title;
}

}  // namespace

// A front frame with no gallery of either kind has no say here. With no window to fall back on
// either, the answer is 3-D.
bool ChooserShowsThreeD(const K_GalleryWalkWindow* window) {
    auto* front = dynamic_cast<K_SceneFrame*>(FrontFrameWindow());
    if (front && (front->GalleryFrame3D() || front->GalleryFrame2D())) return front->Shows3D();
    return !window || window->ShowsThreeD();
}

std::int32_t ChooseGalleryFile(K_GalleryList& list, std::uint32_t type, const char* filter,
                               const char* prompt) {
    K_File* file = NewFile(kChooseFileKind, type, kAnyCreator, filter, prompt);
    if (!file) return -1;
    if (file->Choose() != kChooseOk) {
        file->Destroy();
        return -1;
    }
    // A negative index means the list did not take the file, so it is destroyed here. From an
    // index of 0 on, the file is left to the list and must not be destroyed by the caller.
    const std::int32_t index = list.InsertFile(file);
    if (index < 0) file->Destroy();
    return index;
}

// ---- K_GalleryListPopup ---------------------------------------------------------------------

void K_GalleryListPopup::BuildMenu() {
    AppendItem("Add Gallery to List...");
    AppendItem("Remove Gallery from List...");
    AppendItem("Create New Gallery");
    AppendSeparator();
    const ChooserKind kind = KindOf(ChooserShowsThreeD(window_));
    // The limit works out as 63 - 5 + 1 = 59, so a list of 80 galleries fills items 5 to 63 and
    // its last 21 get no item.
    const std::int32_t shown =
        std::min(kind.list->Count(), kGalleryMenuLimit - kGalleryFirstGalleryItem + 1);
    for (std::int32_t i = 0; i < shown; ++i)
        AppendItem(TitleOf(*kind.list, i).c_str());
    SetCurrent(*kind.chosen + kGalleryFirstGalleryItem);
    previous_ = GetCurrent();
}

void K_GalleryListPopup::SetBounds(const IntRect& rect) {
    K_PopupMenuControl::SetBounds(rect);
    box_ = IntRect{rect.left, rect.top - 1, rect.right, rect.bottom + 1};
    bounds_ = rect;
}

std::int32_t K_GalleryListPopup::MouseDown(std::int32_t h, std::int32_t v, std::int32_t) {
    // A 0 tells the caller that the press was not used, either because it fell outside the box or
    // because there is no menu yet.
    if (!PointInRect(h, v, box_) || !Menu()) return 0;
    const std::int32_t current = GetCurrent();
    if (current > 0) Menu()->CheckItem(current, true);
    const std::int32_t chosen = Menu()->PopUpAt(owner_, box_.right, box_.top, current);
    // The check mark is there only while the menu is open. It has to go before ChoiceMade runs,
    // because an added gallery can shift the items and this number would then mean another one.
    if (current > 0) Menu()->CheckItem(current, false);
    if (chosen > 0) {
        SetCurrent(chosen);
        ChoiceMade();
    }
    if (owner_) SetBounds(owner_->ContentRect());
    // A menu closed without a choice also returns 1: the press was used, though the current item
    // stays as it was.
    return 1;
}

void K_GalleryListPopup::ShowNewGallery(K_GalleryList& list, std::int32_t index,
                                        std::int32_t* chosen, std::int32_t command) {
    // The item goes in first, so that the number given to SetCurrent already stands for the new
    // gallery.
    InsertItem(index + kGalleryFirstGalleryItem, TitleOf(list, index).c_str());
    SetCurrent(index + kGalleryFirstGalleryItem);
    *chosen = index;
    // Posted last, since the command carries only a code: whoever carries it out has to find the
    // new index already stored.
    gGalleryCommandPoster(command);
}

void K_GalleryListPopup::AddGallery(K_GalleryList& list, std::int32_t* chosen, std::int32_t command,
                                    bool threeD) {
    const std::int32_t index =
        ChooseGalleryFile(list, kLibraryFileType, kLibraryFilter,
                          threeD ? "Add 3D Gallery To List" : "Add 2D Gallery to List");
    if (index < 0 || index >= list.Count()) return;
    // The gallery shown moved up with the insertion before it.
    if (previous_ >= index + kGalleryFirstGalleryItem) ++previous_;
    ShowNewGallery(list, index, chosen, command);
}

void K_GalleryListPopup::CreateGallery(K_GalleryList& list, std::int32_t* chosen,
                                       std::int32_t command, bool threeD) {
    auto* frame = new (std::nothrow) K_LibraryFrame;
    if (!frame) return;
    frame->SetThreeD(threeD);
    // Here 0 from Init means failure, unlike the Init of a dialog, where 0 is success.
    if (frame->Init(kCreateMode, nullptr, kHiddenFrame) == 0) {
        delete frame;  // Init destroyed it
        return;
    }
    K_Path path;
    // The path is copied out now because the file is reached through the frame, which is destroyed
    // next. Without a path nothing is added to the list.
    const bool named = frame->File() && frame->File()->GetPath(&path) == 0;
    // The new file is written: its frame goes, and the gallery display shows the file in a
    // frame of its own, so that one index follows it.
    frame->Destroy();
    delete frame;
    if (!named) return;
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    if (!file) return;
    file->SetPath(path);
    const std::int32_t index = list.InsertFile(file);
    if (index < 0) {
        file->Destroy();
        return;
    }
    // Keeps previous_ on the same gallery. With previous_ at 7 (gallery 2) and the new file at
    // index 1, item 6 is inserted before it, so it becomes 8; an insertion at index 3 (item 8)
    // leaves it at 7.
    if (previous_ >= index + kGalleryFirstGalleryItem) ++previous_;
    ShowNewGallery(list, index, chosen, command);
}

void K_GalleryListPopup::ChoiceMade() {
    const std::int32_t current = GetCurrent();
    if (current <= 0) return;
    const bool threeD = ChooserShowsThreeD(window_);
    const ChooserKind kind = KindOf(threeD);
    // Item 5 gives gallery 0. The commands 1 to 3 give -4 to -2 and the separator gives -1, so a
    // negative g means that no gallery was picked.
    const std::int32_t g = current - kGalleryFirstGalleryItem;
    if (g >= kind.list->Count()) {
        // A list changed under the menu: no gallery of that number.
        SetCurrent(previous_);
        return;
    }
    if (g >= 0) {
        *kind.chosen = g;
        gGalleryCommandPoster(kind.command);
        previous_ = current;
        return;
    }
    switch (current) {
        case kGalleryAddItem:
            AddGallery(*kind.list, kind.chosen, kind.command, threeD);
            break;
        case kGalleryRemoveItem:
            // The dialog changes the index through the pointer, so after OK the frame is asked to
            // show whatever gallery that index now names. Cancel posts nothing.
            if (RunUnloadGalleriesDialog(kind.list, kind.chosen) == 1)
                gGalleryCommandPoster(kind.command);
            break;
        case kGalleryCreateItem:
            CreateGallery(*kind.list, kind.chosen, kind.command, threeD);
            break;
        default:
            break;
    }
    // A command must not stay the current item, or the pane would show its wording as the gallery
    // title.
    SetCurrent(previous_);
}

// ---- K_GalleryPopupPane ---------------------------------------------------------------------

void K_GalleryPopupPane::Init(std::int32_t creationFlags) {
    K_GalleryHeaderPane::Init(creationFlags);
    popup_ = new (std::nothrow) K_GalleryListPopup;
    // The pane can live without its control: the methods below that use popup_ test it for null
    // first.
    if (!popup_) return;
    popup_->Init();
    popup_->SetBounds(content_);
    popup_->SetOwner(this);
    AddControl(popup_);
}

void K_GalleryPopupPane::SetOwnerWindow(K_GalleryWalkWindow* window) {
    // Compared before the base class receives the new window, as afterwards the old value may be
    // gone.
    const bool changed = window != ownerWindow_;
    K_GalleryHeaderPane::SetOwnerWindow(window);
    if (!popup_) return;
    popup_->SetOwnerWindow(window);
    // The kind of gallery may be known only now: the menu follows it.
    if (changed) popup_->ResetMenu();
}

void K_GalleryPopupPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) {
    // Without an owner window the rectangle stays as passed in. The control gets it moved to the
    // pane's own origin: {10, 20, 210, 38} becomes {0, 0, 200, 18}, and its pop-up box {0, -1,
    // 200, 19}.
    if (ownerWindow_) *rect = ownerWindow_->PaneRect(kGalleryPopupPart);
    if (popup_)
        popup_->SetBounds(IntRect{0, 0, rect->right - rect->left, rect->bottom - rect->top});
}

void K_GalleryPopupPane::DrawContents(std::int32_t, std::int32_t, std::int32_t) {
    BeginDrawing();
    const std::int32_t w = content_.right - content_.left;
    const std::int32_t h = content_.bottom - content_.top;
    DrawBevel(IntRect{0, 0, w, h});
    SetForeColor(kBlack);
    SelectPortFont(1, 9, 1);
    std::string text = popup_ && popup_->Text() ? popup_->Text() : "";
    // The room kept free is for the triangle. In a pane 200 wide the text starts at 4 and may be
    // 170 wide, ending by 174, while the triangle takes columns 187 to 192.
    TruncateTextToWidth(&text, w - kTextRoom);
    SetTextMode(kTextModeTransparent);
    DrawTextAt(text.c_str(), 0, static_cast<std::int32_t>(text.size()), kTitleOrigin);
    SelectPortFont(0, 12, 0);
    SetPenMode(kPenModeCopy);
    // A solid triangle pointing right, six columns wide: column i from b - 11 + i up to
    // b - 11 - i, both ends drawn (a line stops short of its end point, so it goes one further).
    const std::int32_t r = w;
    const std::int32_t b = h;
    // For a height of 18, i = 0 draws the single row 7 at the tip, and i = 5 draws rows 12 to 2,
    // the tall left edge.
    for (std::int32_t i = 0; i < 6; ++i) {
        MovePenTo(r - 8 - i, b - 11 + i);
        DrawLineTo(r - 8 - i, b - 11 - i - 1);
    }
    // The drawing is made off screen, so nothing of it is seen until this copy, which has to come
    // before EndDrawing.
    CopyOffscreenToScreen(content_);
    EndDrawing();
}

void K_GalleryPopupPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // Calls K_Pane by name to pass over the header pane's own handling; MouseUp and MouseMove do
    // the same, so the three stay in step.
    K_Pane::MouseDown(h, v, modifiers);
}

void K_GalleryPopupPane::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    K_Pane::MouseUp(h, v, modifiers);
}

void K_GalleryPopupPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                   std::int32_t inside) {
    K_Pane::MouseMove(h, v, modifiers, inside);
}

void K_GalleryPopupPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    ShowHelpText(h, v, &content_, kGalleryChooserHelp);
}
