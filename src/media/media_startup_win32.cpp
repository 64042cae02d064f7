// Compiled into MZW.exe alone: the export command, on a floor below, gets the AVI file of its
// movie kind 24 and the option dialogs of the snapshot and movie kinds before the program starts.
#include <new>

#include "media/avi_file.h"
#include "media/option_dialog.h"
#include "quake/export_command.h"

namespace {

K_File* NewAviFile(std::int32_t fileKind, std::uint32_t type, std::uint32_t creator,
                   const char* filter, const char* prompt) {
    auto* file = new (std::nothrow) K_AviFile;
    if (file) file->Init(fileKind, type, creator, filter, prompt);
    return file;
}

std::int32_t OpenAvi(K_File* file) {
    auto* avi = dynamic_cast<K_AviFile*>(file);
    return avi ? avi->OpenAvi() : -1;
}

std::int32_t CloseAvi(K_File* file) {
    auto* avi = dynamic_cast<K_AviFile*>(file);
    return avi ? avi->CloseAvi() : -1;
}

bool InstallMovieFiles() {
    SnapshotMovieServices services = GetSnapshotMovieServices();
    services.newAviFile = NewAviFile;
    services.openAvi = OpenAvi;
    services.closeAvi = CloseAvi;
    services.makeOptionSet = RunOptionSet;
    SetSnapshotMovieServices(services);
    return true;
}

const bool gMovieFilesInstalled = InstallMovieFiles();

}  // namespace
