// The document frame's file commands: its contents opened by mode, the document made anew,
// Save and Save As, the transfer through the frame's file, and OpenDocumentFile, which opens
// any file by its type into a new document frame.  The logic is app/document_file.cpp's.
#include <new>
#include <string>

#include "app/document.h"
#include "app/document_file.h"
#include "app/document_frame.h"
#include "app/document_open_refusal.h"
#include "app/document_tags.h"
#include "app/document_window_menu.h"
#include "app/frame_window_menus.h"
#include "app/gallery_services.h"
#include "app/library_frame.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "model/undo.h"
#include "ui/window.h"

namespace {

constexpr std::uint32_t kLibraryForm = FourCC("KCLP");
constexpr std::uint32_t kMapType = FourCC("MAP\0");
constexpr std::uint32_t kBlankCreator = FourCC("    ");

// Asks the front document frame about its changes and closes it; false when it stays (the new
// document is then abandoned).  The start-up frame is never replaced.
bool ReplaceFrontFrame() {
    K_FrameWindow* front = FrontFrameWindow();
    if (!front || front == gStartupFrame) return true;
    switch (front->AskSaveChanges()) {
        case 1:
            if (front->Save(front->IsUntitled() ? kSaveAsNew : kSaveOver) != 0) return false;
            break;
        case 2:
            break;
        default:
            return false;
    }
    // Whatever replaces the document, its undo steps go before it does.
    ResetUndoStack();
    front->Destroy();
    delete front;
    return true;
}

// A new document frame set up with the mode and file; null when its contents failed (the frame
// object freed; the file with it once taken).
K_DocumentFrame* NewDocumentFrame(std::int32_t mode, K_File* file) {
    auto* frame = new (std::nothrow) K_DocumentFrame;
    if (!frame) {
        if (file) file->Destroy();
        return nullptr;
    }
    if (frame->Init(mode, file, 2) == 0) {
        delete frame;
        return nullptr;
    }
    return frame;
}

bool IsListed(K_FrameWindow* frame) {
    return gFrameList && gFrameList->FindPointer(frame) >= 0;
}

// An object library opened by name opens no frame of its own: one of the loaded 3-D galleries is
// shown in the front document frame's Gallery bar, or, with only the start-up frame open, in a
// new empty document frame's; any other library opens nothing.  The file is destroyed.  False
// when the library is not one of the loaded galleries.
bool OpenGalleryLibrary(K_File* file) {
    const std::int32_t index = Gallery3DList().FindFile(*file);
    file->Destroy();
    if (index < 0) return false;
    K_FrameWindow* front = FrontFrameWindow();
    if (auto* document = dynamic_cast<K_DocumentFrame*>(front)) {
        document->ShowGalleries(index, 0);
        return true;
    }
    if (front != gStartupFrame) return true;
    K_DocumentFrame* frame = NewDocumentFrame(kOpenNew, nullptr);
    if (frame && IsListed(frame)) {
        frame->ShowGalleries(index, 0);
        frame->LayoutBars(0);
    }
    return true;
}

// A new empty document frame in place of a file that cannot be loaded, with the alert that
// names the file by its full path and says why (CannotLoadText).
K_DocumentFrame* RefuseFile(const std::string& alert) {
    K_DocumentFrame* frame = NewDocumentFrame(kOpenNew, nullptr);
    ShowAlert(alert.c_str());
    return frame;
}

// A new document frame takes the gallery frames over and lays out its client area.  It is
// the active window then, as a frame made afresh is: the frame window it took over may have
// lost the activation while the old document's windows went.
void ShowNewFrame(K_DocumentFrame* frame) {
    if (frame && IsListed(frame)) {
        frame->ShowGalleries(0, 0);
        frame->LayoutBars(0);
        frame->TakeActivation();
    }
}

}  // namespace

std::int32_t K_DocumentFrame::InitContents(std::int32_t mode, K_File* file) {
    SetOpened(1);
    if (!MakeFrameMenus(true)) return 0;
    SetFile(file);
    if (file) {
        char name[kFileNameLength] = {};
        file->NameWithExtension(name);
        SetTitle(name);
    }
    SetAppTitle(kAppTitle);
    NewDocument(kSceneHostKind);
    if (!Document()) return 0;
    if (!file) {
        K_File* fresh =
            mode == kOpenQuakeMap
                ? NewFile(kFileOpen, kMapType, kBlankCreator, "Map files (*.map)|*.map|",
                          "Import Quake Map File")
                : NewFile(mode, kDocumentFileType, kMazewrightCreator, kDocumentFilter, "Save As");
        if (!fresh) return 0;
        fresh->SetDialogChoice(DialogChoice());
        SetFile(fresh);
    }
    // A file that could not be loaded leaves an empty untitled document in the frame, whose
    // next Save asks for a name; only a cancelled choice gives up the frame.
    std::int32_t code = 0;
    if (OpenDocumentByMode(*this, mode, &code) == 0) return 1;
    return code == kTransferNoMemory || code == kTransferError || code == kTransferForeign ||
                   code == kTransferNotOpened || code == kTransferPastBound
               ? 1
               : 0;
}

void K_DocumentFrame::NewDocument(std::int32_t kind) {
    if (kind != kSceneHostKind) {
        if (K_Document* document = Document())
            document->OpenChildWindow(ChildWindowPlacement{}, kind);
        return;
    }
    if (K_Document* old = Document()) {
        old->WindowEvent(kDocumentClosesWindows);
        SetSceneHost(nullptr);
        old->Free();
    }
    auto* document = new (std::nothrow) K_Document;
    if (!document) return;
    if (document->Init(this) != 0) {
        document->Free();
        return;
    }
    document->SetOwner(this);
    SetSceneHost(document);
    GiveMenusScene(document);
    document->BuildTexturesBar();
    char title[kFrameTextSize];
    GetTitle(title);
    SetTitle(title);
}

std::int32_t K_DocumentFrame::Open(std::int32_t mode) {
    return OpenDocumentByMode(*this, mode);
}

std::int32_t K_DocumentFrame::Save(std::int32_t mode) {
    return SaveAs(mode);
}

std::int32_t K_DocumentFrame::SaveAs(std::int32_t mode) {
    return SaveDocumentAs(*this, mode);
}

std::int32_t K_DocumentFrame::TransferFile(std::int32_t mode) {
    return TransferDocumentFile(*this, mode);
}

// ---- K_DocumentFileHost ----

void K_DocumentFrame::OpenInAnotherFrame(std::int32_t mode) {
    OpenDocumentFile(nullptr, mode);
}

std::int32_t K_DocumentFrame::ImportQuakeMap(K_File* file) {
    return gDocumentImportHandler ? gDocumentImportHandler(*this, file) : 0;
}

void OpenDocumentFile(K_File* file, std::int32_t mode) {
    K_DocumentFrame* frame = nullptr;
    if (file) {
        const std::uint32_t form = FileFormType(file);
        if (form == kLibraryForm) {
            OpenGalleryLibrary(file);
            return;
        }
        if (!ReplaceFrontFrame()) {
            file->Destroy();
            return;
        }
        if (form == kFormModel) {
            frame = NewDocumentFrame(mode, file);
        } else {
            char path[kMaxPathLength] = {};
            file->FullPathText(path);
            file->Destroy();
            frame = RefuseFile(CannotLoadText(path));
        }
    } else {
        if (!ReplaceFrontFrame()) return;
        frame = NewDocumentFrame(mode, nullptr);
    }
    ShowNewFrame(frame);
}

void OpenStartFile(K_File* file) {
    if (FileFormType(file) != kLibraryForm) {
        OpenDocumentFile(file, kOpenNamedFile);
        return;
    }
    char path[kMaxPathLength] = {};
    file->FullPathText(path);
    if (!OpenGalleryLibrary(file))
        ShowNewFrame(RefuseFile(CannotLoadText(path, kLibraryNotLoadedReason)));
}
