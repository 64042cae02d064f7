#include "quake/export_command.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/document.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/movie_file.h"
#include "core/progress.h"
#include "core/result.h"
#include "quake/compile_texture_files.h"
#include "quake/map_import.h"
#include "quake/map_writer.h"
#include "walk/observer.h"

namespace {

constexpr char kProgramTitle[] = "Torvex Mazewright";

constexpr std::uint32_t Code(const char (&text)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

using Step = ExportSettingsStep;
using Writing = ExportWriting;

// Kind 22 is FLC here; a 320 x 200 movie is written as an FLI file.
constexpr ExportKindEntry kExportKinds[] = {
    {3, Step::kOptionSet, Code("PIC\0"), Code("ttxt"), "", "Save PICT As",
     Writing::kSnapshotOrMovie},
    {4, Step::kMovieOptionSet, Code("PIC\0"), Code("PACo"), "", "Save PICS As",
     Writing::kSnapshotOrMovie},
    {5, Step::kMovieOptionSet, Code("MOV\0"), Code("TVOD"), "QuickTime (*.MOV)|*.MOV|",
     "Save QuickTime As", Writing::kSnapshotOrMovie},
    {11, Step::kOptionSet, Code("WRL\0"), Code("Krmr"), "VRML (*.WRL)|*.WRL|", "Save VRML As",
     Writing::kExporter},
    {12, Step::kOptionSet, Code("WRL\0"), Code("Krmr"), "VRML (*.WRL)|*.WRL|", "Save VRML As",
     Writing::kExporter},
    {13, Step::kOptionSet, Code("KMD\0"), Code("Krmr"), "KMDL (*.KMD)|*.KMD|", "Save KMDL As",
     Writing::kKmdl},
    {14, Step::kOptionSet, Code("JPG\0"), Code("JVWR"), "JPEG (*.JPG)|*.JPG|",
     "Save JPEG as:", Writing::kSnapshotOrMovie},
    {15, Step::kQuakeDialog, Code("MAP\0"), Code("KQKE"), "Map files (*.map)|*.map|",
     "Export Quake Map File", Writing::kExporter},
    {16, Step::kQuakeDialog, 0, 0, "", "", Writing::kNothing},
    {19, Step::kQuakeDialog, 0, 0, "", "", Writing::kNothing},
    {20, Step::kOptionSet, Code("BMP\0"), Code("    "), "Bitmap (*.BMP)|*.BMP|", "Save BMP As",
     Writing::kSnapshotOrMovie},
    {22, Step::kMovieOptionSet, Code("FLC\0"), Code("    "), "Animator Pro (*.FLC)|*.FLC|",
     "Save Animator Pro As", Writing::kSnapshotOrMovie},
    {24, Step::kMovieOptionSet, Code("AVI\0"), Code("AVI "), "Video for Windows (*.AVI)|*.AVI|",
     "Save AVI As", Writing::kSnapshotOrMovie},
    {25, Step::kOptionSet, Code("PNG\0"), Code("PNG "), "PNG (*.PNG)|*.PNG|",
     "Save PNG as:", Writing::kSnapshotOrMovie},
};

K_ExportSettings* ExportSection(K_SceneHost* host) {
    K_Settings* settings = host ? host->SceneSettings() : nullptr;
    return settings ? settings->SectionAs<K_ExportSettings>(kSettingsExport) : nullptr;
}

std::string NameOf(const K_File* file) {
    char name[kFileNameLength] = {};
    file->NameWithExtension(name);
    return name;
}

bool IsSnapshotKind(std::int32_t kind) {
    return kind == 3 || kind == 14 || kind == 20 || kind == 25;
}

// The .MAP writer's two walks over the document's scene: world geometry, then the entities.
std::int32_t WriteMap(K_SceneHost* host, K_Stream* file, K_ExportSettings* settings,
                      std::int32_t* droppedFaces = nullptr, bool addPlayerStart = true) {
    K_MapWriter* writer = new K_MapWriter;
    writer->Reset();
    writer->SetAddsPlayerStart(addPlayerStart);
    FixedVector3 position, orientation;
    host->GetObserverPlacement(&position, &orientation);
    writer->SetViewpoint(position, orientation);
    writer->SetOptions(settings);
    if (settings) writer->SetSkipOpaqueFeatures(settings->skipOpaqueFeatures);
    std::int32_t result = writer->Begin(file, 1, 2.54);
    auto* document = dynamic_cast<K_Document*>(host);
    if (result == 0 && document) {
        result = writer->WriteWorldspawn(document->World());
        const std::int32_t walked = document->ExportScene(writer);
        if (result == 0) result = walked;
    }
    if (droppedFaces) *droppedFaces = writer->DroppedFaces();
    const std::int32_t ended = writer->End();
    if (result == 0) result = ended;
    if (result == 0) result = writer->WriteFailure();
    writer->Dispose();
    return result;
}

// A path as the file system compares it: letters of either case, either separator.
std::string ComparablePath(std::string path) {
    for (char& c : path)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

// Whether a used texture has its image from a file other than the program's own.
bool HasLevelTextureFile(const K_TextureList* list, const std::string& programWad) {
    const TextureWadFiles files = LevelTextureFiles(list, {}, programWad);
    for (const TextureHome& home : files.homes)
        if (ComparablePath(files.paths[home.file]) != ComparablePath(programWad)) return true;
    return false;
}

// The level's own texture files too, so that the .bsp holds every texture the editor shows:
// those its textures' images come from and, for textures without one (a level saved and opened
// again, or whose file lacked them), the files of the world's "wad" list that lie where the
// list says, seen from the map's folder.  The user is asked for the list's file only when none
// is there and no texture has a file other than the program's: the file chosen at the import,
// which the textures came from, answers it export after export.  An entry of the list that
// names a device or a network path is never opened: one alert names each such entry.  Nor is
// one that a folder or a pipe holds (only looked up): it goes to the compile, which leaves it out
// as no WAD2 file.
TextureWadFiles CompileTextureFiles(K_SceneHost* host, const char* mapFolder,
                                    const K_ExportSettings* settings) {
    K_TextureList* list = host->TextureList(0);
    const std::string programWad = settings ? settings->quake.wadPath : "";
    std::vector<std::string> levelWads;
    if (LacksTextureFiles(list) && !ImportedWadList(host->World()).empty()) {
        std::vector<std::string> refused;
        for (const std::string& path : ImportedWadPaths(host->World(), mapFolder, &refused))
            if (PathIsTaken(path.c_str()) &&
                std::find(levelWads.begin(), levelWads.end(), path) == levelWads.end())
                levelWads.push_back(path);
        AlertRefusedWadEntries(refused);
        if (levelWads.empty() && !HasLevelTextureFile(list, programWad))
            levelWads = FindImportedWadFiles(host->World(), mapFolder, false);
    }
    return LevelTextureFiles(list, levelWads, programWad);
}

// Writes through `write` (0, or its failure) into a temporary file beside `path`, which takes the
// place of an older file only once complete (WriteFileInPlace).  `temporary` is the caller's.
template <typename Write>
std::int32_t WriteBeside(const char* path, K_File* temporary, Write&& write) {
    if (temporary->InitForPath(path) != 0) return -1;
    temporary->SetKind(kFileWrite, "");
    return WriteFileInPlace(temporary, write);
}

// Writes the map beside `path`, in the place of an older .MAP only once complete.
std::int32_t WriteMapInPlace(K_SceneHost* host, const char* path, K_ExportSettings* settings) {
    K_File* temporary = new K_File;
    const std::int32_t result =
        WriteBeside(path, temporary, [&](K_File* file) { return WriteMap(host, file, settings); });
    temporary->Destroy();
    return result;
}

SceneTextWriter gVrml1SceneWriter = nullptr;
SceneTextWriter gVrml2SceneWriter = nullptr;

// The chosen file written by a VRML writer behind the progress window, beside it and in its
// place only once complete; a failure alerts.
std::int32_t WriteVrmlFile(K_SceneHost* host, K_File* file, SceneTextWriter writer) {
    if (!writer) return -1;
    const std::string name = NameOf(file);
    char path[kMaxPathLength] = {};
    const bool hasPath = file->FullPathText(path) == 0;
    OpenProgressNoButton();
    SetProgressTitle(kProgramTitle);
    SetProgressText1(("Writing: " + name).c_str());
    SetProgressMaximum(host->CountObjects(1));
    SetProgressValue(0);
    PumpProgress();
    K_File* temporary = new K_File;
    const std::int32_t result =
        hasPath ? WriteBeside(path, temporary, [&](K_File* into) { return writer(host, into); })
                : -1;
    temporary->Destroy();
    CloseProgress();
    if (result != 0 && result != kResultCancelled) ShowAlert(SaveErrorText(name.c_str()).c_str());
    return result;
}

}  // namespace

void SetVrml1SceneWriter(SceneTextWriter writer) {
    gVrml1SceneWriter = writer;
}

SceneTextWriter GetVrml1SceneWriter() {
    return gVrml1SceneWriter;
}

void SetVrml2SceneWriter(SceneTextWriter writer) {
    gVrml2SceneWriter = writer;
}

SceneTextWriter GetVrml2SceneWriter() {
    return gVrml2SceneWriter;
}

ExportKindEntry FindExportKind(std::int32_t kind) {
    for (const ExportKindEntry& entry : kExportKinds)
        if (entry.kind == kind) return entry;
    return ExportKindEntry{kind, Step::kOptionSet, 0, 0, "", "", Writing::kNothing};
}

std::string SaveErrorText(const char* nameWithExtension) {
    return std::string("Error in saving file \"") + nameWithExtension + ".\"";
}

std::int32_t CutNumberSuffix(std::string* name) {
    const std::size_t hyphen = name->find_last_of('-');
    if (hyphen == std::string::npos || hyphen + 1 == name->size() || hyphen + 10 < name->size())
        return 0;
    std::int32_t number = 0;
    for (std::size_t i = hyphen + 1; i < name->size(); ++i) {
        const char c = (*name)[i];
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    name->resize(hyphen);
    return number;
}

std::int32_t MakeOptionSet(K_SceneHost* host, std::int32_t kind, std::int32_t mode) {
    const auto make = GetSnapshotMovieServices().makeOptionSet;
    return make ? make(host, kind, mode) : 0;
}

std::int32_t RunExportCommand(ExportFrame& frame, std::int32_t mode, std::int32_t kind,
                              PendingLaunch* quitLaunch) {
    K_SceneHost* host = frame.Host();
    if (!host || mode != 1) return 0;
    K_ExportSettings* settings = ExportSection(host);
    ExportFrameMemory& memory = frame.Memory();
    std::int32_t fileKind = kFileSave;
    std::int32_t confirmed = 0;
    if (kind == 0) {
        kind = settings ? settings->lastExportKind : 0;
        if (memory.snapshotCounter != 0) {
            confirmed = 1;
            fileKind = kFileSaveOnce;
        } else {
            confirmed = frame.RunSettingsStep(kind, mode);
        }
    } else {
        const ExportKindEntry entry = FindExportKind(kind);
        if (entry.step == Step::kMovieOptionSet && settings) {
            settings->firstFrame = 0;
            const K_Observer* observer = host->Observer();
            const std::int32_t viewpoints = observer ? observer->ViewpointCount() : 0;
            settings->lastFrame = static_cast<std::uint16_t>(viewpoints - 1);
        }
        confirmed = frame.RunSettingsStep(kind, mode);
        if (confirmed && entry.step == Step::kOptionSet && kind != 11 && kind != 12 && kind != 13)
            memory.snapshotCounter = 0;
    }
    if (settings) settings->lastExportKind = static_cast<std::uint16_t>(kind);
    if (!confirmed) return confirmed;

    ExportKindEntry entry = FindExportKind(kind);
    if (entry.writing == Writing::kNothing) return confirmed;
    if (kind == 22 && settings && settings->pictureRect.right - settings->pictureRect.left == 320 &&
        settings->pictureRect.bottom - settings->pictureRect.top == 200) {
        entry.type = Code("FLI\0");
        entry.filter = "Animator (*.FLI)|*.FLI|";
    }
    K_File* file = nullptr;
    if (kind == 24 && GetSnapshotMovieServices().newAviFile) {
        file = GetSnapshotMovieServices().newAviFile(fileKind, entry.type, entry.creator,
                                                     entry.filter, entry.title);
    } else if (kind == 5) {
        auto* movie = new (std::nothrow) K_MovieFile;
        if (movie) movie->Init(fileKind, entry.type, entry.creator, entry.filter, entry.title);
        file = movie;
    } else {
        file = NewFile(fileKind, entry.type, entry.creator, entry.filter, entry.title);
    }
    if (!file) return kResultNoMemory;
    std::int32_t result = 0;
    switch (entry.writing) {
        case Writing::kExporter:
            result = WriteWithExporter(frame, file, kind, quitLaunch);
            break;
        case Writing::kSnapshotOrMovie:
            result = WriteSnapshotOrMovie(frame, file, kind, memory.snapshotCounter);
            break;
        case Writing::kKmdl:
            result = WriteKmdl(frame, file);
            break;
        case Writing::kNothing:
            break;
    }
    file->Destroy();
    return result;
}

std::int32_t WriteWithExporter(ExportFrame& frame, K_File* file, std::int32_t kind,
                               PendingLaunch* quitLaunch) {
    K_SceneHost* host = frame.Host();
    file->SetName(frame.Title().c_str());
    file->SetDialogChoice(frame.Memory().dialogChoice);
    const std::int32_t chosen = file->Choose();
    if (chosen != kChooseOk) return chosen;
    if (kind == 11) return WriteVrmlFile(host, file, gVrml1SceneWriter);
    if (kind == 12) return WriteVrmlFile(host, file, gVrml2SceneWriter);

    const std::string name = NameOf(file);
    OpenProgressNoButton();
    SetProgressTitle(kProgramTitle);
    SetProgressText1(("Writing: " + name + " - Data").c_str());
    SetProgressMaximum(host->CountObjects(1));
    SetProgressValue(0);
    PumpProgress();
    StepProgress(1);

    K_ExportSettings* settings = ExportSection(host);
    char path[kMaxPathLength] = {};
    const bool hasPath = file->FullPathText(path) == 0;
    // An unopened file would leave an older .MAP to be compiled as if it were this one.
    std::int32_t result = hasPath ? WriteMapInPlace(host, path, settings) : -1;
    CloseProgress();
    if (result == kResultCancelled) return result;
    if (result != 0) {
        ShowAlert(SaveErrorText(name.c_str()).c_str());
        return result;
    }
    // Without Create BSP File nothing is compiled: no texture file is looked for.
    const bool compiles = settings && settings->quake.createBsp;
    const TextureWadFiles wads =
        compiles ? CompileTextureFiles(host, file->Folder(), settings) : TextureWadFiles{};
    RunMapCompilers(settings, path, quitLaunch, &wads);
    return 0;
}

namespace {

SnapshotMovieServices gSnapshotMovieServices;

// The snapshot or movie written into a temporary file beside the chosen one (a movie file for
// QuickTime), which takes the chosen file's place only once whole.  A writer that fails, or that
// answers 0 having written nothing (this system has no PICT, PICS or QuickTime output), leaves no
// file and an older one as it was: nothing written is an error, with the save alert.
std::int32_t WriteInPlace(K_SceneHost* host, K_File* file, std::int32_t kind,
                          std::int32_t (*write)(K_SceneHost*, K_File*, std::int32_t)) {
    char path[kMaxPathLength] = {};
    if (file->FullPathText(path) != 0) return -1;
    K_File* temporary = kind == 5 ? new K_MovieFile : new K_File;
    const std::int32_t result = WriteBeside(path, temporary, [&](K_File* into) {
        if (kind == 4) into->OpenForPictures();
        std::int32_t answer = write(host, into, kind);
        if (kind == 4) into->CloseForPictures();
        if (answer == 0 && into->Length() <= 0) {
            ShowAlert(SaveErrorText(NameOf(file).c_str()).c_str());
            answer = -1;
        }
        return answer;
    });
    temporary->Destroy();
    return result;
}

// The file opened for the writer (the AVI file through its library; any other through a
// temporary file, with the PICS steps around kind 4), the writer, the file closed.
std::int32_t WriteChosenSnapshotOrMovie(K_SceneHost* host, K_File* file, std::int32_t kind) {
    const SnapshotMovieServices& services = gSnapshotMovieServices;
    if (!services.write || !host) return -1;
    if (kind == 24) {
        if (!services.openAvi || !services.closeAvi) return -1;
        // Written aside too, through the library's own open: a movie that fails leaves no file
        // of its name, and an older one as it was.
        FileWrittenAside aside;
        if (aside.Begin(file) != 0) {
            ShowAlert(SaveErrorText(NameOf(file).c_str()).c_str());
            return -1;
        }
        // A file that did not open has alerted; its writer refuses it without another alert.
        services.openAvi(file);
        const std::int32_t result = services.write(host, file, kind);
        services.closeAvi(file);
        if (aside.End(result == 0) == 0 || result != 0) return result;
        ShowAlert(SaveErrorText(NameOf(file).c_str()).c_str());
        return -1;
    }
    return WriteInPlace(host, file, kind, services.write);
}

}  // namespace

void SetSnapshotMovieServices(const SnapshotMovieServices& services) {
    gSnapshotMovieServices = services;
}

const SnapshotMovieServices& GetSnapshotMovieServices() {
    return gSnapshotMovieServices;
}

std::int32_t WriteSnapshotOrMovie(ExportFrame& frame, K_File* file, std::int32_t kind,
                                  std::int32_t number) {
    ExportFrameMemory& memory = frame.Memory();
    std::string name;
    if (number != 0)
        name = memory.snapshotBase + "-" + std::to_string(number);
    else
        name = frame.WasSaved() ? frame.Title() : "Untitled";
    if (frame.WasSaved() || number != 0) file->SetName(name.c_str());
    file->SetDialogChoice(memory.dialogChoice);
    const std::int32_t chosen = file->Choose();
    if (chosen != kChooseOk) return chosen;

    std::string base = file->NameText();
    const std::int32_t suffix = CutNumberSuffix(&base);
    memory.snapshotBase = base;
    memory.snapshotCounter = suffix + 1;
    memory.dialogChoice = file->GetDialogChoice();

    OpenProgress();
    SetProgressTitle(kProgramTitle);
    SetProgressText1(("Writing: " + NameOf(file)).c_str());
    if (IsSnapshotKind(kind)) {
        SetProgressMaximum(kProgressNoMaximum);
    } else {
        SetProgressMaximum(100);
        SetProgressValue(0);
        SetProgressText2("Frames Remaining:");
    }
    PumpProgress();
    const std::int32_t result = WriteChosenSnapshotOrMovie(frame.Host(), file, kind);
    CloseProgress();
    return result;
}

std::int32_t WriteKmdl(ExportFrame& frame, K_File* file) {
    K_SceneHost* host = frame.Host();
    file->SetName(frame.Title().c_str());
    file->SetDialogChoice(frame.Memory().dialogChoice);
    const std::int32_t chosen = file->Choose();
    if (chosen != kChooseOk) return chosen;
    K_ExportSettings* settings = ExportSection(host);
    const std::string name = NameOf(file);
    const std::uint16_t embed = settings ? settings->embedTextures : 0;
    if (settings) {
        file->SetCompressionKind(settings->compression);
        settings->embedTextures = settings->publishTextures && settings->embedTexturesSwitch;
    }
    // Beside the chosen file, in its place only once whole: a file the user agreed to replace
    // stays as it was when the write fails.
    const std::int32_t result =
        WriteFileInPlace(file, [host](K_File* into) { return host->ReadWrite(into); });
    CloseProgress();
    if (settings) settings->embedTextures = embed;
    if (result != 0 && result != kResultCancelled) ShowAlert(SaveErrorText(name.c_str()).c_str());
    return result;
}

std::int32_t WriteQuakeMap(K_SceneHost* host, K_Stream* stream, std::int32_t* droppedFaces,
                           bool addPlayerStart) {
    return WriteMap(host, stream, ExportSection(host), droppedFaces, addPlayerStart);
}
