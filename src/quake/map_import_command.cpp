// The Quake .MAP import command: the file read into the document, the textures loaded from the
// map's WAD2 file, and the report.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/document.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/path.h"
#include "core/progress.h"
#include "model/model_object.h"
#include "quake/import_report.h"
#include "quake/map_import.h"
#include "quake/writer/quake_entity.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"

namespace {

constexpr std::uint32_t kWadType = 0x57414400;  // 'WAD\0'

// A WAD2 file of kind 5 named by `path` (unnamed when it is empty); null without memory.
K_File* NewWadFile(const std::string& path, const char* prompt) {
    auto* file = new (std::nothrow) K_File;
    if (!file) return nullptr;
    if (file->Init(kFileOpenOnce, kWadType, kWadType, "", prompt) != 0) {
        file->Destroy();
        return nullptr;
    }
    K_Path record;
    if (!path.empty() && record.SetText(path.c_str()) == 0) file->SetPath(record);
    return file;
}

// Asks for the WAD2 file: the named one when it exists, else the open dialog with `prompt`.
// The chosen full path, or "" after a cancel.
std::string ChooseWadFile(const std::string& path, const char* prompt) {
    K_File* file = NewWadFile(path, prompt);
    if (!file) return "";
    std::string chosen;
    {
        std::int32_t choice = path.empty() ? kChooseMissing : file->Choose();
        if (choice != kChooseOk) {
            file->SetKind(kFileOpen, prompt);
            choice = file->Choose();
        }
        char full[kMaxPathLength] = {};
        if (choice == kChooseOk && file->FullPathText(full) == 0) chosen = full;
    }
    file->Destroy();
    return chosen;
}

}  // namespace

void ResolveImportedTextures(K_Document* document, K_TextureList* list, const char* mapFolder) {
    QuakeEntityRecord world{};
    char prompt[kQuakeTextSize + 16] = "Find torvex.wad:";
    if (FindQuakeRecord(document->World()->GetAttachments(), &world) && world.name[0])
        std::snprintf(prompt, sizeof prompt, "Find %s:", world.name);
    const std::string path = ChooseWadFile(ImportedWadPath(document->World(), mapFolder), prompt);
    K_File* wad = path.empty() ? nullptr : NewWadFile(path, "");
    const bool ownProgress = wad && OpenProgress() == 0;
    if (wad) {
        const std::size_t slash = path.find_last_of("\\/");
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        char text[kMaxPathLength + 64];
        std::snprintf(text, sizeof text, "Adding WAD2 textures from \"%s\"...", name.c_str());
        SetProgressTitle("Torvex Mazewright");
        SetProgressText1(text);
        SetProgressMaximum(list ? list->Count() : 0);
        SetProgressValue(0);
        PumpProgress();
        for (std::int32_t i = 0; list && i < list->Count(); ++i) {
            TextureRecord* record = list->RecordAt(i);
            // A texture the file lacks keeps its name, without an image, for the brushes that
            // use it.
            if (record->AttachFile(wad) == 0 && record->ReacquireImages() == 0) ++record->holdCount;
            SetProgressValue(i + 1);
            if (StepProgress(0) != 0) break;
        }
        wad->Destroy();
    }
    if (gTextureManager) gTextureManager->EndDocument(nullptr);
    if (ownProgress) CloseProgress();
}

std::int32_t QuakeMapImportCommand(K_Document* document, K_File* file) {
    char path[kMaxPathLength] = {};
    char name[kMaxPathLength] = {};
    file->NameWithExtension(name);
    std::string text;
    if (file->FullPathText(path) != 0 || !ReadWholeFile(path, &text)) {
        char alert[kMaxPathLength + 64];
        std::snprintf(alert, sizeof alert, "Error in loading file \"%s.\"", name);
        ShowAlert(alert);
        return -1;
    }
    K_TextureList* list = document->TextureList(0);
    if (gTextureManager) gTextureManager->BeginDocument(nullptr, list);

    const bool ownProgress = OpenProgress() == 0;
    char line[kMaxPathLength + 16];
    std::snprintf(line, sizeof line, "Reading: %s", name);
    SetProgressTitle("Torvex Mazewright");
    SetProgressText1(line);
    SetProgressMaximum(static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX)));
    SetProgressValue(0);
    PumpProgress();
    QuakeMapReader reader(document);
    const std::int32_t result = reader.Read(text.data(), text.size());
    if (ownProgress) CloseProgress();

    ResolveImportedTextures(document, list, file->Folder());
    document->ReceiveCommand(nullptr, 1, kNoticeDocumentRead, 0);
    ShowImportResults("Quake Map Status", reader.Report());
    return result;
}
