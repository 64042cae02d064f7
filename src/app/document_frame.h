// K_SceneFrame: a frame that hosts a scene (the start-up frame is one).  K_DocumentFrame: the
// frame of one document, with its file.  OpenDocumentFile opens a document into a new document
// frame.  So far the least of them: a document frame has a File menu of "Exit", takes its
// file's name as its title and "Torvex Mazewright" as its dialog caption; it holds no scene
// yet.  Win32.
#pragma once

#include <cstdint>

#include "app/frame_window.h"
#include "ui/menu.h"

class K_File;

inline constexpr const char* kAppTitle = "Torvex Mazewright";
// Open modes: a new untitled document at start-up, and a named file.
inline constexpr std::int32_t kOpenNewAtStartup = 7;
// The File menu's Exit item: Alt with key name 20 ("F4").
inline constexpr std::int32_t kExitShortcut = 0x9400;

class K_SceneFrame : public K_FrameWindow {
public:
    // The gallery hand-over codes -140 to -142 are the scene frame's; there are no galleries
    // yet, so they are taken and do nothing.  Others go the base's route.
    std::int32_t ReceiveCommand(std::int32_t code, std::int32_t parameter) override;
};

class K_DocumentFrame : public K_SceneFrame {
public:
    // The File menu, the file (its name as the title) and the dialog caption.  1.
    std::int32_t InitContents(std::int32_t mode, K_File* file) override;
    // Destroys the frame's file.
    void FreeContents() override;
    K_File* File() const { return file_; }
    std::int32_t IsOpened() const { return opened_; }
    // The export command of every export kind (File > Quake Export: 1, 15; World Info: 1, 16):
    // gDocumentExportHandler's answer, 0 without one.
    short ExportCommand(short mode, short kind);

private:
    K_File* file_ = nullptr;
    std::int32_t opened_ = 0;
};

// The export command's handler, installed by the program at start-up (the Quake level support
// lies above the shell); null until then.
extern short (*gDocumentExportHandler)(K_DocumentFrame& frame, short mode, short kind);

// The File menu: Exit quits through the owner frame.
class K_FileMenu : public K_Menu {
public:
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
};

// Fills a new File menu for the frame: "Exit" (Alt+F4, mnemonic on the x).  0, or a negative
// array result.
std::int32_t BuildFileMenu(K_Menu* menu, K_FrameWindow* frame);

// Opens `file` (null: a new untitled document) into a new document frame shown at once; the
// frame owns the file.  Nothing happens (the file destroyed) when the frame cannot be made.
void OpenDocumentFile(K_File* file, std::int32_t mode);
