// The library frame's file commands as they decide: Save with its three modes, and the status of
// an open or a new library turned into the frame's name and the result.  Portable: the frame is
// reached through K_LibraryFileHost, which the library frame implements
// (library_frame_win32.cpp) and tests fake.
//
// Items are written into a library file as they are added, so a library's own file always holds
// them: Save never writes the empty container over a library.  Saved to its own name the file
// stays as it is; saved to another name the new file gets a whole copy of it (a file there that
// the user agreed to replace is backed up first and put back when the save fails; a new file is
// written aside and appears only whole); only a frame whose library has no file yet writes the
// empty 12-byte library.  The changed mark is cleared only
// after a good save.
#pragma once

#include <cstdint>

class K_File;

inline constexpr const char* kLibraryFilter = "StrollLibrary (*.SLB)| *.SLB|";
inline constexpr const char* kLibraryOpenPrompt = "Open Library";
inline constexpr const char* kLibraryNewPrompt = "Name the New Library";
inline constexpr const char* kLibraryCaption = "Library";

class K_LibraryFileHost {
public:
    virtual ~K_LibraryFileHost() = default;
    // The frame's library file (owned by the frame).
    virtual K_File* LibraryFrameFile() = 0;
    // The frame's name (256 characters) and setting it.
    virtual void GetFrameTitle(char* buffer) = 0;
    virtual void SetFrameTitle(const char* title) = 0;
    virtual std::int32_t FrameUntitled() = 0;
    virtual void SetFrameUntitled(std::int32_t untitled) = 0;
    // The gallery's changed mark.
    virtual std::int32_t LibraryChanged() = 0;
    virtual void ClearLibraryChanged() = 0;
    // Opens the frame's file in the file's direction and transfers the library through the
    // gallery (a writing file gets the empty library): 1 done, 5 failed.
    virtual std::int32_t TransferLibraryFile(std::int32_t mode) = 0;
};

// Writes the frame's library into its chosen file (TransferLibraryFile): a file of that name the
// user agreed to replace is backed up first and put back when the write fails (where the name
// is a symbolic link, beside and over the file it leads to, so the link stays a link); a new
// file is written aside and takes its name only whole.  The transfer's status; kTransferRefused
// when no backup could be made (alerted, nothing written).
std::int32_t WriteLibraryOverChosenFile(K_LibraryFileHost& frame, std::int32_t mode);

// A new library (the frame's mode 2): the save dialog "Name the New Library", then the empty
// library written into the chosen file (WriteLibraryOverChosenFile).  The status for
// FinishLibraryOpen: done, or cancelled for a cancelled dialog and for a failed or refused
// write, which has given its one alert ("Error in saving file "%s."" naming the chosen file).
std::int32_t CreateLibraryFile(K_LibraryFileHost& frame);

// Save (1: only with changes, as 2 while untitled; 2 and 3: the save dialog "Name the New
// Library").  0 saved; 1 cancelled or failed, the frame's former name and file back, the
// changed mark kept; a failure alerts once, "Error in saving file "%s."" naming the file chosen
// (a refused save only its own alert).
std::int32_t SaveLibraryFrame(K_LibraryFileHost& frame, std::int32_t mode);

// The end of an open or a new library by its status: 0 the frame marked untitled; 1 and 7 the
// frame named after its file; 2 the former name kept; 4 "There was not enough memory to load
// "%s.""; 5 "Error in loading file "%s.""; 6 the former name back.  The result: 0 for 0, 1, 6
// and 7, else 1.  `formerName` is the frame's name before the command.
std::int32_t FinishLibraryOpen(K_LibraryFileHost& frame, std::int32_t status,
                               const char* formerName);
