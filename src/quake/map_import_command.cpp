// The Quake .MAP import command: the file read into the document, the textures loaded from the
// map's WAD2 file, and the report.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/document.h"
#include "core/alert.h"
#include "core/file.h"
#include "core/path.h"
#include "core/progress.h"
#include "core/result.h"
#include "model/attachment.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "quake/game_folder.h"
#include "quake/import_report.h"
#include "quake/map_import.h"
#include "quake/quake_dialog_pages.h"
#include "quake/writer/quake_entity.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "textures/wad2_file_set.h"
#include "textures/wad2_texture_file.h"

namespace {

constexpr std::uint32_t kWadType = 0x57414400;  // 'WAD\0'
// What the open dialog offers: the textures are read only from files named so.
constexpr char kWadFilter[] = "Quake Textures (*.wad)|*.wad|";

// A level whose objects would take the document past what File > Open reads back.
constexpr char kPastBoundAlert[] =
    "\"%s\" was not imported: with its objects this document would be more than Mazewright "
    "can open again.";

// A WAD2 file of kind 5 named by `path` (unnamed when it is empty); null without memory.
K_File* NewWadFile(const std::string& path, const char* prompt) {
    auto* file = new (std::nothrow) K_File;
    if (!file) return nullptr;
    if (file->Init(kFileOpenOnce, kWadType, kWadType, kWadFilter, prompt) != 0) {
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

// The WAD2 files to read, in the map's order, each once: those of its list that exist, or the
// one the user chooses when none does.
std::vector<std::string> ChooseWadFiles(const std::vector<std::string>& paths, const char* prompt) {
    std::vector<std::string> found;
    std::set<std::string> tried;
    for (const std::string& path : paths) {
        // A list may name one file many times: each is looked for once.
        if (!tried.insert(path).second) continue;
        K_File* file = NewWadFile(path, prompt);
        if (!file) continue;
        char full[kMaxPathLength] = {};
        if (file->Choose() == kChooseOk && file->FullPathText(full) == 0 &&
            std::find(found.begin(), found.end(), full) == found.end())
            found.push_back(full);
        file->Destroy();
    }
    if (found.empty()) {
        const std::string chosen = ChooseWadFile(paths.empty() ? "" : paths[0], prompt);
        if (!chosen.empty()) found.push_back(chosen);
    }
    return found;
}

// The question for the level's WAD2 file: "Find %s:" with the world's "wad" list, or "Find
// torvex.wad:" without one.
std::string WadPrompt(K_ModelObject* world) {
    QuakeEntityRecord record{};
    char prompt[kQuakeTextSize + 16] = "Find torvex.wad:";
    if (world && FindQuakeRecord(world->GetAttachments(), &record) && record.name[0])
        std::snprintf(prompt, sizeof prompt, "Find %s:", record.name);
    return prompt;
}

// The entries ImportedWadPaths leaves out: none of them is opened.
std::vector<UnreadWadEntry> NeverOpened(const std::vector<std::string>& refused) {
    std::vector<UnreadWadEntry> unread;
    for (const std::string& sentence : refused)
        unread.push_back({sentence, false});
    return unread;
}

// The "wad" entry whose file was looked for and could not be used: the sentence naming it and
// why, and whether the file was opened (and then not read).
UnreadWadEntry UnreadWadEntryOf(const std::string& entry, const Wad2FileSet& set,
                                const std::string& path, Wad2FileSet::Opened opened) {
    using Opened = Wad2FileSet::Opened;
    const bool notOpened = opened == Opened::kMissing || opened == Opened::kNotOpened;
    const std::string why =
        opened == Opened::kMissing           ? "was not opened: no such file was found."
        : opened == Opened::kNotOpened       ? "was not opened: " + set.SystemReason(path) + "."
        : opened == Opened::kNotWad2         ? "was not read: it is not a WAD2 file."
        : opened == Opened::kNoTextures      ? "was not read: it contains no textures."
        : opened == Opened::kTooLarge        ? "was not read: it is larger than one read may take."
        : opened == Opened::kDamaged         ? "was not read: its directory does not fit the file."
        : opened == Opened::kTexturesDamaged ? "was not read: every texture in it is damaged."
                                             : "was not read: there was not enough memory.";
    return {"The \"wad\" entry \"" + entry + "\" " + why, !notOpened};
}

// The WAD2 files of the world's "wad" list, each opened in `set` once, in the list's order.  One
// alert names every entry that gives no textures: those ImportedWadEntries refuses, and those
// whose file is not there or cannot be used.  When no entry names a file that is there, the one
// the user chooses (asked as before, after the refused entries' alert); none after a cancel.
std::vector<std::string> OpenImportedWadFiles(K_ModelObject* world, const char* mapFolder,
                                              Wad2FileSet* set) {
    std::vector<std::string> refused;
    const std::vector<ImportedWadEntry> entries = ImportedWadEntries(world, mapFolder, &refused);
    std::vector<UnreadWadEntry> unread = NeverOpened(refused);
    std::vector<std::string> opened;
    std::set<std::string> tried;
    bool anyThere = false;
    for (const ImportedWadEntry& entry : entries) {
        // A list may name one file many times: each is looked at once.
        if (!tried.insert(entry.path).second) continue;
        const Wad2FileSet::Opened result = set->Open(entry.path);
        anyThere |= result != Wad2FileSet::Opened::kMissing;
        if (result == Wad2FileSet::Opened::kOk)
            opened.push_back(entry.path);
        else
            unread.push_back(UnreadWadEntryOf(entry.entry, *set, entry.path, result));
    }
    // When nothing the list names is there, the question below names the list: its entries are
    // not listed again, and the alert holds only those refused before any was looked for.
    if (!anyThere) unread.resize(refused.size());
    AlertUnreadWadEntries(unread);
    if (anyThere) return opened;
    const std::string chosen =
        ChooseWadFile(entries.empty() ? "" : entries[0].path, WadPrompt(world).c_str());
    if (chosen.empty()) return opened;
    const Wad2FileSet::Opened result = set->Open(chosen);
    if (result == Wad2FileSet::Opened::kOk)
        opened.push_back(chosen);
    else if (result == Wad2FileSet::Opened::kTooLarge)
        ShowAlert((std::string("The WAD2 file \"") + FileNamePart(chosen.c_str()) +
                   "\" is larger than one read may take.")
                      .c_str());
    else if (const char* text = Wad2OpenedText(result))
        ShowAlert(text);
    else if (result == Wad2FileSet::Opened::kNotOpened)
        ShowAlert((std::string("The WAD2 file \"") + FileNamePart(chosen.c_str()) +
                   "\" was not opened: " + set->SystemReason(chosen) + ".")
                      .c_str());
    return opened;
}

// The list's records in the order their images are read: file by file, in the order of `paths`
// (a file the set let go is then opened again at most once), each file's in the list's order;
// `from[i]` is the index in `paths` of the file that holds record i.
std::vector<std::int32_t> RecordsFileByFile(const std::vector<std::size_t>& from) {
    std::vector<std::int32_t> order(from.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::int32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return from[a] < from[b]; });
    return order;
}

// The world as an import found it: its children before the import's (which the import only
// appends after them), and a copy of its attachments (the level's own keys replace them).
struct ImportStart {
    std::int32_t children = 0;
    K_AttachmentList* attachments = nullptr;
};

ImportStart MarkImportStart(K_ModelObject* world) {
    ImportStart start;
    start.children = world->ChildCount();
    const K_AttachmentList* held = world->GetAttachments();
    auto* copy = held ? new (std::nothrow) K_AttachmentList : nullptr;
    if (copy) copy->InitCopy(*held);
    if (copy && !copy->IsValid()) {
        copy->Destroy();
        copy = nullptr;
    }
    start.attachments = copy;
    return start;
}

void DropImportStart(const ImportStart& start) {
    if (start.attachments) start.attachments->Destroy();
}

// Every object the import added leaves the world, last first, and the world takes back its
// attachments.
void TakeBackImport(K_ModelObject* world, const ImportStart& start) {
    for (std::int32_t i = world->ChildCount() - 1; i >= start.children; --i)
        world->ChildAt(i)->Dispose();
    if (start.attachments) world->TakeAttachments(start.attachments);
}

}  // namespace

void AlertUnreadWadEntries(const std::vector<UnreadWadEntry>& unread) {
    std::string text;
    std::size_t moreNotOpened = 0;
    std::size_t moreNotRead = 0;
    for (std::size_t k = 0; k < unread.size(); ++k) {
        if (k < kNamedWadRefusals)
            text += (text.empty() ? "" : "\n") + unread[k].sentence;
        else
            ++(unread[k].opened ? moreNotRead : moreNotOpened);
    }
    const auto more = [&](std::size_t count, const char* what) {
        if (count == 0) return;
        text += "\nAnd " + std::to_string(count) + " more \"wad\" " +
                (count == 1 ? "entry was not " : "entries were not ") + what + ".";
    };
    more(moreNotOpened, "opened");
    more(moreNotRead, "read");
    if (!text.empty()) ShowAlert(text.c_str());
}

void AlertRefusedWadEntries(const std::vector<std::string>& refused) {
    AlertUnreadWadEntries(NeverOpened(refused));
}

std::vector<std::string> FindImportedWadFiles(K_ModelObject* world, const char* mapFolder,
                                              bool warnRefused) {
    std::vector<std::string> refused;
    const std::vector<std::string> paths = ImportedWadPaths(world, mapFolder, &refused);
    if (warnRefused) AlertRefusedWadEntries(refused);
    return ChooseWadFiles(paths, WadPrompt(world).c_str());
}

void ResolveImportedTextures(K_Document* document, K_TextureList* list, const char* mapFolder) {
    // Each file is opened and its directory read once, before any texture, and the textures
    // take their images from it through the set, which holds the last files it opened.
    Wad2FileSet set;
    const std::vector<std::string> paths = OpenImportedWadFiles(document->World(), mapFolder, &set);
    const bool ownProgress = !paths.empty() && OpenProgress() == 0;
    // Every texture the level names is the scene's, with or without its image, as a texture
    // read with a document is.
    for (std::int32_t i = 0; list && i < list->Count(); ++i)
        ++list->RecordAt(i)->holdCount;
    if (!paths.empty()) {
        char text[kMaxPathLength + 64];
        std::snprintf(text, sizeof text, "Adding WAD2 textures from \"%s\"...",
                      FileNamePart(paths[0].c_str()));
        SetProgressTitle("Torvex Mazewright");
        SetProgressText1(text);
        SetProgressMaximum(list ? list->Count() : 0);
        SetProgressValue(0);
        PumpProgress();
        // The file of each texture: the first of the list that holds it; the textures no file
        // holds are reported once for the files read.
        std::vector<std::size_t> from;
        std::vector<std::string> lacking;
        for (std::int32_t i = 0; list && i < list->Count(); ++i) {
            const char* name = list->RecordAt(i)->Name();
            const auto file = std::find_if(paths.begin(), paths.end(), [&](const std::string& p) {
                return set.Holds(p, name);
            });
            from.push_back(static_cast<std::size_t>(file - paths.begin()));
            if (file == paths.end()) lacking.push_back(name);
        }
        std::int32_t done = 0;
        for (const std::int32_t i : RecordsFileByFile(from)) {
            TextureRecord* record = list->RecordAt(i);
            K_Path path;
            // A texture no file holds keeps its name, without an image, for the brushes that
            // use it.
            if (from[i] < paths.size() && path.SetText(paths[from[i]].c_str()) == 0 &&
                record->AttachFileByReference(path) == 0)
                record->ReacquireImages();
            SetProgressValue(++done);
            if (StepProgress(0) != 0) break;
        }
        std::vector<std::string> names;
        for (const std::string& p : paths)
            names.push_back(FileNamePart(p.c_str()));
        if (!lacking.empty()) ShowAlert(MissingWad2TexturesText(names, lacking).c_str());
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
    // The document may grow only as far as File > Open reads it back; a level that would take
    // it further is refused whole, and the world keeps what it held, its own keys included.
    const ImportStart start = MarkImportStart(document->World());
    DocumentGrowth growth(document->World());
    QuakeMapReader reader(document);
    reader.HoldTo(&growth);
    const std::int32_t result = reader.Read(text.data(), text.size());
    if (ownProgress) CloseProgress();
    if (result == kImportPastBound) {
        TakeBackImport(document->World(), start);
        if (gTextureManager) gTextureManager->EndDocument(nullptr);
        document->ReceiveCommand(nullptr, kNoticeEvent, kNoticeDocumentRead, 0);
        char alert[kMaxPathLength + 128];
        std::snprintf(alert, sizeof alert, kPastBoundAlert, name);
        ShowAlert(alert);
        return result;
    }
    DropImportStart(start);
    // As a document that memory cannot hold: said at once; what was read stays, as after a
    // cancel, and the report counts it.
    if (result == kResultNoMemory) {
        char alert[kMaxPathLength + 64];
        std::snprintf(alert, sizeof alert, "There was not enough memory to load \"%s.\"", name);
        ShowAlert(alert);
    }

    ResolveImportedTextures(document, list, file->Folder());
    // The level exports as the last one did: the .MAP holds no switches of the program's.
    GiveWorldRememberedSwitches(document->World(), StoredExportSwitches());
    document->ReceiveCommand(nullptr, kNoticeEvent, kNoticeDocumentRead, 0);
    ShowImportResults("Quake Map Status", reader.Report());
    return result;
}
