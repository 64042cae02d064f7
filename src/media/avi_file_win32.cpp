// K_AviFile over AVIFileOpen.
#include <windows.h>

#include <cstdio>

#include "core/alert.h"
#include "media/avi_file.h"
#include "media/video_for_windows_win32.h"

std::int32_t K_AviFile::Init(std::int32_t kind, std::uint32_t type, std::uint32_t creator,
                             const char* filter, const char* prompt) {
    error_ = 0;
    handle_ = nullptr;
    aviOpen_ = false;
    return K_File::Init(kind, type, creator, filter, prompt);
}

// The library is started before the open and stays started when the open fails, so each call needs
// one CloseAvi to end it.
std::int32_t K_AviFile::OpenAvi() {
    char path[kMaxPathLength + kFileNameLength + 16];
    if (Extension()[0] != '\0')
        std::snprintf(path, sizeof path, "%s%s.%s", Folder(), NameText(), Extension());
    else
        std::snprintf(path, sizeof path, "%s%s", Folder(), NameText());
    Vfw().FileInit();
    PAVIFILE file = nullptr;
    // Mode 0 is OF_READ; OF_CREATE empties a file that already stands at the path.
    const UINT mode = IsWriting() ? OF_CREATE | OF_WRITE : 0;
    if (Vfw().FileOpen(&file, path, mode) != 0) {
        ShowAlert(kAviOpenErrorText);
        error_ = -1;
        handle_ = nullptr;
    } else {
        handle_ = file;
        aviOpen_ = true;
        SetPosition(0);
    }
    return error_;
}

std::int32_t K_AviFile::CloseAvi() {
    aviOpen_ = false;
    // The file has to be released before FileExit ends the library. After a failed open error_ is
    // -1 and there is nothing to release.
    if (error_ == 0 && handle_)
        error_ = static_cast<std::int32_t>(Vfw().FileRelease(static_cast<PAVIFILE>(handle_)));
    handle_ = nullptr;
    Vfw().FileExit();
    return error_;
}
