// The document file commands, as a document frame runs them: opening by mode, Save and Save As
// with the backup copy, and the transfer of the native document through the frame's file with
// the progress window.  Portable: the frame is reached through K_DocumentFileHost, which the
// document frame implements (document_frame_file_win32.cpp) and tests fake.  What a save's file
// is judged by before it is kept is Save's read-back (document_read_back.h); the alerts of the
// files Open refuses are document_open_refusal.h's.
//
// Backups: Save over a document's own file first copies it beside itself, as "HOUSE.MZW.tmp",
// else "HOUSE.MZW.1.tmp", "HOUSE.MZW.2.tmp" ... (the first name nothing holds, created at once: a
// file of that name, readable or not, is never written over).  A good save deletes the backup.
// Save As over a file that is there (the user agreed to replace it) backs that file up the same
// way.  A failed save puts the backup back in the file's place in one step when the file was
// opened for writing (and so may be cut short), else deletes it.  A document saved through a
// symbolic link is backed up beside the file the link leads to, and put back there, so the link
// stays a link.  Save As to a name nothing holds writes the new file aside (FileWrittenAside):
// it takes its name only whole, so a failed save leaves no file of that name.  After a failed
// save the frame keeps its own file and name: the title changes only once a save succeeded.
#pragma once

#include <cstdint>

class K_Document;
class K_File;

// Open modes.
inline constexpr std::int32_t kOpenReload = 5;
inline constexpr std::int32_t kOpenWithDialog = 6;
// A new untitled document at start-up.
inline constexpr std::int32_t kOpenNewAtStart = 7;
inline constexpr std::int32_t kOpenNew = 8;
inline constexpr std::int32_t kOpenByName = 9;
inline constexpr std::int32_t kOpenWithDialogQuiet = 500;
inline constexpr std::int32_t kOpenQuakeMap = 501;
// Save modes.
inline constexpr std::int32_t kSaveOver = 1;
inline constexpr std::int32_t kSaveAsNew = 2;
inline constexpr std::int32_t kSaveAsKeepModified = 3;
inline constexpr std::int32_t kSaveMail = 4;
inline constexpr std::int32_t kSaveStrollway = 12;
// Transfer codes.
inline constexpr std::int32_t kTransferDone = 1;
inline constexpr std::int32_t kTransferCancelled = 2;
inline constexpr std::int32_t kTransferNoMemory = 4;
inline constexpr std::int32_t kTransferError = 5;
inline constexpr std::int32_t kTransferUntitled = 6;
inline constexpr std::int32_t kTransferReadOnly = 7;
// The file is not a document (it does not begin with the document's outer tag): nothing was
// read from it.
inline constexpr std::int32_t kTransferForeign = 8;
// The save was refused before anything was written (no backup of the file it would write over
// could be made), with its own alert.
inline constexpr std::int32_t kTransferRefused = 9;
// The document is past a bound of what one read may take (LastShareRefusal says which, and
// LastMemoryRefusal gives the memory's figures).
inline constexpr std::int32_t kTransferPastBound = 10;
// The file to read did not open (missing, locked, a folder): nothing was read from it.
inline constexpr std::int32_t kTransferNotOpened = 11;

// What the file commands need of a document frame.
class K_DocumentFileHost {
public:
    virtual ~K_DocumentFileHost() = default;
    // The frame's document (null before it has one) and file (owned by the frame).
    virtual K_Document* FileDocument() = 0;
    virtual K_File* FrameFile() = 0;
    // Another file stands in for the frame's (the saves for mail and Strollway); the old one is
    // neither destroyed nor forgotten by the caller, who puts it back.
    virtual void SetFrameFile(K_File* file) = 0;
    // The frame's title (the document's name as shown) into a buffer of 256 characters, and
    // setting it (the frame's file and document take the name too).
    virtual void GetFrameTitle(char* buffer) = 0;
    virtual void SetFrameTitle(const char* title) = 0;
    virtual std::int32_t FrameUntitled() = 0;
    virtual void SetFrameUntitled(std::int32_t untitled) = 0;
    // A fresh document replaces the frame's (its windows and the old document freed).
    virtual void ReplaceDocument() = 0;
    // Opens a file in another document frame (the open dialog's mode).
    virtual void OpenInAnotherFrame(std::int32_t mode) = 0;
    // Imports a Quake .MAP file into the document; 0 on success.
    virtual std::int32_t ImportQuakeMap(K_File* file) = 0;

    // Whether a file command of the frame runs: its dialogs, alerts and progress window run
    // messages, so the frame must run no command meanwhile (Exit would free it under the
    // transfer, Save would start a second one).
    bool TransferRunning() const { return transfers_ > 0; }
    void MarkTransfer(bool running) { transfers_ += running ? 1 : -1; }

private:
    std::int32_t transfers_ = 0;
};

// Loads by mode into the frame's document: 0 on success, 1 on failure (a cancelled dialog is
// not a failure for mode 500).  Modes 7 and 8 only open the document's windows.  A read that
// was refused (past the bound, damaged, cancelled) leaves a fresh document in the frame, with
// nothing of the file, after the alert that says why (the bound it passed, or the part
// of the file past its own bound); one that ran out of the machine's memory keeps what it read.
// The transfer code (0 when none ran) goes to `code` when given.
std::int32_t OpenDocumentByMode(K_DocumentFileHost& frame, std::int32_t mode,
                                std::int32_t* code = nullptr);
// Save (1: over the document's own file with a backup; Save As for an untitled document) and
// Save As (2, 3): 0 on success, 1 on failure, after the alert "Error in saving file "%s.""
// naming the file chosen for an error (none after a refusal, which gave its own); the frame's
// file, title and untitled flag are then as before the command.  Mode 1 does nothing for a
// document that has objects and no changes.  No mode keeps a file that File > Open would refuse
// (see TransferDocumentFile): the alert kSaveRefusedByOpenAlert gives Open's own reason, and the
// result is 1 with the frame, its file, the file it would have replaced and the document as they
// were.  Mode 4 writes the document into a temporary file, mails it under the frame's title
// (".SYB" added to an untitled one without a '.') and deletes it; mode 12 writes it into a
// Strollway file chosen with the save dialog.  Both keep the frame's file, title and untitled
// flag, and the document's modified flag.
std::int32_t SaveDocumentAs(K_DocumentFileHost& frame, std::int32_t mode);
// Reads or writes the document through the frame's file (with the backup for mode 1): a
// transfer code.  The document's result 0 gives 1 (unless the file asked for an untitled
// document, 6, or is read-only, 7), -3 gives 4, -2 gives 2, anything else 5; a close that
// fails after writing gives 5 ("Disk is full.  Save not completed"); a save refused for want of
// a backup gives 9 after its alert (kNoBackupAlert).  A save reads the file it wrote back with
// File > Open's own reader and the bound of one read (the progress window says "Checking"),
// before that file takes its name or the backup goes: one that Open refuses gives 9 after the
// alert kSaveRefusedByOpenAlert, and the file of that name stays as it was (or none is made).
// Only a read-back that runs out of the machine's memory, which cannot judge, leaves it to the
// estimate of what the read holds (kSavePastReadBoundAlert past it).  A read names the frame
// after the file as it starts, a save only once it succeeded.
std::int32_t TransferDocumentFile(K_DocumentFileHost& frame, std::int32_t mode);

// Whether an open reading file begins with the document's outer tag; the position goes back to 0.
bool LeadsWithDocumentTag(K_File* file);
// The document's read or write result as a transfer code (`code`, when not 0, for a success).
std::int32_t TransferCodeOfResult(std::int32_t result, std::int32_t code);

// The backup copy of `document` beside it, under the first name nothing holds of the program's
// temporary names ("HOUSE.MZW.tmp", "HOUSE.MZW.1.tmp" ..., CreateTemporaryFor); null when it
// could not be made whole (nothing left behind).  The caller destroys it.
K_File* MakeDocumentBackup(K_File* document);

// The alert of a save that would write over a file (%s, its name) whose backup could not be made
// (a full disk): nothing is written and the file stays as it was.
inline constexpr char kNoBackupAlert[] =
    "No backup copy of \"%s\" could be made, so it was left as it was.  Save not completed";

// The alert of a save whose file File > Open would refuse: the document's name, then Open's own
// alert for it (OpenDocumentByMode's), which says why.  Nothing was put in the file's place.
inline constexpr char kSaveRefusedByOpenAlert[] =
    "\"%s\" was not saved, as File > Open would refuse it.  %s";
