// The document frame's export command: the single entry of every export kind (the table in
// export_command.cpp).  It runs the kind's settings step, remembers the kind, asks for the file
// and writes it; for the Quake map (kind 15) it then runs the compile driver.  Only kinds 15
// ("Quake Export") and 16 ("World Info") are reached from a menu; the option sets of the other
// kinds answer "not confirmed", so they write nothing.
//
// The command sees its frame through ExportFrame, which the Win32 handler
// (export_command_win32.cpp) makes of a K_DocumentFrame and tests make of a document.
#pragma once

#include <cstdint>
#include <string>

#include "quake/compile_driver.h"

class K_File;
class K_SceneHost;
class K_Stream;

// Which routine writes a kind's file.
enum class ExportWriting : std::int32_t {
    kNothing,
    kSnapshotOrMovie,
    kExporter,
    kKmdl,
};

// How a kind's settings are asked for.
enum class ExportSettingsStep : std::int32_t {
    kOptionSet,
    kMovieOptionSet,  // the movie's frames are set first
    kQuakeDialog,
};

struct ExportKindEntry {
    std::int32_t kind;
    ExportSettingsStep step;
    std::uint32_t type;
    std::uint32_t creator;
    const char* filter;
    const char* title;
    ExportWriting writing;
};

// The table's entry of a kind; an option-set entry that writes nothing for a kind outside it.
ExportKindEntry FindExportKind(std::int32_t kind);

// What the command keeps of its frame between exports.
struct ExportFrameMemory {
    std::int32_t snapshotCounter = 0;  // the next number of a numbered series, 0 for none
    std::string snapshotBase;          // the last snapshot's name without extension
    std::int32_t dialogChoice = 0;
};

// The document frame as the export command sees it.
class ExportFrame {
public:
    virtual ~ExportFrame() = default;
    // The scene, or null.
    virtual K_SceneHost* Host() = 0;
    // The frame's title (the document's name, "Untitled" style for a new one).
    virtual std::string Title() = 0;
    // Whether the document was ever saved.
    virtual bool WasSaved() = 0;
    virtual ExportFrameMemory& Memory() = 0;
    // The settings step of the kind: the Quake dialog (15, 16, 19) or the option set; non-zero
    // when the user confirmed.
    virtual std::int32_t RunSettingsStep(std::int32_t kind, std::int32_t mode) = 0;
};

// The command (mode 1 only): non-zero when the settings step was confirmed (then, where a file
// is written, the writing routine's result); 0 without a scene, after a cancelled settings
// step, or for another mode.  "Yes" in the launch question comes back in `quitLaunch`: the
// caller quits once the command is over (the frame may be gone afterwards).
std::int32_t RunExportCommand(ExportFrame& frame, std::int32_t mode, std::int32_t kind,
                              PendingLaunch* quitLaunch);

// The file is named after the frame, chosen, opened and written by the .MAP writer behind a
// progress window into a temporary file beside it, which takes the place of an older .MAP only
// once complete; a failed open, write, close or replace alerts "Error in saving file
// "<name.ext>."", leaves an older .MAP as it was and compiles nothing; a good one runs the
// compile driver with the level's texture files (LevelTextureFiles; for textures without a file
// of their own, the world's "wad" list found from the map's folder, which asks "Find %s:" only
// when none of its files is there and no texture has a file other than the program's).  Without
// Create BSP File no texture file is looked for. The writing result (-2 for a cancel, quiet).  Kind
// 11 (VRML 1.0) goes to the installed scene writer (below) behind a progress window, its file
// opened for it, and compiles nothing; a result other than 0 and -2 alerts "Error in saving file
// "<name.ext>.""; kind 12 (VRML 2.0) the same way through its own writer.  Kind 11 or 12 without a
// writer: -1.
std::int32_t WriteWithExporter(ExportFrame& frame, K_File* file, std::int32_t kind,
                               PendingLaunch* quitLaunch);
// The VRML 1.0 writer (export kind 11), on a floor above: sets itself up from the scene host
// and its settings and writes the world into the open file.  0, -2 when the user cancelled, or
// the first failure (a write the file refused).  Installed at the program's start-up.
using SceneTextWriter = std::int32_t (*)(K_SceneHost* host, K_Stream* file);
void SetVrml1SceneWriter(SceneTextWriter writer);
SceneTextWriter GetVrml1SceneWriter();
// The VRML 2.0 writer (export kind 12), installed and answering as the VRML 1.0 writer does.
void SetVrml2SceneWriter(SceneTextWriter writer);
SceneTextWriter GetVrml2SceneWriter();

// What writing snapshots and movies needs from the floors above: the AVI file of kind 24 (made
// by the command, opened and closed around the writing) and the scene host's snapshot and movie
// writer (its front walk window's export of the view).  Installed at the program's start-up;
// entries left null write nothing.
struct SnapshotMovieServices {
    K_File* (*newAviFile)(std::int32_t fileKind, std::uint32_t type, std::uint32_t creator,
                          const char* filter, const char* prompt) = nullptr;
    std::int32_t (*openAvi)(K_File* file) = nullptr;   // 0 or -1 (alerted)
    std::int32_t (*closeAvi)(K_File* file) = nullptr;  // the file's error
    std::int32_t (*write)(K_SceneHost* host, K_File* file, std::int32_t kind) = nullptr;
    // The option dialog of a snapshot or movie kind: 1 confirmed, 0 cancelled or none.
    std::int32_t (*makeOptionSet)(K_SceneHost* host, std::int32_t kind,
                                  std::int32_t mode) = nullptr;
};
void SetSnapshotMovieServices(const SnapshotMovieServices& services);
const SnapshotMovieServices& GetSnapshotMovieServices();

// Names the snapshot or movie file (numbered series "<base>-<n>"), lets the user choose it and
// remembers its base and the next number; then, behind the progress window, opens the file
// (kind 24: the AVI file; any other a temporary file beside it, kind 4 with the PICS steps), has
// the scene host's writer write it and closes it; the temporary file takes the chosen file's
// place only when the writer succeeded and wrote something.  The writer's result; -1 when no
// writer is installed, the file did not open, or nothing was written (after the save alert: no
// file is left and an older one stays as it was).
std::int32_t WriteSnapshotOrMovie(ExportFrame& frame, K_File* file, std::int32_t kind,
                                  std::int32_t number);
// The whole document through the file (its own transfer), compressed as the export settings
// say; the failed write alerts as WriteWithExporter does.
std::int32_t WriteKmdl(ExportFrame& frame, K_File* file);

// The document's world as Quake Export writes it (world geometry, then the entities) into the
// stream, without a file dialog or compile: 0, or the writer's failure.  `droppedFaces`, when
// given, receives the number of faces left out because they collapsed when cut to whole units.
// `addPlayerStart` false writes a level without a player start as it is (a map written back as
// it was read, not to be played).
std::int32_t WriteQuakeMap(K_SceneHost* host, K_Stream* stream,
                           std::int32_t* droppedFaces = nullptr, bool addPlayerStart = true);

// The option dialog of an export kind, through the installed services: 1 when confirmed, 0 when
// cancelled, for a kind without option set, or without the services.
std::int32_t MakeOptionSet(K_SceneHost* host, std::int32_t kind, std::int32_t mode);

// "Error in saving file "<name>.""
std::string SaveErrorText(const char* nameWithExtension);
// The number after a trailing "-<digits>" of `name`, cut from it; 0 (name unchanged) without.
std::int32_t CutNumberSuffix(std::string* name);

// ---- Win32 (export_command_win32.cpp) ----

// The settings step of the document frame: the Quake dialog of kinds 15, 16 and 19, the option
// set of the others.
std::int32_t RunExportSettingsStep(K_SceneHost* host, std::int32_t kind, std::int32_t mode);
// Makes the document frame's export command run RunExportCommand.  Called once, by MZW.exe.
void InstallQuakeExportHandler();
