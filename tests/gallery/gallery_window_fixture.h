// The fixture of the gallery window's tests under Wine: a library file of three items in a
// fresh folder, the gallery host made by the library frame, the icon strips and the command
// poster recorded; helpers that read the file back and find the file dialogs.
#pragma once

#include <windows.h>
// The file dialogs' control ids.
#include <dlgs.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_window.h"
#include "app/gallery_services.h"
#include "app/library_frame.h"
#include "app/subsystems.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/path.h"
#include "gallery/gallery.h"
#include "gallery/gallery_popup_pane.h"
#include "gallery/gallery_walk_window.h"
#include "gallery/icon_strip.h"
#include "gallery_items_support.h"
#include "gui_harness.h"
#include "ui/button_colours.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace gallery_window_test {

using namespace library_test;

// SetUp stores this in gLibraryHostMaker, so the frame opened by OpenLibrary gets a real gallery
// as its scene host.
inline K_SceneHost* MakeTestGallery(K_LibraryFrame* frame, K_File* file, bool threeD) {
    return NewLibraryGallery(frame, file, threeD);
}

// One list for the whole program, as the variable is inline; SetUp empties it so that a test sees
// only its own commands.
inline std::vector<std::int32_t> gPosted;
// Stands in for PostCommand while a test runs: the code is noted and nothing is carried out.
inline void RecordCommand(std::int32_t code) {
    gPosted.push_back(code);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary, so the file is closed again when the
// statement ends and can be read back at once.
inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Nothing is opened here. NamesOnDisk opens and destroys the file itself, while OpenLibrary hands
// it to the frame.
inline K_File* FileAt(const std::filesystem::path& path) {
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    K_Path record;
    record.SetText(path.string().c_str());
    file->SetPath(record);
    return file;
}

// The items' names as a fresh read of the file gives them; `icons` counts the items that
// hold both pictures.
inline std::vector<std::string> NamesOnDisk(const std::filesystem::path& path,
                                            std::int32_t* icons = nullptr) {
    // A separate file object and library are used, so the names come from the disk and not from
    // the index that an open gallery holds.
    K_File* file = FileAt(path);
    file->SetDirection(kStreamReading);
    K_LibraryFile* library = K_LibraryFile::New();
    std::vector<std::string> names;
    if (icons) *icons = 0;
    // If the file does not open or reads with an error the list stays empty, even if some items
    // were read before the error.
    if (file->Open() == 0 && library->ReadWrite(file) == 0) {
        for (std::int32_t i = 0; i < library->Count(); ++i) {
            K_LibraryItem* item = library->ItemAt(i);
            // A nameless item still adds an entry, which keeps the positions in the list equal to
            // those in the library.
            names.push_back(item->Name() ? item->Name() : "");
            if (icons && item->Icon() && item->Mask()) ++*icons;
        }
    }
    file->Close();
    library->Destroy();
    file->Destroy();
    return names;
}

// "#32770" is the window class of the system's dialogs. A dialog that exists but is hidden counts
// as not there.
inline HWND ShownFileDialog(const char* title) {
    HWND dialog = FindWindowA("#32770", title);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

// The name is typed either into a plain edit field or into the edit inside a combo box, depending
// on the dialog's style. The result is null when neither is found.
inline HWND FileNameField(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
}

// SetUp only prepares the file and the globals; a test calls OpenLibrary when it wants the window.
class GalleryWalkWindowDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        // The program's button colours, as its start-up sets them: the header panes' bevels.
        InitButtonColours();
        // The comma expression in a static's initialiser makes the call run once per process, at
        // the first SetUp.
        static const bool longNames = (ReadFileSystemInfo(), true);
        (void)longNames;
        gLibraryHostMaker = MakeTestGallery;
        gGalleryCommandPoster = RecordCommand;
        gPosted.clear();
        // Made only if there is none yet and not freed in TearDown here, so a test should put its
        // own contents in before it relies on them.
        if (!gClipboardStream) {
            gClipboardStream = new K_Stream;
            gClipboardStream->Init(kStreamWriting);
        }
        if (!gIconStrip3D) MakeGalleryIconStrips();
        // Pictures are read into the current strips; with null here they would get bitmaps of
        // their own.
        gCurrentIconStrip = gIconStrip3D;
        gCurrentMaskStrip = gMaskStrip3D;
        folder_ = gui::FreshTempFolder("mzw-gallery-window");
        std::filesystem::create_directories(folder_);
        // The holder is needed only while the box chunks are built. They are plain bytes, so it
        // can go before the file is written.
        auto* holder = new K_ModelHolder;
        holder->Init(nullptr);
        const Bytes room = BoxChunk(holder, 0, 0, 0, 128, 96, 64);
        const Bytes beside = BoxChunk(holder, 160, 0, 0, 192, 32, 96);
        const Bytes pillar = BoxChunk(holder, 40, 40, 8, 56, 56, 120);
        holder->Dispose();
        // Room holds two boxes, Pillar and Block one each. No item is written with pictures, so
        // NamesOnDisk counts none until some are stored.
        WriteBytes(Path(),
                   Library({Item("PRSM", Join({VersChunk(), NameChunk("Room"), room, beside})),
                            Item("PRSM", Join({VersChunk(), NameChunk("Pillar"), pillar})),
                            Item("PRSM", Join({VersChunk(), NameChunk("Block"), room}))}));
    }
    // The library goes first, while the strips, the lists and its file still exist; the folder can
    // be removed only once the file is no longer open.
    void TearDown() override {
        if (library_) {
            // Destroy does not free the frame itself, so the delete follows it.
            library_->Destroy();
            delete library_;
        }
        gCurrentIconStrip = nullptr;
        gCurrentMaskStrip = nullptr;
        gGalleryCommandPoster = PostCommand;
        Gallery3DList().Clear();
        Gallery2DList().Clear();
        std::error_code error;
        // With the error code passed in, a folder that cannot be removed does not throw out of
        // TearDown.
        std::filesystem::remove_all(folder_, error);
        UiDisplay::TearDown();
    }
    std::filesystem::path Path(const char* name = "ROOMS.SLB") const { return folder_ / name; }

    // A library frame of mode 9 on the file, its window shown as the document frame shows it.
    void OpenLibrary() {
        // A failed ASSERT leaves only this method and the test goes on, so a test should check for
        // a fatal failure before it uses the gallery or walk window.
        library_ = new K_LibraryFrame;
        // Set before Init, which makes the scene host and needs to know which kind of gallery to
        // make. Init gives 1 for success, not 0.
        library_->SetThreeD(true);
        ASSERT_EQ(library_->Init(kOpenNamedFile, FileAt(Path()), 1), 1);
        gallery_ = dynamic_cast<K_Gallery*>(library_->SceneHost());
        ASSERT_NE(gallery_, nullptr);
        walk_ = dynamic_cast<K_GalleryWalkWindow*>(
            gallery_->FindChildController(kLibraryWalkWindowKind));
        ASSERT_NE(walk_, nullptr);
        ASSERT_NE(library_->GalleryWindow(), nullptr);
        library_->GalleryWindow()->Show();
        // Handles the messages that showing the window has queued, so the test starts with a
        // settled window.
        gui::PumpPending();
    }
    HWND PaneHwnd(K_Pane* pane) const { return static_cast<HWND>(pane->GetHwnd()); }
    // Valid only after OpenLibrary, since the walk window is null until then.
    K_Camera* Camera() const { return walk_->PreviewCamera(); }

    std::filesystem::path folder_;
    // The frame is the fixture's own and TearDown frees it. The two pointers below belong to the
    // frame and must not be used once it is destroyed.
    K_LibraryFrame* library_ = nullptr;
    K_Gallery* gallery_ = nullptr;
    K_GalleryWalkWindow* walk_ = nullptr;
};

}  // namespace gallery_window_test
