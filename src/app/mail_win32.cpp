/*
 * Hands documents to the system mail library and reports the outcome as a 32-bit result. The
 * library is found in the system folder and loaded for one call; its entry is looked up by name,
 * called with the main frame as owner window, and the library is freed again. A library that does
 * not load and an entry that is not found both show a message box and give -1. Otherwise the mail
 * library's own result comes back unchanged.
 */
#include <windows.h>

#include <string>

#include "app/frame_window.h"
#include "app/mail.h"

namespace {

using SendDocumentsProc = ULONG(WINAPI*)(ULONG_PTR window, LPSTR delimiter, LPSTR paths,
                                         LPSTR names, ULONG reserved);

void ReportMailFailure(const char* text) {
    MessageBoxA(static_cast<HWND>(MainFrameHwnd()), text, nullptr, MB_OK);
}

// "MAPI32.DLL" in the system folder, or an empty text when the folder is unknown.
std::string SystemMapiPath() {
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    // A return of 0 is a failure, and a return of the buffer size or more means the path did not
    // fit, so the buffer is not used in either case.
    if (length == 0 || length >= sizeof folder) return std::string();
    return std::string(folder) + "\\MAPI32.DLL";
}

}  // namespace

std::int32_t SendDocumentByMail(const char* paths, const char* names) {
    const std::string library = SystemMapiPath();
    return SendDocumentByMailThrough(library.c_str(), "MAPISendDocuments", paths, names);
}

std::int32_t SendDocumentByMailThrough(const char* libraryPath, const char* entryName,
                                       const char* paths, const char* names) {
    // A null or empty path skips the load and ends in the same failure report, so an unknown
    // system folder needs no case of its own.
    HMODULE library = libraryPath && libraryPath[0] ? LoadLibraryA(libraryPath) : nullptr;
    if (!library) {
        ReportMailFailure(kMapiLoadFailure);
        return -1;
    }
    std::int32_t result = -1;
    auto send = reinterpret_cast<SendDocumentsProc>(
        reinterpret_cast<void*>(GetProcAddress(library, entryName)));
    if (send) {
        // The entry takes non-const char pointers, so it gets local copies instead of the caller's
        // texts. They live until the call returns, and a null list becomes an empty one.
        std::string delimiter = ";";
        std::string pathList = paths ? paths : "";
        std::string nameList = names ? names : "";
        result =
            static_cast<std::int32_t>(send(reinterpret_cast<ULONG_PTR>(MainFrameHwnd()),
                                           delimiter.data(), pathList.data(), nameList.data(), 0));
    } else {
        ReportMailFailure(kMapiEntryFailure);
    }
    FreeLibrary(library);
    return result;
}
