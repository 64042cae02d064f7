/*
 * Runs an object library as a frame without a window of its own, whose gallery appears in a column
 * of the active frame. InitContents builds the menus, takes or makes the file, gets the gallery
 * host and then calls Open. Open turns each mode into a transfer status, and FinishLibraryOpen
 * turns that status into the frame's name and the result. Reading and writing both pass through
 * TransferFile, which needs file_ and scene_ set; the save code reaches it through the
 * K_LibraryFileHost interface. FreeContents lets go of the host before the file it was given.
 */
#include "app/library_frame.h"

#include <windows.h>

#include <cstdio>
#include <new>

#include "app/frame_window_menus.h"
#include "app/scene_host.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "ui/window.h"

// While this is null, InitContents can only show an existing library as an empty window, and a new
// library fails.
LibraryHostMaker gLibraryHostMaker = nullptr;

namespace {

constexpr std::uint32_t kLibraryType = FourCC("SLB\0");
constexpr std::int32_t kLibraryOpenedMode = 2;
constexpr std::int32_t kOpenLibraryDialog = 6;
// Also passed to Save, where 2 brings up the save dialog.
constexpr std::int32_t kNewLibrary = 2;
constexpr std::int32_t kOpenLibraryByName = 9;
constexpr std::int32_t kNewDocumentFrame = 500;
constexpr std::int32_t kNameOnly = 5;
constexpr std::int32_t kDocumentLayout = 2;
// Compared with the form type read from the file's contents, unlike kLibraryType, which is handed
// to NewFile.
constexpr std::uint32_t kLibraryForm = FourCC("KCLP");
// The empty gallery window of a program without the gallery host, before the frame it hangs
// on puts it into its side bar.
constexpr IntRect kGalleryRect{0, 0, 200, 400};
constexpr std::int32_t kGalleryWindowFlags = kWindowPalette | kWindowFrameBar;

}  // namespace

// Reads three big-endian values, 12 bytes, and answers with bytes 8 to 11. A failed read zeroes
// only its own value and the loop goes on, so a file too short for the third gives 0. The file's
// direction is left at reading.
std::uint32_t FileFormType(K_File* file) {
    file->SetDirection(kStreamReading);
    if (file->Open() != 0) return 0;
    std::uint32_t values[3] = {};
    for (std::uint32_t& value : values) {
        if (file->ReadWriteValue(&value, kValueBig32) != 0) value = 0;
    }
    file->SetPosition(0);
    file->Close();
    return values[2];
}

K_SceneFrame* FindFrameForFile(K_File* file, const K_FrameWindow* except) {
    if (!gFrameList) return nullptr;
    for (std::int32_t i = 0; i < gFrameList->Count(); ++i) {
        // The static cast has to name the type the list's pointers were stored as; the dynamic
        // cast then gives null for frames that are not scene frames, and those are passed over.
        auto* frame =
            dynamic_cast<K_SceneFrame*>(static_cast<K_FrameWindow*>(gFrameList->PointerAt(i)));
        if (frame && frame != except && frame->SameFileAs(file)) return frame;
    }
    return nullptr;
}

std::int32_t K_LibraryFrame::InitContents(std::int32_t mode, K_File* file) {
    libraryMark_ = 1;
    untitled_ = 0;
    const std::int32_t made = BuildMenus(mode, file);
    char caption[kFrameTextSize];
    std::snprintf(caption, sizeof caption, "%s %s", kAppTitle, kLibraryCaption);
    SetAppTitle(caption);
    // The caption has been set by now, even when the menus could not be built.
    if (made == 0) return 0;
    SetOpened(kLibraryOpenedMode);
    if (file) {
        char name[kFileNameLength] = {};
        file->NameWithExtension(name);
        SetTitle(name);
    } else {
        file_ = NewFile(mode, kLibraryType, kMazewrightCreator, kLibraryFilter, kLibraryOpenPrompt);
        if (!file_) return 0;
        SetTitle("untitled");
    }
    if (!gLibraryHostMaker) return ShowEmptyGallery(file) ? made : 0;
    // scene_ has to be set before Open, which fails without it. If Open fails, the host stays in
    // scene_ for FreeContents to release.
    scene_ = gLibraryHostMaker(this, file_, threeD_);
    if (!scene_) return 0;
    GiveMenusScene(scene_);
    if (Open(mode) != 0) return 0;
    return made;
}

// Without the gallery host (a shell built without galleries) a library still takes its place in
// the side bar, as an empty window.
bool K_LibraryFrame::ShowEmptyGallery(K_File* file) {
    // No host will read the contents on this path, so the form type is checked here to keep other
    // files out of the side bar.
    if (!file || FileFormType(file) != kLibraryForm) return false;
    auto* window = new (std::nothrow) K_Window;
    if (!window) return false;
    char name[kFileNameLength] = {};
    file->NameWithExtension(name);
    if (window->Create(kGalleryRect, name, 50, 40, 2000, 2000, 0, 0, kGalleryWindowFlags,
                       kCloseHides) != 0) {
        delete window;
        return false;
    }
    AddWindow(window);
    SetGalleryWindow(window);
    return true;
}

void K_LibraryFrame::GiveMenusScene(K_SceneHost* scene) {
    if (fileMenu_) fileMenu_->SetScene(scene);
    if (editMenu_) editMenu_->SetScene(scene);
}

void K_LibraryFrame::FreeContents() {
    // The menus drop their pointer before the host is freed, so they never hold a dead one. scene_
    // is cleared first too, so a call back into LibraryChanged during Free finds no host and
    // answers 0.
    if (K_SceneHost* scene = scene_) {
        GiveMenusScene(nullptr);
        scene_ = nullptr;
        scene->Free();
    }
    FreeMenusAndFile();
}

// Without a host nothing counts as changed, so a plain save ends at once as a success.
std::int32_t K_LibraryFrame::LibraryChanged() {
    return scene_ ? scene_->IsModified() : 0;
}

void K_LibraryFrame::ClearLibraryChanged() {
    if (scene_) scene_->SetModified(0);
}

std::int32_t K_LibraryFrame::Save(std::int32_t mode) {
    return SaveLibraryFrame(*this, mode);
}

K_Window* K_LibraryFrame::MakeGalleryWindow() {
    K_FrameWindow* active = ActiveFrameWindow();
    // With no active frame the column goes to the parent, or failing that to this frame.
    if (!active) active = parent_ ? parent_ : this;
    const IntRect palettes = active->PaletteAreaRect();
    const IntRect client = active->ClientRect();
    const IntRect info = active->InfoBarRect();
    ChildWindowPlacement placement;
    // The words are left, top, right and bottom. With the palettes ending at 60 the column runs
    // from 60 to 264. It stops at the top of the info bar if that lies below the client top, else
    // at the client bottom.
    placement.words[0] = palettes.right;
    placement.words[1] = client.top;
    placement.words[2] = palettes.right + kGalleryColumnWidth;
    placement.words[3] = info.top > client.top ? info.top : client.bottom;
    // A walk window left by an earlier transfer is used again; a second one is never opened beside
    // it.
    if (!scene_->FindChildController(kLibraryWalkWindowKind))
        scene_->OpenChildWindow(placement, kLibraryWalkWindowKind);
    K_Controller* walk = scene_->FindChildController(kLibraryWalkWindowKind);
    return walk ? walk->MakeWindow(kLibraryWalkWindowKind) : nullptr;
}

std::int32_t K_LibraryFrame::TransferFile(std::int32_t) {
    // The file opens in the direction it already has, so the caller settles reading or writing
    // beforehand.
    if (!file_ || !scene_ || file_->Open() != 0) return kTransferError;
    K_Window* window = MakeGalleryWindow();
    if (window && !GalleryWindow()) SetGalleryWindow(window);
    const std::int32_t result = scene_->ReadWrite(file_);
    // The file is closed even after a failed transfer, and a failed close fails the whole, since
    // written data may not have reached the file.
    const std::int32_t closed = file_->Close();
    if (result != 0 || closed != 0) return kTransferError;
    scene_->ReceiveCommand(nullptr, kNoticeEvent, kNoticeDocumentRead, 0);
    // A library written is named by the save once it is in place (it may be written aside).
    if (!file_->IsWriting()) {
        char name[kFileNameLength] = {};
        file_->NameWithExtension(name);
        SetTitle(name);
    }
    return kTransferDone;
}

std::int32_t K_LibraryFrame::OpenWithDialog() {
    // This gallery is already in use, so the base class handles the command. The -1 tells Open to
    // return 0 at once, leaving this frame's name as it is.
    if (scene_->IsUntouched() == 0) {
        K_SceneFrame::Open(kOpenLibraryDialog);
        return -1;
    }
    // The request mark goes in set; a cancel that comes back with it still set is taken as the
    // button, any other as a plain cancel. It is cleared on both paths so that it does not linger
    // on the file.
    file_->SetNewRequested(1);
    const std::int32_t chosen = file_->Choose();
    if (chosen == kChooseCancelled && file_->NewRequested()) {
        // The "New Library" button: a new library through the save dialog.
        file_->SetNewRequested(0);
        return Save(kNewLibrary) == 0 ? 0 : kTransferCancelled;
    }
    file_->SetNewRequested(0);
    if (chosen == kChooseMissing) return kTransferError;
    if (chosen != kChooseOk) return kTransferCancelled;
    if (K_SceneFrame* shown = FindFrameForFile(file_, this)) {
        if (shown->Hwnd()) BringWindowToTop(static_cast<HWND>(shown->Hwnd()));
        SetActiveFrameWindow(shown);
        // Reported as cancelled, so Open answers 1 without an alert and a frame still in
        // InitContents fails instead of showing the library twice.
        return kTransferCancelled;
    }
    return TransferFile(kOpenLibraryDialog);
}

std::int32_t K_LibraryFrame::Open(std::int32_t mode) {
    if (!file_ || !scene_) return 1;
    file_->SetKind(mode, kLibraryOpenPrompt);
    char formerName[kFrameTextSize] = {};
    // Taken before anything can rename the frame, so that FinishLibraryOpen can put the name back
    // after a failure.
    GetTitle(formerName);
    // Stays in force for an unknown mode or a choice that was not confirmed: Open then returns 1
    // without an alert.
    std::int32_t status = kTransferCancelled;
    switch (mode) {
        case kNewLibrary:
            status = CreateLibraryFile(*this);
            break;
        case kOpenLibraryDialog:
            status = OpenWithDialog();
            if (status < 0) return 0;
            break;
        case kOpenLibraryByName: {
            const std::int32_t chosen = file_->Choose();
            // A library that has gone is an error to report, not a cancelled choice.
            if (chosen == kChooseMissing)
                status = kTransferError;
            else if (chosen == kChooseOk)
                status = TransferFile(kOpenLibraryByName);
            break;
        }
        case kNewDocumentFrame: {
            file_->SetKind(kOpenLibraryDialog, kLibraryOpenPrompt);
            auto* frame = new (std::nothrow) K_DocumentFrame;
            status = frame && frame->Init(kOpenLibraryDialog, nullptr, kDocumentLayout) != 0
                         ? kTransferDone
                         : kTransferError;
            break;
        }
        case kNameOnly:
            // Nothing is transferred; the done status only makes FinishLibraryOpen name the frame
            // after its file.
            status = kTransferDone;
            break;
        default:
            break;
    }
    return FinishLibraryOpen(*this, status, formerName);
}
