#include "app/library_frame_file.h"

#include <cstdio>
#include <cstring>

#include "app/document_file.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/path.h"

namespace {

void AlertWithName(const char* format, const char* name) {
    char text[kFileNameLength + 128];
    std::snprintf(text, sizeof text, format, name);
    ShowAlert(text);
}

void NameAfterFile(K_LibraryFileHost& frame) {
    char name[kFileNameLength] = {};
    frame.LibraryFrameFile()->NameWithExtension(name);
    frame.SetFrameTitle(name);
}

// The library on disk that the frame's file names before the dialog, if there is one.
bool HasLibraryOnDisk(K_LibraryFileHost& frame, K_Path* path) {
    K_File* file = frame.LibraryFrameFile();
    if (frame.FrameUntitled() || !file->IsNamed() || file->Exists() != 0) return false;
    return file->GetPath(path) == 0;
}

bool SamePath(const K_Path& a, const K_Path& b) {
    return std::strcmp(a.text, b.text) == 0;
}

// A whole copy of the library at `from` into the frame's file (now at its new name), on the
// disk before it counts.  A failed copy leaves what it wrote to the caller, who puts the file
// back or removes it: nothing here deletes a name (which may be a link the user keeps).
std::int32_t CopyLibrary(K_LibraryFileHost& frame, const K_Path& from) {
    K_File* target = frame.LibraryFrameFile();
    K_File* source = NewFile(kFileDirect, 0, 0, "", "");
    if (!source) return kTransferError;
    source->SetPath(from);
    target->SetDirection(kStreamWriting);
    std::int32_t copied = target->Open();
    if (copied == 0) {
        copied = target->WriteContentsOf(source);
        if (target->Close() != 0) copied = -1;
    }
    source->Destroy();
    char path[kMaxPathLength];
    if (copied == 0 && (target->FullPathText(path) != 0 || FlushFileToDisk(path) != 0)) copied = -1;
    return copied == 0 ? kTransferDone : kTransferError;
}

// A save to another name writes over the file the user agreed to replace: it is backed up first,
// and without a backup nothing is written (the alert says so).  False then; `backup` is null
// when no file held the name.
bool BackUpReplacedFile(K_File* file, K_File** backup) {
    *backup = nullptr;
    if (file->Exists() != 0) return true;
    *backup = MakeDocumentBackup(file);
    if (*backup) return true;
    char name[kFileNameLength] = {};
    file->NameWithExtension(name);
    AlertWithName(kNoBackupAlert, name);
    return false;
}

// After the save: a good one deletes the backup, a failed one puts it back in the file's place
// (the place of the file a link leads to), so that the replaced file is as it was byte for byte.
void SettleBackup(K_File* backup, K_File* file, bool saved) {
    if (!backup) return;
    char backupPath[kMaxPathLength];
    char filePath[kMaxPathLength];
    if (saved || backup->FullPathText(backupPath) != 0 || file->FullPathText(filePath) != 0 ||
        ReplaceFileWith(filePath, backupPath) != 0)
        backup->Delete();
    backup->Destroy();
}

// Writes the frame's chosen file through `write` (a status): a file of that name the user agreed
// to replace is backed up first and put back when the write fails; a name nothing holds gets the
// new file written aside, which takes the name only whole.  The status; kTransferRefused when
// no backup could be made (alerted, nothing written).
template <typename Write>
std::int32_t WriteChosenFile(K_File* file, Write&& write) {
    K_File* backup = nullptr;
    if (!BackUpReplacedFile(file, &backup)) return kTransferRefused;
    char path[kMaxPathLength];
    FileWrittenAside aside;
    if (!backup && file->FullPathText(path) == 0 && !PathIsTaken(path) && aside.Begin(file) != 0)
        return kTransferError;
    std::int32_t status = write();
    const bool saved = status == kTransferDone || status == kTransferReadOnly;
    if (aside.Begun() && aside.End(saved) != 0) status = kTransferError;
    SettleBackup(backup, file, saved);
    return status;
}

void AlertSaveError(K_File* file) {
    char name[kFileNameLength] = {};
    file->NameWithExtension(name);
    AlertWithName("Error in saving file \"%s.\"", name);
}

}  // namespace

std::int32_t WriteLibraryOverChosenFile(K_LibraryFileHost& frame, std::int32_t mode) {
    return WriteChosenFile(frame.LibraryFrameFile(),
                           [&] { return frame.TransferLibraryFile(mode); });
}

std::int32_t CreateLibraryFile(K_LibraryFileHost& frame) {
    K_File* file = frame.LibraryFrameFile();
    if (!file) return kTransferError;
    file->SetKind(kSaveAsNew, kLibraryNewPrompt);
    if (file->Choose() != kChooseOk) return kTransferCancelled;
    const std::int32_t status = WriteLibraryOverChosenFile(frame, kSaveAsNew);
    if (status == kTransferDone || status == kTransferReadOnly) return status;
    // Said once, naming the file: the frame's "untitled" was never what failed.
    if (status == kTransferError) AlertSaveError(file);
    return kTransferCancelled;
}

std::int32_t SaveLibraryFrame(K_LibraryFileHost& frame, std::int32_t mode) {
    if (mode == kSaveOver && !frame.LibraryChanged()) return 0;
    if (mode == kSaveOver && frame.FrameUntitled()) mode = kSaveAsNew;
    K_File* file = frame.LibraryFrameFile();
    if (!file) return 1;
    char formerName[kFileNameLength] = {};
    frame.GetFrameTitle(formerName);
    K_Path own;
    const bool onDisk = HasLibraryOnDisk(frame, &own);
    K_Path before;
    const bool hadPath = file->GetPath(&before) == 0;

    file->SetKind(mode, kLibraryNewPrompt);
    std::int32_t status = kTransferCancelled;
    if (file->Choose() == kChooseOk) {
        K_Path chosen;
        file->GetPath(&chosen);
        if (onDisk && SamePath(chosen, own)) {
            status = kTransferDone;  // the items are on disk already
        } else if (!onDisk) {
            status = WriteLibraryOverChosenFile(frame, mode);
        } else {
            status = WriteChosenFile(file, [&] { return CopyLibrary(frame, own); });
        }
    }
    if (status == kTransferDone || status == kTransferReadOnly) {
        frame.ClearLibraryChanged();
        frame.SetFrameUntitled(0);
        NameAfterFile(frame);
        return 0;
    }
    // Said once, naming the file the save was to write (a refused save has said so already).
    if (status == kTransferError) AlertSaveError(file);
    // The frame keeps its own file and name.
    if (hadPath) file->SetPath(before);
    frame.SetFrameTitle(formerName);
    return 1;
}

std::int32_t FinishLibraryOpen(K_LibraryFileHost& frame, std::int32_t status,
                               const char* formerName) {
    char name[kFileNameLength] = {};
    switch (status) {
        case 0:
            frame.SetFrameUntitled(1);
            return 0;
        case kTransferDone:
        case kTransferReadOnly:
            NameAfterFile(frame);
            return 0;
        case kTransferCancelled:
            return 1;
        case kTransferNoMemory:
            frame.GetFrameTitle(name);
            AlertWithName("There was not enough memory to load \"%s.\"", name);
            frame.SetFrameTitle(formerName);
            return 1;
        case kTransferError:
            frame.GetFrameTitle(name);
            AlertWithName("Error in loading file \"%s.\"", name);
            frame.SetFrameTitle(formerName);
            return 1;
        case kTransferUntitled:
            frame.SetFrameTitle(formerName);
            return 0;
        default:
            return 1;
    }
}
