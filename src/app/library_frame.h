// K_LibraryFrame: the scene frame of an object library, without a window of its own.  It hosts
// the library's gallery (made by the maker MZW.exe installs, the galleries standing above the
// shell) and its file, opens an existing library (mode 9 by name, 6 through the open dialog
// with its "New Library" button), creates a new one (mode 2) and saves (library_frame_file.h).
// The gallery's walk window stands as a 204-pixel column of the active frame.  Win32
// (library_frame_win32.cpp).
#pragma once

#include <cstdint>

#include "app/document_frame.h"
#include "app/library_frame_file.h"

class K_LibraryFrame;

// Makes the gallery host of a library frame (its Init run, the frame its owner, the file its
// library file); null when it cannot be made.
using LibraryHostMaker = K_SceneHost* (*)(K_LibraryFrame* frame, K_File* file, bool threeD);
extern LibraryHostMaker gLibraryHostMaker;

// The kind of the gallery's walk window and the column's width.
inline constexpr std::int32_t kLibraryWalkWindowKind = 81;
inline constexpr std::int32_t kGalleryColumnWidth = 204;

class K_LibraryFrame : public K_SceneFrame, public K_LibraryFileHost {
public:
    // A 3-D (objects) or 2-D (surface features) gallery; before Init.
    void SetThreeD(bool threeD) { threeD_ = threeD; }
    bool IsThreeD() const { return threeD_; }

    // A library frame makes no window of its own (its gallery's window hangs on the active
    // frame): 0.
    std::int32_t Show(std::int32_t) override { return 0; }
    // The menus and the file (a new library file of kind `mode` without one), the caption
    // "Torvex Mazewright Library", the gallery host, then Open (mode).  1 when the library is
    // shown, else 0.
    std::int32_t InitContents(std::int32_t mode, K_File* file) override;
    // Mode 2 a new library ("Name the New Library"), 6 through the open dialog, 9 the file as
    // it is, 500 a new document frame, 5 only the name.  0 done, 1 cancelled or failed.
    std::int32_t Open(std::int32_t mode) override;
    // SaveLibraryFrame.
    std::int32_t Save(std::int32_t mode) override;
    // The gallery host, then the menus and the file.
    void FreeContents() override;
    // Opens the file in its direction, makes the gallery's walk window in the column and
    // transfers the library through the gallery: 1 done, 5 failed.
    std::int32_t TransferFile(std::int32_t mode);
    std::int32_t LibraryMark() const { return libraryMark_; }

    // ---- K_LibraryFileHost ----
    K_File* LibraryFrameFile() override { return file_; }
    void GetFrameTitle(char* buffer) override { GetTitle(buffer); }
    void SetFrameTitle(const char* title) override { SetTitle(title); }
    std::int32_t FrameUntitled() override { return untitled_; }
    void SetFrameUntitled(std::int32_t untitled) override { untitled_ = untitled; }
    std::int32_t LibraryChanged() override;
    void ClearLibraryChanged() override;
    std::int32_t TransferLibraryFile(std::int32_t mode) override { return TransferFile(mode); }

private:
    // Mode 6: the open dialog, a frame that shows the file already brought to the front.
    std::int32_t OpenWithDialog();
    // The walk window of the gallery, made in the active frame's column.
    K_Window* MakeGalleryWindow();
    bool ShowEmptyGallery(K_File* file);
    // The File and Edit menus act on the gallery's walk window while it is in front.
    void GiveMenusScene(K_SceneHost* scene);

    std::int32_t libraryMark_ = 0;
    bool threeD_ = true;
};

// The form type of a file: the third 4-byte value of its start; 0 when it does not open or
// read.  The file is left closed, at position 0.
std::uint32_t FileFormType(K_File* file);
// The scene frame other than `except` whose file is `file` (SameFileAs), or null.
K_SceneFrame* FindFrameForFile(K_File* file, const K_FrameWindow* except);
