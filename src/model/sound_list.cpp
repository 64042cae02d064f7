/*
 * Keeps a growing array of name and path pairs and plays a sound by its name. A document's pair
 * passes the path check in Register and then goes to Add, which keeps both names and paths unique.
 * Play looks the path up, checks that the file opens and hands it to the sound output. Entries own
 * copies of their texts and are released with the list.
 */
#include "model/sound_list.h"

#include <cstring>

#include "core/device_name.h"
#include "core/memory.h"
#include "model/sound_output.h"

K_SoundList* gSoundList = nullptr;

namespace {

constexpr std::size_t kMaxPathLength = 259;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Plain ASCII, so the drive letter check does not depend on the locale.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A zero-filled copy with two zero bytes behind the text; null without memory.
char* CopyText(const char* text) {
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(AllocateZeroed(length + 2));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

bool IsEmpty(const char* text) {
    return !text || text[0] == 0;
}

}  // namespace

std::int32_t IsLocalAbsolutePath(const char* path) {
    if (!path) return 0;
    // The scan stops at 260 characters, enough to tell that a path is too long without reading it
    // to its end.
    const std::size_t length = strnlen(path, kMaxPathLength + 1);
    // The shortest accepted form has four characters, such as C:\a.
    if (length < 4 || length > kMaxPathLength) return 0;
    const char drive = Upper(path[0]);
    if (drive < 'A' || drive > 'Z' || path[1] != ':' || !IsSeparator(path[2])) return 0;
    return PathNamesReservedDevice(path + 3) ? 0 : 1;
}

// ---- K_SoundEntry ----------------------------------------------------------------------------

void K_SoundEntry::Init(const char* name, const char* path) {
    // Meant for a fresh entry: earlier pointers are overwritten, not freed.
    name_ = path_ = nullptr;
    if (IsEmpty(name) || IsEmpty(path)) return;
    name_ = CopyText(name);
    path_ = CopyText(path);
    // One failed copy drops the other too, so an entry is never half filled.
    if (!name_ || !path_) {
        FreeBlock(name_);
        FreeBlock(path_);
        name_ = path_ = nullptr;
    }
}

void K_SoundEntry::Destroy() {
    FreeBlock(name_);
    FreeBlock(path_);
    delete this;
}

std::int32_t K_SoundEntry::GetName(const char** name) const {
    *name = IsValid() ? name_ : nullptr;
    return IsValid();
}

std::int32_t K_SoundEntry::GetPath(const char** path) const {
    *path = IsValid() ? path_ : nullptr;
    return IsValid();
}

// ---- K_SoundList -----------------------------------------------------------------------------

void K_SoundList::Init() {
    count_ = 0;
    entries_ = nullptr;
}

void K_SoundList::Destroy() {
    for (std::int32_t i = 0; i < count_; ++i) {
        if (entries_[i]) entries_[i]->Destroy();
    }
    FreeBlock(entries_);
    delete this;
}

std::int32_t K_SoundList::Register(const char* name, const char* path) {
    if (IsEmpty(name) || IsEmpty(path) || !IsLocalAbsolutePath(path)) return 0;
    return Add(name, path);
}

std::int32_t K_SoundList::Add(const char* name, const char* path) {
    if (IsEmpty(name) || IsEmpty(path)) return 0;
    for (std::int32_t i = 0; i < count_; ++i) {
        const char* entryName = nullptr;
        const char* entryPath = nullptr;
        if (!entries_[i] || !entries_[i]->GetName(&entryName)) continue;
        entries_[i]->GetPath(&entryPath);
        const bool sameName = std::strcmp(entryName, name) == 0;
        const bool samePath = std::strcmp(entryPath, path) == 0;
        // The first entry sharing either text decides. With bell and C:\a.wav in the list, the
        // same pair gives 1, while bell with C:\b.wav gives 0.
        if (sameName || samePath) return sameName && samePath;
    }
    auto* entry = new (std::nothrow) K_SoundEntry;
    if (!entry) return 0;
    entry->Init(name, path);
    // The larger array is obtained before the list changes, so a failure leaves the list as it
    // was. An invalid entry takes the same way out as a failed allocation.
    auto** grown = static_cast<K_SoundEntry**>(
        entry->IsValid() ? AllocateZeroed(sizeof(K_SoundEntry*) * (count_ + 1)) : nullptr);
    if (!grown) {
        entry->Destroy();
        return 0;
    }
    if (count_ > 0) std::memcpy(grown, entries_, sizeof(K_SoundEntry*) * count_);
    grown[count_] = entry;
    // Frees the old pointer array alone; the entries live on in the new one.
    FreeBlock(entries_);
    entries_ = grown;
    ++count_;
    return 1;
}

std::int32_t K_SoundList::FileExists(const char* path) const {
    if (IsEmpty(path)) return 0;
    return SoundFileOpens(path) ? 1 : 0;
}

std::int32_t K_SoundList::FindPath(const char* name, const char** path) const {
    *path = nullptr;
    if (!name) return 0;
    for (std::int32_t i = 0; i < count_; ++i) {
        const char* entryName = nullptr;
        if (entries_[i] && entries_[i]->GetName(&entryName) && std::strcmp(entryName, name) == 0)
            return entries_[i]->GetPath(path);
    }
    return 0;
}

std::int32_t K_SoundList::Count(std::int32_t* count) const {
    *count = count_;
    // The array appears with the first successful Add and stays until Destroy.
    return entries_ ? 1 : 0;
}

std::int32_t K_SoundList::GetAt(std::int32_t index, const char** name, const char** path) const {
    *name = *path = nullptr;
    if (!entries_ || index < 0 || index >= count_ || !entries_[index]) return 0;
    if (!entries_[index]->GetName(name)) return 0;
    return entries_[index]->GetPath(path);
}

std::int32_t K_SoundList::Play(const char* name, std::int32_t loop, std::int32_t, std::int32_t,
                               std::int32_t enable) {
    if (IsEmpty(name) || enable == 0) return 0;
    const char* path = nullptr;
    // Both checks come before the stop, as a failure after it would have silenced the current
    // sound for nothing.
    if (!FindPath(name, &path) || !FileExists(path)) return 0;
    StopSoundPlayback();
    return PlaySoundFile(path, loop);
}

std::int32_t K_SoundList::StopAll() {
    StopSoundPlayback();
    return 1;
}
