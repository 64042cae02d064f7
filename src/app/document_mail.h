// What saving a document for mail asks of the system: a temporary file to write it into, the
// mail that carries it, the file's deletion and the system message boxes of the failures.  A
// Win32 implementation (document_mail_win32.cpp, over app/mail.h) and a headless one that tests
// script and read back (app/document_mail_headless.h).
#pragma once

#include <cstdint>

inline constexpr const char* kMailTempPrefix = "QRV";
inline constexpr const char* kMailTempCreateFailure = "Failed to create TMP file";
inline constexpr const char* kMailTempDeleteFailure = "Failed to delete TMP file";

// Makes a new empty temporary file (prefix "QRV", in the system's temporary folder) and puts
// its full path into `path` (kMaxPathLength bytes): 0, or -1 when none could be made.
std::int32_t MakeMailTempFile(char* path);
// 0, or -1 when the file could not be deleted.
std::int32_t DeleteMailTempFile(const char* path);
// A system message box with the text and OK, over the main frame.
void ShowMailFailureBox(const char* text);
// Sends the file (its full path) under `name`: the mail's answer.
std::int32_t MailDocumentFile(const char* path, const char* name);
