#include "app/library_frame.h"

#include <new>

#include "app/frame_window_menus.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "ui/window.h"

namespace {

constexpr std::uint32_t kLibraryForm = FourCC("KCLP");
// A gallery window before the frame it hangs on puts it into its side bar.
constexpr IntRect kGalleryRect{0, 0, 200, 400};
constexpr std::int32_t kGalleryWindowFlags = kWindowPalette | kWindowFrameBar;

}  // namespace

std::uint32_t FileFormType(K_File* file) {
    file->SetDirection(kStreamReading);
    if (file->Open() != 0) return 0;
    std::uint32_t values[3] = {};
    for (std::uint32_t& value : values) {
        if (file->ReadWriteValue(&value, kValueBig32) != 0) value = 0;
    }
    file->SetPosition(0);
    file->Close();
    return values[2];
}

std::int32_t K_LibraryFrame::InitContents(std::int32_t mode, K_File* file) {
    if (BuildMenus(mode, file) == 0) return 0;
    SetOpened(kLibraryOpened);
    if (!file || FileFormType(file) != kLibraryForm) return 0;
    auto* window = new (std::nothrow) K_Window;
    if (!window) return 0;
    char name[kFileNameLength] = {};
    file->NameWithExtension(name);
    if (window->Create(kGalleryRect, name, 50, 40, 2000, 2000, 0, 0, kGalleryWindowFlags,
                       kCloseHides) != 0) {
        delete window;
        return 0;
    }
    AddWindow(window);
    SetGalleryWindow(window);
    return 1;
}
