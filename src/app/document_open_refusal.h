// The alerts File > Open gives for a document file it refused, each naming the true cause: the
// bound of one read it passed (its memory, its objects, the bytes its compressed parts inflate
// to, the share of one kind of chunk), the error, or, for a file it could not read at all, the
// system's reason or that it is no document.  Save's read-back quotes them
// (document_read_back.h); the command line and dropped files give the same.  Portable.
#pragma once

#include <cstdint>
#include <string>

// The alert File > Open gives for a file (`name`) it refused with the transfer code
// (document_file.h), saying why.
std::string OpenRefusalText(std::int32_t code, const char* name);

// Why the file at `path` does not open for reading, as a sentence: that it is a folder, a device
// or a pipe (never opened), or the system's reason ("No such file or directory.", "Permission
// denied."); "" when it opens.
std::string WhyFileDoesNotOpen(const char* path);

inline constexpr char kFolderReason[] = "It is a folder, not a file.";
inline constexpr char kNotAFileReason[] = "It is a device or a pipe, not a file.";
inline constexpr char kNotADocumentReason[] = "It is not a Mazewright document.";
// A file that did not open although the system names no reason (a name too long for the volume).
inline constexpr char kNotOpenedReason[] = "It could not be opened.";
inline constexpr char kLibraryNotLoadedReason[] =
    "It is an object library that is not one of the loaded galleries.";

// The alert of a file File > Open cannot read at all: "Cannot load "PATH."" and the reason.
std::string CannotLoadText(const char* path, const std::string& reason);
// The same with why the file does not open (WhyFileDoesNotOpen), or, when it opens,
// kNotADocumentReason.
std::string CannotLoadText(const char* path);
