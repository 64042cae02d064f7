// Sending documents by mail through the system's MAPI library, loaded at run time from the
// system folder (never from the program's or the current folder).  No command of the program
// reaches it.  Win32 (mail_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

inline constexpr const char* kMapiLoadFailure = "Failed to load the MAPI DLL";
inline constexpr const char* kMapiEntryFailure = "Failed to get entry point in the MAPI DLL";

// Sends the files (full paths and file names, each list separated by ";") with
// MAPISendDocuments of "MAPI32.DLL" in the system folder.  A library that does not load or has
// no such entry point is reported in a system message box over the main frame.  The MAPI
// answer, or -1 when nothing could be sent.
std::int32_t SendDocumentByMail(const char* paths, const char* names);
// The same through another library (a full path) and entry point name (tests).
std::int32_t SendDocumentByMailThrough(const char* libraryPath, const char* entryName,
                                       const char* paths, const char* names);
