// Adding textures to a scene's list from files: per file by type, WAD2 textures picked in the
// "Select textures" dialog, and the question when a name is taken.
#include "textures/texture_import.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/alert.h"
#include "core/array.h"
#include "core/file.h"
#include "core/file_reference.h"
#include "core/four_char_code.h"
#include "core/progress.h"
#include "core/result.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "textures/wad2_texture_file.h"

namespace {

constexpr char kProgressTitle[] = "Torvex Mazewright";
constexpr std::int32_t kProgressMaximum = 101;
constexpr char kLoadFailed[] = "Couldn't load all the textures.  Memory may be low.";
constexpr char kNameTaken[] =
    "Texture \"%s\" already exists in this model. Use the old or new "
    "texture?";
constexpr std::uint32_t kWad2Type = FourCC("WAD\0");
constexpr std::uint32_t kAnyCode = FourCC("????");

enum class ImportWay { kPicture, kWad2, kTable };

struct ImportKind {
    std::uint32_t type;
    const char* progressText;
    ImportWay way;
    std::int32_t stepValue;  // -1: no step; otherwise the value before one step
};

// QuickTime is not present, so movies are not among the types.
constexpr ImportKind kImportKinds[] = {
    {FourCC("PIC\0"), "Adding PICT file \"%s\"...", ImportWay::kPicture, -1},
    {FourCC("BMP\0"), "Adding BMP file \"%s\"...", ImportWay::kPicture, 50},
    {FourCC("JPG\0"), "Adding JPEG file \"%s\"...", ImportWay::kPicture, 0},
    {kWad2Type, "Adding WAD2 textures from \"%s\"...", ImportWay::kWad2, 0},
    {FourCC("PNG\0"), "Adding PNG file \"%s\"...", ImportWay::kPicture, 0},
    {FourCC("QRV\0"), "Adding Mazewright model \"%s\"...", ImportWay::kTable, -1},
    {FourCC("SWY\0"), "Adding Mazewright model \"%s\"...", ImportWay::kTable, -1},
    {FourCC("SYB\0"), "Adding Mazewright model \"%s\"...", ImportWay::kTable, -1},
    {FourCC("SXP\0"), "Adding Mazewright model \"%s\"...", ImportWay::kTable, -1},
    {FourCC("SLB\0"), "Adding Mazewright library \"%s\"...", ImportWay::kTable, -1},
    {FourCC("TLB\0"), "Adding textures in texture library \"%s\"...", ImportWay::kTable, -1},
};

const ImportKind* ImportKindOf(std::uint32_t type) {
    for (const ImportKind& kind : kImportKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

void ClearImportChoice() {
    gTextureImportChoice.multiFile = 0;
    gTextureImportChoice.useAllNew = gTextureImportChoice.useAllOld = 0;
    gTextureImportChoice.renameAllNew = 0;
}

enum ConflictAnswer : std::int32_t {
    kUseNew = 1,
    kUseOld = 2,
    kRenameNew = 3,
    kUseAllNew = 4,
    kUseAllOld = 5,
    kRenameAllNew = 6,
};

// What to do with a name the list has: the "All" answers given earlier in this import, else the
// user's answer (an "All" answer is remembered and turned into its single form).
std::int32_t ConflictChoice(const char* name) {
    if (gTextureImportChoice.useAllNew) return kUseNew;
    if (gTextureImportChoice.renameAllNew) return kRenameNew;
    char message[256];
    std::snprintf(message, sizeof message, kNameTaken, name);
    std::int32_t answer = 0;
    if (gTextureImportChoice.multiFile) {
        static const char* const kLabels[6] = {"Use New",     "Use Old",     "Rename New",
                                               "Use All New", "Use All Old", "Rename All New"};
        answer = ShowSixChoiceAlert(message, kLabels, 3);
    } else {
        answer = ShowThreeChoiceAlert(message, "Use New", "Use Old", "Rename New", 3);
    }
    switch (answer) {
        case kUseAllNew:
            gTextureImportChoice.useAllNew = 1;
            return kUseNew;
        case kUseAllOld:
            gTextureImportChoice.useAllOld = 1;
            return kUseOld;
        case kRenameAllNew:
            gTextureImportChoice.renameAllNew = 1;
            return kRenameNew;
        case kUseNew:
        case kRenameNew:
            return answer;
        default:
            return kUseOld;  // anything else changes nothing
    }
}

// The scene that owns the list shows the texture in its Textures bar.
void ListInScene(K_TextureList* list, TextureRecord* record) {
    if (list->Owner() && gTextureTransferEndedHook)
        gTextureTransferEndedHook(list->Owner(), record);
}

// A new record of the list for the file under `name` (unique within the list when asked).
std::int32_t AddNewRecord(K_TextureList* list, const char* name, const K_Path& path, bool unique,
                          TextureRecord** added) {
    auto* record = new (std::nothrow) TextureRecord;
    if (!record) return kResultFailed;
    if (record->Init(list) != 0) {
        record->Dispose();
        return kResultFailed;
    }
    record->SetName(name);  // a WAD2 file is searched for this name
    const std::int32_t result = record->AttachFileByReference(path);
    if (result != 0) {
        record->Dispose();
        return result;
    }
    if (unique) record->MakeUniqueName();
    record->holdCount = 1;
    ListInScene(list, record);
    if (added) *added = record;
    return 0;
}

// The existing record takes the new file; its users redraw with it.
std::int32_t UseNewFile(TextureRecord* existing, const K_Path& path, TextureRecord** added) {
    std::int32_t result = existing->ReplaceFileByReference(path);
    if (result == 0 && existing->IsHeld()) result = existing->LoadImage();
    if (result != 0) return result;
    existing->RefreshUsers();
    if (added) *added = existing;
    return 0;
}

// The textures of a document or library file's texture tables, merged by name with the list's.
std::int32_t AddTextureTables(K_TextureList* list, const K_Path& path) {
    if (!gTextureManager) return kResultFailed;
    K_File* file = NewFile(kFileOpenOnce, kAnyCode, kAnyCode, "", "");
    if (!file) return kResultNoMemory;
    file->SetPath(path);
    std::int32_t result = file->Choose();
    if (result == 0) result = file->OpenToRead();
    if (result == 0) {
        gTextureManager->BeginDocument(file, list);
        result = gTextureManager->TransferChunk(file);
        gTextureManager->EndDocument(file);
        file->Close();
    }
    file->Destroy();
    return result;
}

// The sorted names of the WAD2 file's textures; 0 and the list, or the failure (alerted).
std::int32_t ListWadFile(const K_Path& path, std::uint32_t type, K_Wad2NameList** names) {
    *names = nullptr;
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    if (!file) return kResultNoMemory;
    file->SetPath(path);
    std::int32_t result = file->Choose();
    if (result == 0) result = file->OpenToRead();
    if (result == 0 && type == kWad2Type) {
        result = ListWad2Textures(file, names);
        if (result == 0) (*names)->Sort();
    }
    file->Close();
    file->Destroy();
    return result;
}

SelectTexturesHandler gSelectTexturesHandler = nullptr;

}  // namespace

void InstallSelectTexturesHandler(SelectTexturesHandler handler) {
    gSelectTexturesHandler = handler;
}

SelectTexturesHandler InstalledSelectTexturesHandler() {
    return gSelectTexturesHandler;
}

std::int32_t AddTexturesCommand(K_Array* paths) {
    K_Path path;
    if (DefaultTextureFilePath(&path) != 0) return kResultFailed;
    // The file as the open dialog answers a selection of one, with long names.
    return SplitChosenFiles(path.text, path.Length(), 1, paths);
}

std::int32_t SplitChosenFiles(const char* text, std::int32_t length, std::int32_t longNames,
                              K_Array* paths) {
    std::vector<std::string> parts;
    std::string part;
    for (std::int32_t i = 0; i <= length; ++i) {
        const char c = i < length ? text[i] : '\0';
        const bool ends = c == '\0' || (!longNames && c == ' ');
        if (!ends) {
            part.push_back(c);
            continue;
        }
        if (!part.empty()) parts.push_back(part);
        // A zero byte ends the old form; with long names an empty name (a second zero) does.
        if (c == '\0' && (!longNames || part.empty())) break;
        part.clear();
    }
    if (parts.empty()) return 0;
    std::string folder;
    if (parts.size() > 1) {
        folder = parts.front();
        parts.erase(parts.begin());
        if (!IsPathSeparator(folder.back())) folder.push_back(SeparatorFor(folder.c_str()));
    }
    for (const std::string& name : parts) {
        K_Path path;
        if (path.SetText((folder + name).c_str()) != 0) return kResultFailed;
        if (paths->Append(&path) < 0) return kResultNoMemory;
    }
    return 0;
}

// ---- K_TextureList
// -------------------------------------------------------------------------------

std::int32_t K_TextureList::AddTextureFiles(const K_Array& paths) {
    std::int32_t result = 0;
    for (std::int32_t i = 0; result == 0 && i < paths.Count(); ++i)
        result = AddTextureFile(*static_cast<const K_Path*>(paths.ElementAt(i)));
    if (result != 0) ShowAlert(kLoadFailed);
    return result;
}

std::int32_t K_TextureList::AddTextureFile(const K_Path& path) {
    ++gTextureImportChoice.importDepth;
    // An import inside another one's window names its file there and steps it, but leaves its
    // title, bar and life to its owner.
    const bool ownWindow = OpenProgressWithStop() == 0;
    const auto setValue = [ownWindow](std::int32_t value) {
        if (ownWindow) SetProgressValue(value);
    };
    if (ownWindow) {
        SetProgressTitle(kProgressTitle);
        SetProgressMaximum(kProgressMaximum);
    }
    setValue(0);
    ClearImportChoice();

    std::uint32_t type = 0;
    path.ExtensionCode(&type);
    char name[kMaxPathLength];
    path.GetFileName(name);
    std::int32_t result = 0;
    if (const ImportKind* kind = ImportKindOf(type)) {
        char text[kMaxPathLength + 64];
        std::snprintf(text, sizeof text, kind->progressText, name);
        SetProgressText1(text);
        PumpProgress();
        if (kind->stepValue > 0) setValue(kind->stepValue);
        if (kind->stepValue >= 0) StepProgress(0);
        switch (kind->way) {
            case ImportWay::kPicture:
                result = AddTexture(name, path, nullptr);
                break;
            case ImportWay::kWad2:
                result = AddWadTextures(name, path, kWad2Type, nullptr);
                break;
            case ImportWay::kTable:
                result = AddTextureTables(this, path);
                break;
        }
    }

    setValue(kProgressMaximum);
    StepProgress(0);
    if (ownWindow) CloseProgress();
    ClearImportChoice();
    --gTextureImportChoice.importDepth;
    return result;
}

std::int32_t K_TextureList::AddWadTextures(const char*, const K_Path& path, std::uint32_t type,
                                           TextureRecord** added) {
    if (added) *added = nullptr;
    K_Wad2NameList* names = nullptr;
    std::int32_t result = ListWadFile(path, type, &names);
    if (result != 0 || !names) return result;
    K_Array* picked = RunSelectTexturesDialog(*names);
    for (std::int32_t i = 0; picked && result == 0 && i < picked->Count(); ++i) {
        const auto* entry = static_cast<const Wad2NameEntry*>(picked->ElementAt(i));
        char textureName[sizeof entry->name + 1] = {};
        std::memcpy(textureName, entry->name, sizeof entry->name);
        K_Path copy;
        copy.CopyFrom(path);
        result = AddTexture(textureName, copy, added);
    }
    if (picked) picked->Destroy();
    names->Destroy();
    return result;
}

std::int32_t K_TextureList::AddTexture(const char* name, const K_Path& path,
                                       TextureRecord** added) {
    if (added) *added = nullptr;
    char shortened[kTextureNameSize];
    CopyText(shortened, sizeof shortened, name ? name : "");  // the name a record keeps
    TextureRecord* existing = FindByName(shortened);
    if (!existing) return AddNewRecord(this, shortened, path, false, added);
    if (gTextureImportChoice.useAllOld) {
        if (added) *added = existing;
        return 0;
    }
    switch (ConflictChoice(shortened)) {
        case kUseNew:
            return UseNewFile(existing, path, added);
        case kRenameNew:
            return AddNewRecord(this, shortened, path, true, added);
        default:
            if (added) *added = existing;
            return 0;
    }
}
