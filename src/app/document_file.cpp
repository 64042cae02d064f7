#include "app/document_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/document.h"
#include "app/document_mail.h"
#include "app/document_open_refusal.h"
#include "app/document_read_back.h"
#include "app/document_tags.h"
#include "core/alert.h"
#include "core/chunk_framing_check.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "core/four_char_code.h"
#include "core/progress.h"
#include "core/result.h"

namespace {

constexpr std::uint32_t kBackupType = FourCC("TMP\0");
constexpr const char* kImportMapPrompt = "Import Quake Map File";
constexpr std::uint32_t kStrollwayType = FourCC("TMP\0");
constexpr const char* kStrollwayFilter = "Strollway (*.SWY)|*.SWY|";
constexpr std::int32_t kTextSize = 512;

void NameOf(K_File* file, char* name) {
    file->NameWithExtension(name);
}

// The alert text with the name in place of %s.
void AlertWithName(const char* format, const char* name) {
    char text[kTextSize];
    std::snprintf(text, sizeof text, format, name);
    ShowAlert(text);
}

// Points `file` at the file just created at `path`: false when the file object would name
// another (a name too long for the volume, cut).
bool NameCreatedFile(K_File* file, const std::string& path) {
    K_Path record;
    if (record.SetText(path.c_str()) != 0) return false;
    file->SetPath(record);
    char named[kMaxPathLength];
    return file->FullPathText(named) == 0 && path == named;
}

// Whether the transfer writes over a file that is there: Save over the document's own file, or
// Save As over one the user agreed to replace.  Either is backed up first.
bool ReplacesAFile(K_File* file, std::int32_t mode) {
    return (mode == kSaveOver || mode == kSaveAsNew || mode == kSaveAsKeepModified) &&
           file->IsWriting() && file->Exists() == 0;
}

// Whether the transfer makes a file under a name nothing holds: Save As (or the first Save) to a
// new name, or Save of a document whose file has gone.  It is written aside (FileWrittenAside).
// The mail's file, made by the system beforehand, is written in place.
bool MakesANewFile(K_File* file, std::int32_t mode) {
    char path[kMaxPathLength];
    return mode != kSaveMail && file->IsWriting() && file->FullPathText(path) == 0 &&
           !PathIsTaken(path);
}

// "Discard changes to "%s"?": true for "&Yes".
bool AskDiscard(const char* title) {
    char text[kTextSize];
    std::snprintf(text, sizeof text, "Discard changes to \"%s\"?", title);
    return ShowQuestionAlert(text, "&No", "&Yes", 0) == 1;
}

// Marks the frame's transfer as running for the guard's lifetime.
class TransferMark {
public:
    explicit TransferMark(K_DocumentFileHost& frame) : frame_(frame) { frame_.MarkTransfer(true); }
    ~TransferMark() { frame_.MarkTransfer(false); }
    TransferMark(const TransferMark&) = delete;
    TransferMark& operator=(const TransferMark&) = delete;

private:
    K_DocumentFileHost& frame_;
};

// The save for mail: the document written without a progress window into a temporary file,
// which is mailed under the title and deleted.  A transfer code.
std::int32_t SaveForMail(K_DocumentFileHost& frame, const char* title, bool untitled) {
    char path[kMaxPathLength] = {};
    if (MakeMailTempFile(path) != 0) {
        ShowMailFailureBox(kMailTempCreateFailure);
        return kTransferCancelled;
    }
    K_File* own = frame.FrameFile();
    K_File* temporary = NewFile(kFileWriteDirect, kDocumentFileType, kMazewrightCreator, "", "");
    K_Path record;
    std::int32_t code = kTransferError;
    if (temporary && record.SetText(path) == 0) {
        temporary->SetPath(record);
        temporary->SetDirection(kStreamWriting);
        frame.SetFrameFile(temporary);
        code = TransferDocumentFile(frame, kSaveMail);
        frame.SetFrameFile(own);
    }
    if (temporary) temporary->Destroy();
    // Only a whole document goes out.
    if (code == kTransferDone) {
        char name[kFileNameLength];
        const int length = std::snprintf(name, sizeof name, "%s%s", title,
                                         untitled && !std::strchr(title, '.') ? ".SYB" : "");
        // A title too long for a file name goes out cut to the name's length.
        if (length >= 0) MailDocumentFile(path, name);
    }
    if (DeleteMailTempFile(path) != 0) ShowMailFailureBox(kMailTempDeleteFailure);
    return code;
}

// The Strollway output: the document written into a file chosen with the save dialog, which
// stands in for the frame's file meanwhile.  A transfer code.
std::int32_t SaveStrollway(K_DocumentFileHost& frame) {
    K_File* own = frame.FrameFile();
    K_File* output =
        NewFile(kFileDirect, kStrollwayType, kMazewrightCreator, kStrollwayFilter, "Save As");
    if (!output) return kTransferNoMemory;
    output->SetDialogChoice(own->GetDialogChoice());
    frame.SetFrameFile(output);
    output->SetKind(kSaveAsNew, "Save As");
    std::int32_t code = kTransferCancelled;
    if (output->Choose() == kChooseOk) code = TransferDocumentFile(frame, kSaveAsNew);
    frame.SetFrameFile(own);
    output->Destroy();
    return code;
}

}  // namespace

bool LeadsWithDocumentTag(K_File* file) {
    std::uint32_t tag = 0;
    const bool read = file->ReadWriteValue(&tag, kValueBig32) == 0;
    file->SetPosition(0);
    return read && tag == kTagDocument;
}

std::int32_t TransferCodeOfResult(std::int32_t result, std::int32_t code) {
    switch (result) {
        case 0:
            return code != 0 ? code : kTransferDone;
        case kResultNoMemory:
        case kArrayNoMemory:  // an array that could not grow
            return kTransferNoMemory;
        case kResultCancelled:
            return kTransferCancelled;
        case kResultPastBound:
            return kTransferPastBound;
        default:
            return kTransferError;
    }
}

K_File* MakeDocumentBackup(K_File* document) {
    char path[kMaxPathLength];
    std::string created;
    // The backup's name is created at once under the first name nothing holds, so that nothing
    // that is there (a file of the user's, a link, a pipe) is ever taken for it.
    if (document->FullPathText(path) != 0 || CreateTemporaryFor(path, &created) != 0)
        return nullptr;
    K_File* backup = NewFile(kFileDirect, kBackupType, kMazewrightCreator, "", "");
    if (backup && NameCreatedFile(backup, created)) {
        backup->SetDialogChoice(document->GetDialogChoice());
        if (backup->CopyContentsFrom(document) == 0) return backup;
    }
    std::remove(created.c_str());
    if (backup) backup->Destroy();
    return nullptr;
}

std::int32_t TransferDocumentFile(K_DocumentFileHost& frame, std::int32_t mode) {
    const TransferMark mark(frame);
    K_File* file = frame.FrameFile();
    K_Document* document = frame.FileDocument();
    if (!file || !document) return kTransferError;
    char name[kFileNameLength];
    NameOf(file, name);
    const bool writing = file->IsWriting() != 0;
    // No file is written over without its backup, which a failed write puts back; a new file is
    // written aside and takes its name only whole, so a failed save leaves nothing under it.
    K_File* backup = nullptr;
    FileWrittenAside aside;
    if (ReplacesAFile(file, mode)) {
        backup = MakeDocumentBackup(file);
        if (!backup) {
            AlertWithName(kNoBackupAlert, name);
            return kTransferRefused;
        }
    } else if (MakesANewFile(file, mode) && aside.Begin(file) != 0) {
        return kTransferError;
    }
    std::int32_t code = 0;
    const bool opened = file->Open() == 0;
    // A file to read that does not open is refused before anything names the frame after it; the
    // opener gives the one alert, with the system's reason.
    if (!opened && !writing) return kTransferNotOpened;
    // A read-only file opens for reading only; for writing it does not open at all.
    // Another kind of file (a library, a picture, text) is refused before anything names the
    // frame after it or reads it; the opener gives the one alert.
    if (opened && !writing && !LeadsWithDocumentTag(file)) {
        file->Close();
        return kTransferForeign;
    }
    bool readOnly = opened && file->IsReadOnly();
    if (!opened && writing && file->Exists() == 0) {
        file->SetDirection(kStreamReading);
        if (file->Open() == 0) {
            readOnly = file->IsReadOnly() != 0;
            file->Close();
        }
        file->SetDirection(kStreamWriting);
    }
    if (readOnly && mode != kSaveAsNew) {
        AlertWithName("\"%s\" is a read-only file, changes cannot be saved to it.", name);
        code = kTransferReadOnly;
    }
    if (opened && file->UntitledFlag()) code = kTransferUntitled;
    // A read names the frame as it starts (a failed one puts the old name back); a save only
    // once it succeeded.
    if (!writing) {
        frame.SetFrameTitle(name);
        NameOf(file, name);
    }

    char text[kTextSize];
    std::int32_t maximum = 0;
    if (writing) {
        std::snprintf(text, sizeof text, "Writing: %s", name);
        maximum = document->CountObjects(1);
    } else {
        std::snprintf(text, sizeof text, "Reading: %s", name);
        file->GetLength(&maximum);
    }
    const bool progress = mode != kSaveMail;
    if (progress && OpenProgress() == 0) {
        SetProgressTitle("Torvex Mazewright");
        SetProgressText1(text);
        SetProgressMaximum(maximum);
        SetProgressValue(0);
        PumpProgress();
    }
    if (!writing) ClearChunkBoundRefusal();
    const std::int32_t result = opened ? document->ReadWrite(file) : kResultFailed;
    const bool closeFailed = opened && file->Close() == -1;
    if (closeFailed) ShowAlert("Disk is full.  Save not completed");
    code = TransferCodeOfResult(result, code);
    // What did not reach the disk is not saved, whatever the transfer said.
    if (closeFailed && writing) code = kTransferError;
    // File > Open is the judge of what is saved: the file written is read back as it reads it
    // before it takes its place (or before the backup goes), and one it refuses is not kept.
    if (writing && code == kTransferDone) {
        char written[kMaxPathLength] = {};
        if (aside.Begun()) {
            std::snprintf(written, sizeof written, "%s", aside.TemporaryPath().c_str());
        } else if (file->FullPathText(written) != 0) {
            code = kTransferError;
        }
        // The mail's copy is a temporary file: the alert names the document by its title.
        char shown[kFileNameLength];
        if (mode == kSaveMail) {
            frame.GetFrameTitle(shown);
        } else {
            std::snprintf(shown, sizeof shown, "%s", name);
        }
        if (code == kTransferDone && !OpenReadsBack(written, shown, document))
            code = kTransferRefused;
    }
    if (progress) CloseProgress();
    if (aside.Begun() && aside.End(code == kTransferDone) != 0) code = kTransferError;

    if (backup) {
        char backupPath[kMaxPathLength];
        char filePath[kMaxPathLength];
        // The backup goes only once the new document is on the disk, not just in its cache.
        if (code == kTransferDone &&
            (file->FullPathText(filePath) != 0 || FlushFileToDisk(filePath) != 0))
            code = kTransferError;
        if (code == kTransferDone) {
            backup->Delete();
        } else if (opened && backup->FullPathText(backupPath) == 0 &&
                   file->FullPathText(filePath) == 0) {
            // The file was opened for writing and so emptied: the backup takes its place (the
            // place of the file a link leads to, so the link stays a link).
            if (ReplaceFileWith(filePath, backupPath) != 0) backup->Delete();
        } else {
            backup->Delete();
        }
        backup->Destroy();
    }
    if (writing && (code == kTransferDone || code == kTransferReadOnly)) frame.SetFrameTitle(name);
    return code;
}

std::int32_t OpenDocumentByMode(K_DocumentFileHost& frame, std::int32_t mode,
                                std::int32_t* transferCode) {
    char savedTitle[kFileNameLength];
    frame.GetFrameTitle(savedTitle);
    const bool quiet = mode == kOpenWithDialogQuiet;
    if (quiet) mode = kOpenWithDialog;
    K_File* file = frame.FrameFile();
    K_Document* document = frame.FileDocument();
    // The import keeps its own prompt, "Import Quake Map File".
    if (file)
        file->SetKind(mode == kOpenQuakeMap ? kFileOpen : mode,
                      mode == kOpenQuakeMap ? kImportMapPrompt : "Open");
    // Another frame takes the open over (and this one may go meanwhile).
    if (mode == kOpenWithDialog && (!document->IsUntouched() || document->IsModified())) {
        frame.OpenInAnotherFrame(kOpenWithDialog);
        return 0;
    }
    // From here on the frame's dialogs and transfer run: no command may run meanwhile.
    const TransferMark mark(frame);
    std::int32_t code = kTransferCancelled;
    bool read = false;
    switch (mode) {
        case kOpenReload:
            if (!document->IsUntouched() && document->IsModified() && !AskDiscard(savedTitle))
                return 0;
            frame.ReplaceDocument();
            if (file->Choose() == kChooseOk) {
                code = TransferDocumentFile(frame, mode);
                read = true;
            }
            break;
        case kOpenWithDialog:
        case kOpenByName:
            if (file->Choose() == kChooseOk) {
                code = TransferDocumentFile(frame, mode);
                read = true;
            }
            break;
        case kOpenQuakeMap:
            if (file->Choose() == kChooseOk) {
                frame.ImportQuakeMap(file);
                file->SetTypeAndFilter(kDocumentFileType, kDocumentFilter);
                char name[kFileNameLength];
                file->NameWithExtension(name);
                frame.SetFrameTitle(name);
                code = 0;
            }
            break;
        default:
            code = 0;
            break;
    }
    // Nothing of a file the read refused stays: what it read so far goes with its document,
    // and a fresh one takes its place.  Not after a lack of the machine's memory, where a fresh
    // document may not be made: that read keeps what it made, as before.
    const bool refused =
        code == kTransferCancelled || code == kTransferPastBound || code == kTransferError;
    if (read && refused) frame.ReplaceDocument();
    document = frame.FileDocument();
    if (transferCode) *transferCode = code;
    char name[kFileNameLength];
    if (file) file->NameWithExtension(name);
    const auto restore = [&] {
        frame.SetFrameTitle(savedTitle);
        document->SetModified(0);
        frame.SetFrameUntitled(1);
    };
    switch (code) {
        case 0:
            document->WindowEvent(kDocumentOpensWindows);
            frame.SetFrameUntitled(1);
            return 0;
        case kTransferDone:
            document->WindowEvent(kDocumentOpensWindows);
            frame.SetFrameUntitled(0);
            return 0;
        case kTransferCancelled:
            restore();
            return quiet ? 0 : 1;
        case kTransferNoMemory:
        case kTransferPastBound:
            // The caption goes back before the alert: it never names a file that did not load.
            frame.SetFrameTitle(savedTitle);
            ShowAlert(OpenRefusalText(code, name).c_str());
            restore();
            return 1;
        case kTransferForeign:
        case kTransferNotOpened: {
            char path[kMaxPathLength] = {};
            file->FullPathText(path);
            const std::string reason = code == kTransferForeign ? std::string(kNotADocumentReason)
                                                                : WhyFileDoesNotOpen(path);
            ShowAlert(CannotLoadText(path, reason.empty() ? kNotOpenedReason : reason).c_str());
            document->WindowEvent(kDocumentOpensWindows);
            restore();
            return 1;
        }
        case kTransferUntitled:
            document->WindowEvent(kDocumentOpensWindows);
            frame.SetFrameTitle("Untitled");
            document->SetModified(0);
            frame.SetFrameUntitled(1);
            return 0;
        case kTransferReadOnly:
            document->WindowEvent(kDocumentOpensWindows);
            frame.SetFrameUntitled(1);
            return 0;
        default:
            frame.SetFrameTitle(savedTitle);
            ShowAlert(OpenRefusalText(code, name).c_str());
            document->WindowEvent(kDocumentOpensWindows);
            restore();
            return 1;
    }
}

std::int32_t SaveDocumentAs(K_DocumentFileHost& frame, std::int32_t mode) {
    char savedTitle[kFileNameLength];
    frame.GetFrameTitle(savedTitle);
    const std::int32_t wasUntitled = frame.FrameUntitled();
    K_Document* document = frame.FileDocument();
    K_File* file = frame.FrameFile();
    if (!document || !file) return 1;
    if (mode == kSaveOver && !document->IsModified() && !document->IsUntouched()) return 0;
    if (mode == kSaveOver && wasUntitled) mode = kSaveAsNew;
    // The save dialog, the transfer and the alerts: no command may run meanwhile.
    const TransferMark mark(frame);
    K_Path own;
    const bool hadPath = !wasUntitled && file->GetPath(&own) == 0;
    char failed[kFileNameLength];
    std::snprintf(failed, sizeof failed, "%s", savedTitle);
    std::int32_t code = kTransferCancelled;
    if (mode == kSaveOver || mode == kSaveAsNew || mode == kSaveAsKeepModified) {
        file->SetKind(mode, "Save As");
        if (file->Choose() == kChooseOk) {
            NameOf(file, failed);
            code = TransferDocumentFile(frame, mode);
        }
    } else if (mode == kSaveMail) {
        code = SaveForMail(frame, savedTitle, wasUntitled != 0);
    } else if (mode == kSaveStrollway) {
        code = SaveStrollway(frame);
    }
    const bool copyOut = mode == kSaveMail || mode == kSaveStrollway;
    if (code == kTransferDone || code == kTransferReadOnly) {
        if (mode == kSaveOver || mode == kSaveAsNew) document->SetModified(0);
        if (mode == kSaveAsNew) frame.SetFrameUntitled(0);
        if (copyOut) {
            frame.SetFrameTitle(savedTitle);
            frame.SetFrameUntitled(wasUntitled);
        }
        return 0;
    }
    // One alert, naming the file the save was to write (a refused save has given its own).
    if (code == kTransferError) AlertWithName("Error in saving file \"%s.\"", failed);
    // Nothing was saved under a new name: the frame keeps its own file and name.
    if (hadPath && !copyOut) file->SetPath(own);
    frame.SetFrameTitle(savedTitle);
    frame.SetFrameUntitled(wasUntitled);
    return 1;
}
