/*
 * Keeps the WAD2 files of one import, one entry per file. Open turns the path into a key, opens
 * the file, lets a K_Wad2File read its directory and stores the outcome, good or bad, under that
 * key; later lookups spell their path the same way. ReadTexture runs a K_Wad2Importer on the
 * directory kept in the entry, once OpenHeld has made sure that the file's handle is open.
 * OpenHeld also stamps the entry from a use counter shared by the set, and LetOldestGo chooses the
 * handle to close by that stamp.
 */
#include "textures/wad2_file_set.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/alert.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/path.h"
#include "core/result.h"
#include "textures/texture_item.h"
#include "textures/wad2_texture_file.h"

namespace {

// The newest living set. Each set remembers the one it displaced and puts it back, so sets must be
// destroyed in the reverse of the order they were made.
Wad2FileSet* gCurrentSet = nullptr;

// The path as a file object spells it, so that a texture's file and the set's compare alike.
std::string FilePathKey(const std::string& path) {
    K_Path record;
    // When the path cannot be spelled by a file object, the text as given serves as the key, so
    // the same text still finds the same entry.
    if (record.SetText(path.c_str()) != 0) return path;
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    if (!file) return path;
    file->SetPath(record);
    char text[kMaxPathLength] = {};
    std::string key = file->FullPathText(text) == 0 ? std::string(text) : path;
    file->Destroy();
    return key;
}

// Whether the file is longer than a file object measures (2 GiB and more): far past what one
// read may take, and refused as such rather than read as a file of no bytes.
bool LongerThanAFileMeasures(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
    // A size of exactly 2147483647 bytes still passes. When the size cannot be had the answer is
    // false, and the reading that follows decides about the file.
    return !error && size > static_cast<std::uintmax_t>(INT32_MAX);
}

}  // namespace

// One file the set was asked for. In a stored entry both file and wad are set when opened is kOk,
// and both are null for any other outcome, so callers test opened before they use wad.
struct Wad2FileSet::OpenFile {
    std::string key;
    Opened opened = Opened::kMissing;
    std::string reason;  // the system's text, for kNotOpened
    // Kept with the directory while the file can be used; its handle is open only while held.
    K_File* file = nullptr;
    K_Wad2File* wad = nullptr;  // whose names index the textures the file holds
    std::uint64_t lastUse = 0;
    bool reopenAlerted = false;

    ~OpenFile() { Release(); }

    bool IsHeld() const { return file && file->IsOpen(); }

    // The reader goes first because it reads through the file object. Both pointers are cleared,
    // so the destructor may run this again after Open has.
    void Release() {
        if (wad) wad->Close();
        wad = nullptr;
        if (file) {
            file->Close();
            file->Destroy();
        }
        file = nullptr;
    }
};

Wad2FileSet::Wad2FileSet() : previous_(gCurrentSet) {
    gCurrentSet = this;
}

Wad2FileSet::~Wad2FileSet() {
    files_.clear();
    gCurrentSet = previous_;
}

Wad2FileSet* Wad2FileSet::Current() {
    return gCurrentSet;
}

Wad2FileSet::OpenFile* Wad2FileSet::Find(const std::string& path) const {
    return FindKey(FilePathKey(path));
}

Wad2FileSet::OpenFile* Wad2FileSet::FindKey(const std::string& key) const {
    for (const auto& file : files_)
        if (file->key == key) return file.get();
    return nullptr;
}

std::int32_t Wad2FileSet::HeldCount() const {
    return static_cast<std::int32_t>(std::count_if(
        files_.begin(), files_.end(), [](const auto& file) { return file->IsHeld(); }));
}

bool Wad2FileSet::LetOldestGo(const OpenFile* keep) {
    OpenFile* oldest = nullptr;
    for (const auto& file : files_)
        if (file.get() != keep && file->IsHeld() && (!oldest || file->lastUse < oldest->lastUse))
            oldest = file.get();
    if (!oldest) return false;
    // Only the handle is closed; the file object and the reader with its directory stay, so
    // OpenHeld can open the same entry again.
    oldest->file->Close();
    return true;
}

int Wad2FileSet::OpenHeld(OpenFile* entry) {
    if (!entry->IsHeld()) {
        // With 16 files held, one is closed first, leaving 15, and this one makes 16 again.
        if (HeldCount() >= kMostHeldWad2Files) LetOldestGo(entry);
        // Each retry has closed one held file, so the loop ends at the latest when LetOldestGo
        // finds none left.
        for (;;) {
            // The file is opened through the C runtime, whose error number says why it was not.
            errno = 0;
            if (entry->file->OpenToRead() == 0) break;
            // An open that fails without setting errno counts as a file that is not there.
            const int error = errno != 0 ? errno : ENOENT;
            if ((error == EMFILE || error == ENFILE) && LetOldestGo(entry)) continue;
            return error;
        }
    }
    entry->lastUse = ++uses_;
    return 0;
}

Wad2FileSet::Opened Wad2FileSet::Open(const std::string& path) {
    std::string key = FilePathKey(path);
    if (const OpenFile* known = FindKey(key)) return known->opened;
    auto entry = std::make_unique<OpenFile>();
    entry->key = std::move(key);
    K_Path record;
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    // Nothing is stored here, so asking for the path again makes a new attempt.
    if (!file) return Opened::kNoMemory;
    entry->file = file;
    if (record.SetText(path.c_str()) == 0) file->SetPath(record);
    // A link that leads nowhere is opened, which finds no file.
    if (NamesOtherThanAFile(entry->key.c_str()) && !NamesLinkToNothing(entry->key.c_str())) {
        entry->opened = Opened::kNotWad2;
    } else if (const int error = OpenHeld(entry.get()); error != 0) {
        entry->opened = error == ENOENT ? Opened::kMissing : Opened::kNotOpened;
        if (entry->opened == Opened::kNotOpened) entry->reason = SystemErrorText(error);
    } else if (LongerThanAFileMeasures(entry->key)) {
        entry->opened = Opened::kTooLarge;
    } else if (!(entry->wad = NewWad2File())) {
        entry->opened = Opened::kNoMemory;
    } else {
        const char* failure = nullptr;
        if (entry->wad->OpenQuietly(file, &failure) == 0) {
            entry->opened = Opened::kOk;
        } else {
            // The texts are told apart by address, not by their words, so OpenQuietly must hand
            // back these very constants. A failure without a text means that memory ran out.
            entry->opened = failure == kNoWad2TexturesAlert        ? Opened::kNoTextures
                            : failure == kWad2TooLargeAlert        ? Opened::kTooLarge
                            : failure == kWad2DamagedAlert         ? Opened::kDamaged
                            : failure == kWad2TexturesDamagedAlert ? Opened::kTexturesDamaged
                            : failure                              ? Opened::kNotWad2
                                                                   : Opened::kNoMemory;
        }
    }
    // A file that cannot be used is not kept.
    if (entry->opened != Opened::kOk) entry->Release();
    // Copied out first, because the move leaves entry null.
    const Opened opened = entry->opened;
    files_.push_back(std::move(entry));
    return opened;
}

std::string Wad2FileSet::SystemReason(const std::string& path) const {
    const OpenFile* file = Find(path);
    return file ? file->reason : std::string();
}

bool Wad2FileSet::HasRead(const std::string& path) const {
    const OpenFile* file = Find(path);
    return file && file->opened == Opened::kOk;
}

bool Wad2FileSet::Holds(const std::string& path, const char* name) const {
    const OpenFile* file = Find(path);
    // Answered from the directory in memory, so it works while the file's handle is closed.
    return file && file->opened == Opened::kOk && file->wad->PlaceOf(name) >= 0;
}

std::int32_t Wad2FileSet::ReadTexture(const std::string& path, const char* name,
                                      K_Offscreen** picture) {
    *picture = nullptr;
    OpenFile* file = Find(path);
    // A path that was never given to Open fails here without an alert; this method adds no files
    // to the set.
    if (!file || file->opened != Opened::kOk) return kResultFailed;
    if (const int error = OpenHeld(file); error != 0) {
        // Said once for the file, not for each of its textures.
        if (!file->reopenAlerted) {
            const std::string text = std::string("The WAD2 file \"") + FileNamePart(path.c_str()) +
                                     "\" could not be opened again: " + SystemErrorText(error) +
                                     ".";
            ShowAlert(text.c_str());
        }
        file->reopenAlerted = true;
        return kResultFailed;
    }
    // The importer needs no stream of its own, since ImportFrom takes the reader that is already
    // open. After a failure it holds no image, so the caller receives null.
    K_Wad2Importer importer;
    importer.SetLargestPicture(kLargestTexturePixels);
    if (importer.SetTextureName(name) != 0) return kResultFailed;
    const std::int32_t result = importer.ImportFrom(file->wad, 8);
    *picture = importer.TakeImage();
    return result;
}

const char* Wad2OpenedText(Wad2FileSet::Opened opened) {
    switch (opened) {
        case Wad2FileSet::Opened::kNotWad2:
            return kNotWad2FileAlert;
        case Wad2FileSet::Opened::kNoTextures:
            return kNoWad2TexturesAlert;
        case Wad2FileSet::Opened::kTooLarge:
            return kWad2TooLargeAlert;
        case Wad2FileSet::Opened::kDamaged:
            return kWad2DamagedAlert;
        case Wad2FileSet::Opened::kTexturesDamaged:
            return kWad2TexturesDamagedAlert;
        default:
            return nullptr;
    }
}
