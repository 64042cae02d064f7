// Putting a newly written file in the place of an old one in one step, and the write and flush
// faults that tests put in the way of the program's output files.
//
// Every writer that must never leave a file cut short (the document's backup, the map compilers'
// outputs, the exported .MAP, VRML and snapshots) writes beside the file, into a temporary file
// created under a name nothing holds, and then replaces it here, so that a failed write leaves
// the old file as it was and no other file is ever taken for a temporary one.  One implementation
// per system: MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows (file_replace_win32.cpp),
// rename() elsewhere (file_replace_posix.cpp).  The map compilers reach it too, so it is a small
// library of its own (mw_file_replace) that needs nothing else of core.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Puts the file at `source` in the place of the file at `target` in one step: the target, when
// there is one, is replaced and the source's name is gone afterwards.  Both lie in one folder:
// where `target` is a symbolic link, the folder of the file it leads to (PlaceOfFile), which is
// the file replaced, so that the link stays a link and names the new file.
// The source's bytes reach the disk first (FlushFileToDisk), and the new name is written through,
// so that a power cut leaves the old file or the whole new one.  0; -1 with both files as they
// were, and `why` (when given) receiving the system's text.
std::int32_t ReplaceFileWith(const char* target, const char* source, std::string* why = nullptr);

// Sees that the bytes of the closed file at `path` are on the disk, not only in the system's
// cache (fsync, FlushFileBuffers).  0; -1 with `why` (when given) receiving the system's text.
std::int32_t FlushFileToDisk(const char* path, std::string* why = nullptr);

// Where the file that `path` names lies: when `path` is a symbolic link (or a link to a link),
// the file it leads to in the end; otherwise, and for a link that leads nowhere, `path` itself.
// A file written aside and put in place is written beside that file and replaces it there.
std::string PlaceOfFile(const char* path);

// The first name tried for the temporary file an output is written to before it takes the
// place of `path`: beside it, "<path>.tmp".
std::string TemporaryPathFor(const char* path);
// The temporary name tried after `tried` others (0 .. kTemporaryNameTries - 1): "<path>.tmp",
// then "<path>.1.tmp", "<path>.2.tmp" ...
std::string TemporaryPathFor(const char* path, std::int32_t tried);

// What holds a name.  The one look at a name in the program: by the name alone (lstat,
// GetFileAttributes), never by opening it, so that a pipe or a device is never waited on.
enum class NameHolder : std::int32_t {
    kNothing,  // no file of that name: the name is free
    kFile,     // a file, or a link that leads to one
    kOther,    // a folder, a pipe, a device, a link that leads to one of them or nowhere, or a
               // name the system cannot look up for another reason than its absence
};
NameHolder WhatHoldsName(const char* path);

// Whether anything holds the name `path` (WhatHoldsName is not kNothing), so that a writer asks
// before it or passes it by.
bool PathIsTaken(const char* path);

// Whether a file holds the name `path` (WhatHoldsName is kFile): what may be read, copied or
// replaced as a file.
bool NamesAFile(const char* path);

// Whether something other than a file holds the name `path` (WhatHoldsName is kOther: a
// folder, a pipe, a device, a link to one or to nothing): it cannot be read as a file's bytes.
// False when nothing is there.
bool NamesOtherThanAFile(const char* path);

// Whether `path` names a link that leads to no file (nowhere, or round in a loop): opening it
// fails at once with the system's reason, so a reader may open it to learn why rather than call
// it something other than a file.
bool NamesLinkToNothing(const char* path);

// Creates the file `path` empty and open for binary writing, only when no file holds the name:
// nothing that is there is ever opened, emptied or followed.  The runtime file, owned by the
// caller; null with `error` receiving the error number (EEXIST when the name is taken).
std::FILE* OpenNewFileForWriting(const char* path, int* error);

// Creates an empty file at `path` when no file holds the name.  0; 1 when the name is taken
// (nothing changed); -1 with `why` (when given) receiving the system's text.
std::int32_t CreateNewFile(const char* path, std::string* why = nullptr);

// The temporary file beside `path` that an output is written to before it takes its place:
// created empty under the first name no file holds, "<path>.tmp", else "<path>.1.tmp",
// "<path>.2.tmp" ... up to kTemporaryNameTries names, so that no file of the user's is ever
// written over or removed.  Beside the file a link leads to where `path` is one (PlaceOfFile),
// as ReplaceFileWith replaces that file.  The open runtime file (binary writing, owned by the
// caller) with its name in `temporary`; null with `why` (when given) receiving the system's text,
// or, when every name is held, the names (AllTemporaryNamesHeldText).
std::FILE* OpenTemporaryFor(const char* path, std::string* temporary, std::string* why = nullptr);
// The same, closed at once: for writers that open the file themselves.  0 or -1.
std::int32_t CreateTemporaryFor(const char* path, std::string* temporary,
                                std::string* why = nullptr);

inline constexpr std::int32_t kTemporaryNameTries = 100;

// Why no temporary file could be made for `path`: every one of its names is held, from the first
// to the last, by name (files a stopped writer left, which only the user may remove).
std::string AllTemporaryNamesHeldText(const char* path);

// Sets the length of an open runtime file, cutting it or growing it with zero bytes; the caller
// flushes it first.  0 or -1.
std::int32_t SetOpenFileLength(std::FILE* file, std::int64_t length);

// The system's text for an error number of the C runtime (errno).
std::string SystemErrorText(int error);

// ---- The write fault, for tests ----------------------------------------------------------------

// From now on, writes to a file whose path ends with `ending` (letters compared without regard to
// case) fail as on a full disk once `bytesAllowed` bytes of that file were written; the first
// `filesSpared` files that match are written normally.  An empty or null ending takes the fault
// away.  Writers that honour it: the map compilers' output files and K_File.
void SetWriteFault(const char* ending, std::int32_t bytesAllowed, std::int32_t filesSpared = 0);

// Called once when a file is opened for writing: the number of bytes it may take before its
// writes fail, or -1 when no fault applies to it.  A file that matches counts against the
// spared files.
std::int32_t WriteFaultLimitFor(const char* path);

// The error number a faulty write reports (ENOSPC).
int WriteFaultError();

// From now on, flushing a file whose path ends with `ending` (letters compared without regard to
// case) to the disk fails as on a failing disk (EIO); an empty or null ending takes the fault
// away.
void SetFlushFault(const char* ending);

// Whether the flush fault strikes the file at `path`.
bool FlushFaultStrikes(const char* path);
