/*
 * Gives the stream interface a body on disk: a K_File holds a folder, name and extension as
 * separate texts, joins them into a path when one is needed, and moves bytes through a C runtime
 * FILE handle. The direction is set before Open, which picks the open mode from it. Transfers then
 * go through ReadWriteBytes, which keeps the wanted position, the handle's real position and the
 * length in step. A failed write is remembered until the file is opened or initialised again, so
 * Close can still report it. FileWrittenAside and WriteFileInPlace build on this to write new
 * contents under a temporary name and put them in place only when they are whole.
 */
#include "core/file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/alert.h"
#include "core/array.h"
#include "core/cursor.h"
#include "core/file_reference.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "core/memory.h"
#include "core/result.h"

namespace {

constexpr std::int32_t kFilterGrowthStep = 32;
constexpr std::int32_t kScrambleBlock = 260;  // bytes scrambled at a time through the stack
constexpr std::int32_t kCopyBlock = 1024;
constexpr char kUntitledName[] = "Untitled";

// Init takes its direction from this; SetKind works out its own from the order of the kind values.
bool WritesForKind(std::int32_t kind) {
    return kind == kFileSaveOnce || kind == kFileSave || kind == kFileSaveAs;
}

std::int32_t TextSize(const char* text) {
    return static_cast<std::int32_t>(std::strlen(text));
}

// The folder text without its final separator, as the file system takes it; a root ("/",
// "C:\") keeps its separator.
std::filesystem::path FolderPath(const char* folder) {
    std::int32_t length = TextSize(folder);
    // "C:\maps\" loses its last character. "C:\" keeps it because a colon stands before the
    // separator, and "/" because its length is 1.
    if (length > 1 && IsPathSeparator(folder[length - 1]) && folder[length - 2] != ':') --length;
    return std::filesystem::path(std::string(folder, length));
}

}  // namespace

// Null means the object itself could not be allocated. Init's result is not passed on.
K_File* NewFile(std::int32_t kind, std::uint32_t type, std::uint32_t creator, const char* filter,
                const char* prompt) {
    K_File* file = new (std::nothrow) K_File;
    if (file) file->Init(kind, type, creator, filter, prompt);
    return file;
}

K_File::~K_File() {
    // The result of this close is lost. A writer that must know whether its bytes arrived calls
    // Close first.
    if (handle_) std::fclose(handle_);
    if (filters_) filters_->Destroy();
}

// ---- set-up and naming -----------------------------------------------------------------------

std::int32_t K_File::Init(std::int32_t kind, std::uint32_t type, std::uint32_t creator,
                          const char* filter, const char* prompt) {
    // Init may be called again on a used object, so an open handle is closed here before the other
    // fields are reset.
    if (handle_) std::fclose(handle_);
    handle_ = nullptr;
    open_ = 0;
    readOnly_ = 0;
    SetEmbedTextures(0);
    // The low four bits are the kind itself; the request for a new file travels as a flag in the
    // same argument and is kept apart in newRequested_.
    kind_ = kind & 0x0F;
    newRequested_ = (kind & kFileNewRequestedBit) ? 1 : 0;
    CopyText(prompt_, kFileNameLength, prompt);
    CopyText(name_, kFileNameLength, kUntitledName);
    // The flags are cleared before SetTypeCode, which sets kHasExtension for a code other than 0.
    // ReplaceFilters comes after it because it reads type_.
    flags_ = 0;
    creator_ = creator;
    used_ = 0;
    referenceBase_ = nullptr;
    folder_[0] = '\0';
    SetTypeCode(type);
    const std::int32_t result = ReplaceFilters(filter);
    SetCursorById(kBusyCursorId);
    K_Stream::Init(WritesForKind(kind_) ? kStreamWriting : kStreamReading);
    ResetTransferState();
    return result;
}

std::int32_t K_File::InitForPath(const char* path) {
    // Type 0 leaves the object without an extension until SetPath takes one from the path. If the
    // text is refused, the object stays initialised but unnamed.
    Init(kFileExisting | kFileNewRequestedBit, 0, kMazewrightCreator, "", "");
    K_Path record;
    if (record.SetText(path) != 0) return kResultFailed;
    SetPath(record);
    return 0;
}

void K_File::SetKind(std::int32_t kind, const char* prompt) {
    kind_ = kind;
    CopyText(prompt_, kFileNameLength, prompt);
    // Kinds outside this range, and the three tested next, leave the direction as it was.
    if (kind < kFileSaveOnce || kind > kFileWriteDirect) return;
    if (kind == kFileNoDialog7 || kind == kFileNoDialog8 || kind == kFileDirect) return;
    const bool writes = kind <= kFileWrite || kind == kFileWriteDirect;
    SetDirection(writes ? kStreamWriting : kStreamReading);
}

void K_File::SetExtension(const char* text, std::int32_t length) {
    CopyText(extension_, kExtensionCapacity, text, length);
}

void K_File::SetTypeCode(std::uint32_t code) {
    type_ = code;
    ExtensionTextOf(code, extension_);
    ExtensionTextOf(code, defaultExtension_);
    // Code 0 does not clear the flag, so an extension that was already marked stays marked.
    if (code != 0) flags_ |= kHasExtension;
}

std::int32_t K_File::ReplaceFilters(const char* filter) {
    if (filters_) filters_->Destroy();
    filters_ = nullptr;
    filterLength_ = 0;
    AddFilter(type_, filter);
    // The result says only whether the array exists, since AddFilter returns nothing.
    return filters_ ? 0 : kResultNoMemory;
}

void K_File::SetTypeAndFilter(std::uint32_t code, const char* filter) {
    SetTypeCode(code);
    ReplaceFilters(filter);
}

void K_File::AddFilter(std::uint32_t code, const char* filter) {
    // The first code given to a file without an extension also becomes its type; later codes only
    // come along with their text.
    if (!(flags_ & kHasExtension)) SetTypeCode(code);
    if (!filters_) {
        filters_ = NewArray(0, 1, kFilterGrowthStep);
        if (!filters_) return;
    }
    // The list ends with one zero byte, which the new text overwrites.
    const std::int32_t count = filters_->Count();
    // Adding "abc" and then "de" gives counts of 4 and 6: the second text starts at 3, over the
    // old zero, and the bytes read "abcde" with one zero at the end.
    const std::int32_t start = count > 0 ? count - 1 : 0;
    const std::int32_t length = TextSize(filter);
    if (filters_->SetCount(start + length + 1) != 0) return;
    auto* bytes = static_cast<char*>(filters_->Data());
    std::memcpy(bytes + start, filter, length);
    bytes[start + length] = '\0';
    // Only the first text that is not empty sets this, so in the example it stays 3 after the
    // second call.
    if (filterLength_ == 0) filterLength_ = length;
}

const char* K_File::FilterText() const {
    return filters_ && filters_->Count() > 0 ? static_cast<const char*>(filters_->Data()) : "";
}

void K_File::SetName(const char* text) {
    const std::int32_t length = TextSize(text);
    const std::int32_t start = ExtensionStart(text);
    // ExtensionStart gives the place after the dot: for "maze.map" it is 5, so 4 characters are
    // kept. The extension is dropped here and extension_ is not touched; a caller that wants the
    // new one stores it itself, as Rename does.
    std::int32_t keep = start > 0 && start < length ? start - 1 : length;
    keep = std::min<std::int32_t>(keep, gMaxNameLength);
    CopyText(name_, kFileNameLength, text, keep);
    flags_ |= kNamed;
    used_ = 1;
}

void K_File::GetName(char* destination) const {
    // An unnamed file gives an empty text here, although name_ holds "Untitled". The destination
    // needs room for kFileNameLength bytes.
    CopyText(destination, kFileNameLength, IsNamed() ? name_ : "");
}

void K_File::ComposeName(char* destination, bool withExtension) const {
    const std::int32_t used = CopyText(destination, kFileNameLength, name_);
    // With no room for anything after the dot, the name goes out without dot or extension.
    if (!withExtension || used + 1 >= kFileNameLength) return;
    destination[used] = '.';
    CopyText(destination + used + 1, kFileNameLength - used - 1, extension_);
}

void K_File::NameWithExtension(char* destination) const {
    destination[0] = '\0';
    if (IsNamed()) ComposeName(destination, HasExtension());
}

void K_File::AppendToName(const char* suffix) {
    const std::int32_t length = TextSize(suffix);
    if (!IsNamed() || length < 1 || length > gMaxSuffixLength) return;
    const std::int32_t maximum = std::min<std::int32_t>(gMaxNameLength, kFileNameLength - 1);
    std::int32_t at = TextSize(name_);
    // The suffix is kept whole and the end of the name gives way. If the maximum were 31, a name
    // of 30 characters and a suffix of 4 would give 27: the last 3 characters of the name are
    // overwritten.
    if (at + length > maximum) at = std::max(0, maximum - length);
    CopyText(name_ + at, kFileNameLength - at, suffix);
}

std::int32_t K_File::FullPathText(char* destination) const {
    destination[0] = '\0';
    // The test is on the text, not on the named flag, so a freshly initialised file gives a path
    // ending in "Untitled".
    if (name_[0] == '\0') return kResultFailed;
    K_Path path;
    if (GetPath(&path) != 0) return kResultFailed;
    CopyText(destination, kMaxPathLength, path.text);
    return 0;
}

// Joins the three parts and records where each lies. For "C:\maps\", "maze" and "map" the folder
// length is 8, the name 4, the dot position 12, the extension 4 with its dot, and the file name 8.
// A path that would not fit with its final zero is refused, not cut.
std::int32_t K_File::GetPath(K_Path* path) const {
    // No line below writes a final zero, so the end of the text rests on what Clear leaves behind.
    path->Clear();
    const std::int32_t folder = TextSize(folder_);
    const std::int32_t name = TextSize(name_);
    const std::int32_t extension = HasExtension() ? TextSize(extension_) + 1 : 0;
    if (folder + name + extension > kMaxPathLength - 1) return kResultFailed;
    std::memcpy(path->text, folder_, folder);
    std::memcpy(path->text + folder, name_, name);
    if (extension > 0) {
        path->text[folder + name] = '.';
        std::memcpy(path->text + folder + name + 1, extension_, extension - 1);
    }
    path->folderLength = static_cast<std::int16_t>(folder);
    path->nameLength = static_cast<std::int16_t>(name);
    path->dotPosition = static_cast<std::int16_t>(folder + name);
    path->extensionLength = static_cast<std::int16_t>(extension);
    path->fileNameLength = static_cast<std::int16_t>(name + extension);
    return 0;
}

void K_File::SetPath(const K_Path& path) {
    // The folder goes through a string of its own because path.text runs on into the name with no
    // zero between them.
    SetFolder(std::string(path.text, path.folderLength).c_str());
    // extensionLength counts the dot. A lone dot at the end has length 1 and so gives 0 here; the
    // dot then stays part of the name.
    const std::int32_t extension = path.extensionLength > 1 ? path.extensionLength - 1 : 0;
    // An extension too long for the field stays part of the name, so the path stays the same.
    const bool keepsExtension = extension > 0 && extension < kExtensionCapacity;
    const std::int32_t nameLength =
        keepsExtension ? path.nameLength : path.nameLength + path.extensionLength;
    CopyText(name_, kFileNameLength, path.text + path.folderLength,
             std::min<std::int32_t>(nameLength, gMaxNameLength));
    flags_ |= kNamed;
    used_ = 1;
    if (keepsExtension) {
        SetExtension(path.text + path.dotPosition + 1, extension);
        flags_ |= kHasExtension;
    } else {
        // Without this an extension from an earlier path would be joined to the new name by
        // GetPath.
        extension_[0] = '\0';
        flags_ &= ~kHasExtension;
    }
}

std::int32_t K_File::HasPath(const char* text) const {
    K_Path path;
    if (GetPath(&path) != 0) return 0;
    return PathTextsEqual(path.text, text);
}

void K_File::SetFolder(const char* folder) {
    // One byte less than the field is offered, so that the separator and its zero still fit after
    // the longest folder.
    const std::int32_t length = CopyText(folder_, kMaxPathLength - 1, folder);
    if (length > 1 && !IsPathSeparator(folder_[length - 1])) {
        folder_[length] = SeparatorFor(folder_);
        folder_[length + 1] = '\0';
    }
}

std::int32_t K_File::SetFolderToWindows() {
    char folder[kMaxPathLength] = {};
    if (GetWindowsFolder(folder, kMaxPathLength) <= 0) return kResultFailed;
    SetFolder(folder);
    return 0;
}

std::int32_t K_File::ChooseProgramFile() {
    char module[kMaxPathLength] = {};
    K_Path path;
    if (GetModulePath(module, kMaxPathLength) <= 0 || path.SetText(module) != 0)
        return kResultFailed;
    SetPath(path);
    return Choose();
}

// ---- files on disk ---------------------------------------------------------------------------

std::int32_t K_File::OpenToRead() {
    // A file set to writing is refused because Open would empty it.
    if (direction_ == kStreamWriting) return 1;
    // The flag lasts for this one call. It makes Open skip the attempt at "rb+", so the file is
    // opened with "rb" and marked read-only.
    openToRead_ = true;
    const std::int32_t result = Open();
    openToRead_ = false;
    return result;
}

void K_File::ResetTransferState() {
    length_ = 0;
    // position_ is where the next transfer should happen; filePosition_ is where the handle is
    // known to stand, with -1 for unknown. PrepareTransfer seeks when the two differ, so code that
    // moves the handle or loses track of it must update filePosition_.
    filePosition_ = 0;
    lastTransfer_ = LastTransfer::kNone;
    writeFailed_ = false;
}

std::int32_t K_File::Open() {
    if (open_) {
        // Opening again would leak the handle and, for writing, empty the open file.
        ShowAlert("This file is already open!");
        return 1;
    }
    char path[kMaxPathLength];
    if (FullPathText(path) != 0) return 1;
    // Only a file is opened, or a name nothing holds created: a pipe or a device would keep
    // the open waiting, and a folder or a link that leads nowhere is no file to write.
    if (WhatHoldsName(path) == NameHolder::kOther) return 1;
    readOnly_ = 0;
    if (direction_ == kStreamWriting) {
        // This empties a file that exists. The "+" is needed because InsertBytes and DeleteBytes
        // read back from a file being written.
        handle_ = std::fopen(path, "wb+");
    } else {
        // Reading first asks for write access too; only when that is refused does the plain read
        // mode follow, and readOnly_ records it.
        if (!openToRead_) handle_ = std::fopen(path, "rb+");
        if (!handle_) {
            handle_ = std::fopen(path, "rb");
            if (handle_) readOnly_ = 1;
        }
    }
    if (!handle_) return 1;
    // A negative limit means no limit in WriteBlock.
    faultLimit_ = direction_ == kStreamWriting ? WriteFaultLimitFor(path) : -1;
    ResetTransferState();
    if (std::fseek(handle_, 0, SEEK_END) == 0) {
        const long end = std::ftell(handle_);
        // A size above INT32_MAX, which a 64-bit long can report, or an error from ftell counts as
        // length 0, because positions are 32-bit.
        length_ = end > 0 && end <= INT32_MAX ? static_cast<std::int32_t>(end) : 0;
    }
    filePosition_ = std::fseek(handle_, 0, SEEK_SET) == 0 ? 0 : -1;
    position_ = 0;
    open_ = 1;
    // A new transfer: no chunk is open and no earlier failure counts.
    chunkLength_ = -1;
    chunkDataStart_ = 0;
    if (chunkStack_) chunkStack_->SetCount(0);
    ClearFailure();
    return 0;
}

// The runtime may hold the last bytes until fclose, so a full disk can show up only here; that is
// why its result counts together with earlier failed writes. Closing a file with no handle
// succeeds.
std::int32_t K_File::Close() {
    used_ = 1;
    open_ = 0;
    if (!handle_) return 0;
    const int closed = std::fclose(handle_);
    handle_ = nullptr;
    if (closed != 0) NoteFailure(kStreamFailed);
    return closed != 0 || writeFailed_ ? kResultFailed : 0;
}

// 0 means the file exists, the opposite sense of HasPath.
std::int32_t K_File::Exists() const {
    char path[kMaxPathLength];
    if (!IsNamed() || FullPathText(path) != 0) return kResultFailed;
    return NamesAFile(path) ? 0 : kResultFailed;
}

FileWrittenAside::~FileWrittenAside() {
    // Leaving the scope without End gives the file object its own name back and removes the
    // temporary file.
    if (file_) End(false);
}

// Creates the temporary file and points the file object at it, so that the caller's ordinary Open
// and writes go there. It must be paired with End. The test of file_ comes first, so a second
// Begin fails before it can overwrite own_.
std::int32_t FileWrittenAside::Begin(K_File* file) {
    char target[kMaxPathLength];
    std::string created;
    if (file_ || file->GetPath(&own_) != 0 || file->FullPathText(target) != 0 ||
        CreateTemporaryFor(target, &created) != 0)
        return kResultFailed;
    // The file object must name the temporary file created (a name too long for the volume is
    // cut, and would name another).
    K_Path temporary;
    char named[kMaxPathLength];
    if (temporary.SetText(created.c_str()) == 0) {
        file->SetPath(temporary);
        // SetPath cuts a name at gMaxNameLength, so the path is built again and compared before it
        // is relied on.
        if (file->FullPathText(named) == 0 && created == named) {
            file_ = file;
            temporary_ = created;
            return 0;
        }
    }
    file->SetPath(own_);
    // The temporary file is already on the disk at this point, so failing must remove it.
    std::remove(created.c_str());
    return kResultFailed;
}

// Ends what Begin started, with the file already closed. Passing false drops the new contents and
// returns 0, since dropping them was the request; passing true returns the outcome of the
// replacement. Without a Begin it fails.
std::int32_t FileWrittenAside::End(bool whole) {
    if (!file_) return kResultFailed;
    // The name goes back first, because the target's path is read from the file object.
    file_->SetPath(own_);
    char target[kMaxPathLength];
    std::int32_t result = whole ? 0 : kResultFailed;
    if (whole &&
        (file_->FullPathText(target) != 0 || ReplaceFileWith(target, temporary_.c_str()) != 0))
        result = kResultFailed;
    if (result != 0) std::remove(temporary_.c_str());
    file_ = nullptr;
    temporary_.clear();
    return whole ? result : 0;
}

// The target keeps its old contents until End replaces it, after both the write and the close have
// succeeded. The first failure decides the result: if `write` returns 5 and the close fails too,
// the caller gets 5. A failed Open also reaches End, which removes the temporary file.
std::int32_t WriteFileInPlace(K_File* file, const std::function<std::int32_t(K_File*)>& write) {
    FileWrittenAside aside;
    if (aside.Begin(file) != 0) return kResultFailed;
    std::int32_t result = kResultFailed;
    if (file->Open() == 0) {
        result = write(file);
        if (file->Close() != 0 && result == 0) result = kResultFailed;
    }
    if (aside.End(result == 0) != 0 && result == 0) result = kResultFailed;
    return result;
}

std::int32_t K_File::Delete() {
    char path[kMaxPathLength];
    if (FullPathText(path) != 0) return kResultFailed;
    return std::remove(path) == 0 ? 0 : kResultFailed;
}

std::int32_t K_File::Rename(const char* newName) {
    const std::int32_t length = TextSize(newName);
    // Separators and colons are refused, so a rename cannot move the file out of its folder.
    if (length == 0 || std::strpbrk(newName, "\\/:") != nullptr) return kResultFailed;
    char from[kMaxPathLength];
    char to[kMaxPathLength];
    if (FullPathText(from) != 0) return kResultFailed;
    const std::int32_t folder = CopyText(to, kMaxPathLength, folder_);
    if (folder + length > kMaxPathLength - 1) return kResultFailed;
    CopyText(to + folder, kMaxPathLength - folder, newName);
    // A file renamed in the place of another (the preferences' new file) is whole on the disk
    // before it has the name.
    if (FlushFileToDisk(from) != 0 || std::rename(from, to) != 0) return kResultFailed;
    // The object takes the new name only after the disk has it, so a failed rename leaves both in
    // agreement.
    SetName(newName);
    // SetName left the extension out, so it is taken from the same text here. With none in the new
    // name the flag must go, or GetPath would add the old extension again.
    const std::int32_t start = ExtensionStart(newName);
    if (start > 0 && start < length) {
        SetExtension(newName + start, length - start);
        flags_ |= kHasExtension;
    } else {
        extension_[0] = '\0';
        flags_ &= ~kHasExtension;
    }
    return 0;
}

std::int32_t K_File::CopyContentsFrom(K_File* source) {
    SetDirection(kStreamWriting);
    const bool openedThis = Open() == 0;
    std::int32_t result = openedThis ? WriteContentsOf(source) : kResultFailed;
    // The close comes before the flush below so that the bytes held by the runtime have been
    // handed to the file.
    if (openedThis && Close() != 0) result = kResultFailed;
    // A copy is a backup: it must outlast a power cut while its original is written over.
    char path[kMaxPathLength];
    if (result == 0 && (FullPathText(path) != 0 || FlushFileToDisk(path) != 0))
        result = kResultFailed;
    // Only a file this copy opened (and so emptied) is deleted.
    if (result != 0 && openedThis) Delete();
    return result;
}

// Copies through ReadWriteBytes on both sides, so each file's own scrambling setting applies. The
// source must be closed beforehand: Open refuses one that is already open. It is closed again here
// whether or not the copy succeeds.
std::int32_t K_File::WriteContentsOf(K_File* source) {
    const std::int32_t sourceDirection = source->IsWriting();
    source->SetDirection(kStreamReading);
    const bool openedSource = source->Open() == 0;
    std::int32_t result = openedSource ? 0 : kResultFailed;
    std::int32_t remaining = 0;
    if (result == 0 && source->GetLength(&remaining) != 0) result = kResultFailed;
    auto* buffer = static_cast<std::uint8_t*>(AllocateZeroed(kCopyBlock));
    if (!buffer) result = kResultFailed;
    while (result == 0 && remaining > 0) {
        // A source of 2500 bytes is copied as 1024, 1024 and 452.
        const std::int32_t take = std::min(remaining, kCopyBlock);
        if (source->ReadWriteBytes(buffer, take) != 0 || ReadWriteBytes(buffer, take) != 0) {
            result = kResultFailed;
        }
        remaining -= take;
    }
    if (openedSource) source->Close();
    FreeBlock(buffer);
    source->SetDirection(sourceDirection);
    return result;
}

std::int32_t K_File::CreateFolder() {
    if (folder_[0] == '\0') return 0;
    const std::filesystem::path folder = FolderPath(folder_);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The answer comes from looking at the folder, not from the error of creating it, so a folder
    // that was already there counts as success.
    return std::filesystem::is_directory(folder, error) ? 0 : kResultFailed;
}

std::int32_t K_File::FolderExists() {
    // The check changes the object: a name is taken as the last folder. "C:\maps\" with the name
    // "old" becomes the folder "C:\maps\old\" with an empty name. The empty name keeps a second
    // call from adding it again.
    if (IsNamed() && name_[0] != '\0') {
        const std::int32_t folder = TextSize(folder_);
        const std::int32_t name = TextSize(name_);
        if (folder + name + 1 > kMaxPathLength - 1) return kResultFailed;
        // The separator is chosen while folder_ still ends in its zero, which the copy below
        // overwrites.
        const char separator = SeparatorFor(folder_);
        std::memcpy(folder_ + folder, name_, name);
        folder_[folder + name] = separator;
        folder_[folder + name + 1] = '\0';
        name_[0] = '\0';
    }
    if (folder_[0] == '\0') return 0;
    std::error_code error;
    return std::filesystem::is_directory(FolderPath(folder_), error) ? 0 : kResultFailed;
}

// ---- raw transfers ---------------------------------------------------------------------------

bool K_File::PrepareTransfer(LastTransfer transfer) {
    // Brings the handle to position_ before a read or write. Transfers of the same kind that
    // follow on from each other need no seek. After a failed seek the place is unknown, so the
    // next transfer seeks again.
    if (!handle_) return false;
    // The runtime needs a seek between reading and writing, and wherever the position moved.
    const bool switching = lastTransfer_ != LastTransfer::kNone && lastTransfer_ != transfer;
    if (switching || filePosition_ != position_) {
        if (position_ < 0 || std::fseek(handle_, position_, SEEK_SET) != 0) {
            filePosition_ = -1;
            return false;
        }
        filePosition_ = position_;
    }
    lastTransfer_ = transfer;
    return true;
}

std::int32_t K_File::WriteBytes(const std::uint8_t* bytes, std::int32_t n) {
    // After one failed write the later ones are refused, so the file cannot go on with a hole
    // where the lost bytes belonged.
    if (writeFailed_) return kStreamShortWrite;
    std::int32_t written = 0;
    if (PrepareTransfer(LastTransfer::kWrite)) {
        if (!scramble_) {
            written = std::max(0, WriteBlock(bytes, 1, n));
        } else {
            std::uint8_t block[kScrambleBlock];
            while (written < n) {
                // 600 bytes go out as 260, 260 and 80. Each block is scrambled for its own place
                // in the file, at 0, 260 and 520 past position_, and in a local copy, so the
                // caller's bytes stay as they were.
                const std::int32_t take = std::min(kScrambleBlock, n - written);
                ScrambleBytes(block, bytes + written, take, position_ + written);
                const std::int32_t count = std::max(0, WriteBlock(block, 1, take));
                written += count;
                if (count < take) break;
            }
        }
    }
    // A short write counts as none: position_ stays at the start of the transfer even though some
    // bytes may have reached the file.
    if (written < n) {
        writeFailed_ = true;
        filePosition_ = -1;
        NoteFailure(kStreamShortWrite);
        return kStreamShortWrite;
    }
    position_ += n;
    filePosition_ = position_;
    length_ = std::max(length_, position_);
    return kStreamOk;
}

std::int32_t K_File::ReadBytes(std::uint8_t* bytes, std::int32_t n) {
    std::int32_t count = 0;
    const std::int32_t result = BoundRead(n, &count);
    // BoundRead may fail and still allow part of the read. If it allows 6 bytes of 10, those 6 are
    // read, the position moves by 6 and its failure is returned at the end.
    if (result != kStreamOk && count == 0) return result;
    if (count > 0) {
        const std::int32_t got =
            PrepareTransfer(LastTransfer::kRead) ? ReadBlock(bytes, 1, count) : 0;
        if (got < count) {
            // The file ended early or could not be read: nothing counts as transferred.
            filePosition_ = -1;
            NoteFailure(kStreamShortRead);
            return kStreamShortRead;
        }
        // This needs the position where the read began, so it comes before position_ moves on.
        if (scramble_) UnscrambleBytes(bytes, bytes, count, position_);
    }
    position_ += count;
    filePosition_ = position_;
    return result;
}

// Transfers a reference to the file, not its contents, which go through ReadWriteBytes.
std::int32_t K_File::ReadWrite(K_Stream* stream) {
    if (stream->IsWriting()) return WriteFileReference(stream, *this, referenceBase_);
    const std::int32_t result = PointAtReferencedFile(stream, referenceBase_, this, nullptr);
    kind_ = kFileDirect;  // from now on only its existence is checked
    if (type_ == 0) type_ = ExtensionCodeOf(extension_);
    // Only a negative result is a failure; a positive one from PointAtReferencedFile is reported
    // as success.
    return result < 0 ? kResultFailed : 0;
}

std::int32_t K_File::ReadWriteBytes(void* buffer, std::int32_t n) {
    if (!handle_ || n < 0 || position_ < 0) return kStreamFailed;
    if (direction_ == kStreamWriting) return WriteBytes(static_cast<std::uint8_t*>(buffer), n);
    // A direction that is neither reading nor writing moves nothing and succeeds.
    if (direction_ != kStreamReading) return kStreamOk;
    return ReadBytes(static_cast<std::uint8_t*>(buffer), n);
}

std::int32_t K_File::SetPosition(std::int32_t position) {
    // The position is stored even when the call fails. A negative one is then refused by
    // ReadWriteBytes.
    position_ = position;
    if (!handle_ || position < 0) return kResultFailed;
    // lastTransfer_ is kept here because no seek took place, so PrepareTransfer still sees a
    // change between reading and writing.
    if (position == filePosition_) return 0;
    if (std::fseek(handle_, position, SEEK_SET) != 0) {
        // Seeking flushes what waits in the buffer, so this is where a full disk may show.
        filePosition_ = -1;
        if (direction_ == kStreamWriting) writeFailed_ = true;
        NoteFailure(kStreamFailed);
        return kResultFailed;
    }
    filePosition_ = position;
    // A seek has just been made, so either kind of transfer may follow without another.
    lastTransfer_ = LastTransfer::kNone;
    return 0;
}

std::int32_t K_File::SetDirection(std::int32_t direction) {
    // An open handle keeps the mode it was opened with, so the direction for "wb+" must be set
    // before Open.
    direction_ = direction;
    return 0;
}

std::int32_t K_File::GetLength(std::int32_t* length) {
    *length = handle_ ? length_ : 0;
    return handle_ ? 0 : kResultFailed;
}

std::int32_t K_File::SetLength(std::int32_t length) {
    if (!handle_ || length < 0 || writeFailed_) return kStreamFailed;
    if (length == length_) return 0;
    // Bytes still held by the runtime are written out first; left waiting, they could reach the
    // file after its length was set.
    if (std::fflush(handle_) != 0 || SetOpenFileLength(handle_, length) != 0) {
        filePosition_ = -1;
        NoteFailure(kStreamFailed);
        return kStreamFailed;
    }
    length_ = length;
    // The runtime's idea of its position may lie past the new end: seek before the next transfer.
    filePosition_ = -1;
    lastTransfer_ = LastTransfer::kNone;
    return 0;
}

// Moves the handle without updating position_ or filePosition_; the caller keeps those.
std::int32_t K_File::ReadBlock(void* buffer, std::int32_t size, std::int32_t count) {
    if (!handle_ || size <= 0 || count <= 0) return 0;
    return static_cast<std::int32_t>(std::fread(buffer, size, count, handle_));
}

std::int32_t K_File::WriteBlock(const void* buffer, std::int32_t size, std::int32_t count) {
    if (!handle_ || size <= 0 || count <= 0) return 0;
    // The tests' full disk (core/file_replace.h): nothing past the allowed length.
    if (faultLimit_ >= 0) {
        const long end = std::ftell(handle_);
        // The whole block must fit: with a limit of 1000 and the handle at 900, a block of 200
        // writes nothing, not 100.
        if (end < 0 || end + static_cast<long>(size) * count > faultLimit_) return 0;
    }
    return static_cast<std::int32_t>(std::fwrite(buffer, size, count, handle_));
}

// Moves count bytes from `from` to `to`: raw, unscrambled and outside the chunk bounds, as the
// memory stream moves its storage.  The position is left where the write ended.
bool K_File::MoveBytes(std::uint8_t* buffer, std::int32_t from, std::int32_t count,
                       std::int32_t to) {
    position_ = from;
    if (!PrepareTransfer(LastTransfer::kRead) || ReadBlock(buffer, 1, count) != count) {
        filePosition_ = -1;
        return false;
    }
    // ReadBlock does not record this. WriteBytes then sees the change from reading to writing and
    // seeks to `to`.
    filePosition_ = from + count;
    const std::int32_t scramble = scramble_;
    // The bytes just read are still in their stored form, and WriteBytes would scramble them a
    // second time.
    scramble_ = 0;
    position_ = to;
    const bool written = WriteBytes(buffer, count) == kStreamOk;
    scramble_ = scramble;
    return written;
}

// Moves everything from the offset on up by n bytes. The gap is not cleared; the caller is left to
// fill it.
std::int32_t K_File::InsertBytes(std::int32_t offset, std::int32_t n) {
    if (n == 0) return 0;
    if (!handle_ || n < 0 || offset < 0 || offset > length_) return kStreamFailed;
    const std::int32_t length = length_;
    // The file grows through the moves' writes, so a full disk shows in them.
    if (offset == length) return 0;
    auto* buffer = static_cast<std::uint8_t*>(AllocateZeroed(n));
    if (!buffer) return kArrayNoMemory;
    const std::int32_t position = position_;
    // From the end towards the offset, n bytes at a time, then the piece left at the offset.
    bool moved = true;
    // Working from the end means a block is moved before its place is overwritten. With length 10,
    // offset 2 and n 3, the bytes at 7 to 9 go to 10, those at 4 to 6 go to 7, and k stops at 1.
    std::int32_t k = length - n;
    for (; k > offset && moved; k -= n)
        moved = MoveBytes(buffer, k, n, k + n);
    // In the example 1 + 3 - 2 = 2 bytes are left, moved from 2 to 5. Since k is now at most the
    // offset, this piece fits the buffer of n bytes.
    if (moved) moved = MoveBytes(buffer, offset, k + n - offset, offset + n);
    FreeBlock(buffer);
    // Only the wanted position is put back; filePosition_ still tells where the handle is, so the
    // next transfer seeks.
    position_ = position;
    return moved ? 0 : kStreamFailed;
}

std::int32_t K_File::DeleteBytes(std::int32_t offset, std::int32_t n) {
    if (n == 0) return 0;
    // The sum is taken in 64 bits so that a large offset and n cannot overflow; past this test it
    // is known to fit in 32.
    if (!handle_ || n < 0 || offset < 0 || static_cast<std::int64_t>(offset) + n > length_) {
        return kStreamFailed;
    }
    const std::int32_t length = length_;
    // Bytes at the very end need no moving, only a shorter file.
    if (offset + n == length) return SetLength(length - n);
    auto* buffer = static_cast<std::uint8_t*>(AllocateZeroed(n));
    if (!buffer) return kArrayNoMemory;
    const std::int32_t position = position_;
    bool moved = true;
    // Works from the front, since the bytes move down. With length 10, offset 2 and n 3, the bytes
    // at 5 to 7 go to 2 and the last two, at 8 and 9, go to 5; the length then becomes 7.
    for (std::int32_t k = offset + n; k < length && moved; k += n) {
        moved = MoveBytes(buffer, k, std::min(n, length - k), k - n);
    }
    FreeBlock(buffer);
    position_ = position;
    // The file is shortened only after every move has succeeded. After a failed move it is not
    // cut, but its contents may be partly moved.
    return moved ? SetLength(length - n) : kStreamFailed;
}
