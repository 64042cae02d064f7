// The file reference: writing the 'FPTH' chunk and where a reference read points
// (core/file_reference.h).
#include "core/file_reference.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/file.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "core/four_char_code.h"
#include "core/result.h"

namespace {

struct ArrayDeleter {
    void operator()(K_Array* array) const { array->Destroy(); }
};
using ComponentList = std::unique_ptr<K_Array, ArrayDeleter>;

ComponentList FolderComponents(const K_Path& path) {
    char folder[kMaxPathLength];
    path.GetFolder(folder);
    return ComponentList(SplitPathComponents(folder));
}

std::uint8_t* Component(const ComponentList& list, std::int32_t index) {
    return static_cast<std::uint8_t*>(list->ElementAt(index));
}

bool SameComponent(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Keeps the first non-zero transfer result.
void Keep(std::int32_t* result, std::int32_t transfer) {
    if (*result == 0) *result = transfer;
}

std::int32_t WriteCount(K_Stream* stream, std::int32_t count) {
    std::int16_t value = static_cast<std::int16_t>(count);
    return stream->ReadWriteValue(&value, kValueBig16);
}

// ---- reading -----------------------------------------------------------------------------------

// A value text of the reference: its length byte and at most 127 characters.
constexpr std::int32_t kReferenceTextSize = kMaxValueTextLength + 1;

// Keeps the first reason a reference is refused for.
std::int32_t Refuse(ReferenceRefusal* refusal, std::int32_t reason) {
    if (refusal->reason == kReferenceNotRefused) refusal->reason = reason;
    return kResultFailed;
}

std::int32_t ReadCount(K_Stream* stream, std::int32_t* count, ReferenceRefusal* refusal) {
    std::int16_t value = 0;
    const std::int32_t result = stream->ReadWriteValue(&value, kValueBig16);
    *count = value;
    return result != 0 || value < 0 ? Refuse(refusal, kReferenceDamaged) : 0;
}

// One value text of the reference: a name or a folder component as the writer makes them,
// never empty and holding no separator or drive colon, so that what a reference names is
// always a file below a drive or the root, never a network or device path; nor a name that
// Windows keeps for a device, which opens the device in any folder.  -1 otherwise.
std::int32_t ReadComponent(K_Stream* stream, std::string* component, ReferenceRefusal* refusal) {
    std::uint8_t text[kReferenceTextSize] = {};
    if (stream->ReadWriteText(text, sizeof text) != 0) return Refuse(refusal, kReferenceDamaged);
    component->assign(reinterpret_cast<const char*>(text + 1), text[0]);
    if (component->empty()) return Refuse(refusal, kReferenceDamaged);
    if (component->find_first_of("\\/:") != std::string::npos)
        return Refuse(refusal, kReferenceDevicePath);
    if (IsReservedDeviceName(component->c_str())) return Refuse(refusal, kReferenceDeviceName);
    return 0;
}

// `count` value texts, as the reference lists folder components: deepest first.
std::int32_t ReadComponents(K_Stream* stream, std::int32_t count,
                            std::vector<std::string>* components, ReferenceRefusal* refusal) {
    for (std::int32_t k = 0; k < count; ++k) {
        std::string component;
        const std::int32_t result = ReadComponent(stream, &component, refusal);
        if (result != 0) return result;
        components->push_back(component);
    }
    return 0;
}

// The number of components the reference counts in a folder (the drive letter among them).
std::int32_t ComponentCount(const std::string& folder) {
    K_Array* components = SplitPathComponents(folder.c_str());
    const std::int32_t count = components ? components->Count() : 0;
    if (components) components->Destroy();
    return count;
}

// The base's folder with `levels` folders climbed; false when it has fewer.
bool ClimbFolder(std::string* folder, std::int32_t levels) {
    for (std::int32_t k = 0; k < levels; ++k) {
        std::int32_t end = static_cast<std::int32_t>(folder->size());
        if (end > 0 && IsPathSeparator((*folder)[end - 1])) --end;
        const std::int32_t cut = FolderLengthBefore(folder->c_str(), end);
        if (end == 0 || cut == 0) return false;
        folder->resize(cut);
    }
    return true;
}

// A folder from components recorded deepest first.  A one-letter last component is a drive
// letter ("C" gives "C:\"); otherwise the folder starts at the root ("/").
std::string AbsoluteFolder(const std::vector<std::string>& components) {
    if (components.empty()) return std::string();
    const std::string& last = components.back();
    const bool drive = last.size() == 1 && std::isalpha(static_cast<unsigned char>(last[0]));
    const char separator = drive ? '\\' : '/';
    std::string folder = drive ? last + ":\\" : "/" + last + "/";
    for (auto k = static_cast<std::int32_t>(components.size()) - 2; k >= 0; --k)
        folder += components[k] + separator;
    return folder;
}

// The folder reached from the base's folder: `levels` up, then the components below (deepest
// first); the components alone when the base shares nothing with it, not even the drive.
bool RelativeFolder(const K_Path& base, std::int32_t levels, const std::vector<std::string>& below,
                    std::string* folder) {
    folder->assign(base.text, base.folderLength);
    if (levels >= ComponentCount(*folder)) {
        *folder = AbsoluteFolder(below);
        return true;
    }
    const char separator = SeparatorFor(folder->c_str());
    if (!ClimbFolder(folder, levels)) return false;
    for (auto k = static_cast<std::int32_t>(below.size()) - 1; k >= 0; --k)
        *folder += below[k] + separator;
    return true;
}

}  // namespace

const char* ReferenceRefusalText(std::int32_t reason) {
    switch (reason) {
        case kReferenceDeviceName:
            return "Windows keeps that name for a device.";
        case kReferenceDevicePath:
            return "its reference names a network or device path.";
        case kReferenceNotAFile:
            return "it names something other than a file (a folder, a pipe or a device).";
        default:
            return "its reference is damaged.";
    }
}

std::int32_t DefaultTextureFilePath(K_Path* path) {
    char folder[kMaxPathLength];
    char text[kMaxPathLength * 2];
    ProgramFolderPath(folder);
    const char separator = SeparatorFor(folder);
    std::snprintf(text, sizeof(text), "%s%s%c%s", folder, kDefaultTextureFolder, separator,
                  kDefaultTextureFileName);
    return path->SetText(text);
}

std::int32_t PointAtDefaultTextureFile(K_File* file) {
    K_Path path;
    if (DefaultTextureFilePath(&path) != 0) path.SetText(kDefaultTextureFileName);
    file->SetPath(path);
    if (file->Exists() == 0) return kResultOk;
    path.SetText(kDefaultTextureFileName);
    file->SetPath(path);
    return kResultFailed;
}

std::int32_t WriteFileReference(K_Stream* stream, const K_File& file, const K_File* base) {
    K_Path path;
    if (file.GetPath(&path) != 0) return kResultFailed;
    ComponentList components = FolderComponents(path);
    if (!components) return kArrayNoMemory;

    // The name always carries its dot, even without an extension.
    const std::int32_t extension = path.extensionLength > 0 ? path.extensionLength - 1 : 0;
    std::uint8_t name[kFileNameLength + kExtensionCapacity + 2] = {};
    const std::int32_t length = std::snprintf(
        reinterpret_cast<char*>(name + 1), sizeof(name) - 1, "%.*s.%.*s", path.nameLength,
        path.text + path.folderLength, extension, path.text + path.dotPosition + 1);
    name[0] = static_cast<std::uint8_t>(std::min(length, kMaxValueTextLength));

    std::int32_t result = stream->BeginChunk(kFileReferenceTag);
    if (result != 0) return result;
    Keep(&result, stream->ReadWriteText(name, sizeof(name)));
    const std::int32_t count = components->Count();
    Keep(&result, WriteCount(stream, count));
    for (std::int32_t k = 0; k < count; ++k) {
        Keep(&result, stream->ReadWriteText(Component(components, k), kMaxPathLength));
    }
    if (!base) {
        Keep(&result, WriteCount(stream, 0));
    } else {
        K_Path basePath;
        ComponentList baseComponents;
        if (base->GetPath(&basePath) == 0) baseComponents = FolderComponents(basePath);
        if (baseComponents) {
            // Drop the components both folders share, from the drive end.
            std::int32_t own = count;
            std::int32_t theirs = baseComponents->Count();
            while (own > 0 && theirs > 0 &&
                   SameComponent(Component(components, own - 1),
                                 Component(baseComponents, theirs - 1))) {
                --own;
                --theirs;
            }
            Keep(&result, WriteCount(stream, theirs));
            Keep(&result, WriteCount(stream, own));
            for (std::int32_t k = 0; k < own; ++k) {
                Keep(&result, stream->ReadWriteText(Component(components, k), kMaxPathLength));
            }
        }
    }
    stream->EndChunk();
    Keep(&result, stream->Failure());
    return result;
}

std::int32_t ReadFileReference(K_Stream* stream, const K_File* base, K_Path* path,
                               ReferenceRefusal* refusal) {
    path->Clear();
    ReferenceRefusal ignored;
    if (!refusal) refusal = &ignored;
    *refusal = ReferenceRefusal{};
    std::string fileName;
    std::int32_t count = 0;
    std::vector<std::string> components;
    std::int32_t result = ReadComponent(stream, &fileName, refusal);
    std::snprintf(refusal->fileName, sizeof refusal->fileName, "%s", fileName.c_str());
    if (result == 0) result = ReadCount(stream, &count, refusal);
    if (result == 0) result = ReadComponents(stream, count, &components, refusal);
    std::int32_t levels = 0;
    if (result == 0) result = ReadCount(stream, &levels, refusal);
    if (result != 0) return kResultFailed;

    K_Path whole;
    const std::string recorded = AbsoluteFolder(components) + fileName;
    const bool wholeFits = whole.SetText(recorded.c_str()) == 0;
    // Only a reference written relative to a base goes on after the levels to climb.
    K_Path basePath;
    if (stream->ChunkBytesLeft() > 0 && base && base->GetPath(&basePath) == 0) {
        std::int32_t below = 0;
        std::vector<std::string> own;
        std::string folder;
        if (ReadCount(stream, &below, refusal) != 0 ||
            ReadComponents(stream, below, &own, refusal) != 0 ||
            !RelativeFolder(basePath, levels, own, &folder) ||
            path->SetText((folder + fileName).c_str()) != 0) {
            path->Clear();
            return Refuse(refusal, kReferenceDamaged);
        }
        // Moved with its document, the file is beside it as before; else it may have stayed.
        if (!NamesAFile(path->text) && wholeFits && NamesAFile(whole.text)) path->CopyFrom(whole);
        return 0;
    }
    if (!wholeFits) return Refuse(refusal, kReferenceDamaged);
    path->CopyFrom(whole);
    return 0;
}

std::int32_t PointAtReferencedFile(K_Stream* stream, const K_File* base, K_File* file,
                                   K_Path* named, ReferenceRefusal* refusal) {
    K_Path path;
    const bool read = ReadFileReference(stream, base, &path, refusal) == 0;
    if (named) named->CopyFrom(path);
    if (read) {
        file->SetPath(path);
        const NameHolder holder = WhatHoldsName(path.text);
        if (holder == NameHolder::kFile) return kReferenceFound;
        // A folder, a pipe or a device of that name is no texture file, and is never opened.  A
        // link that leads to no file is a file gone.
        if (holder == NameHolder::kOther && refusal && !NamesLinkToNothing(path.text))
            refusal->reason = kReferenceNotAFile;
    }
    return PointAtDefaultTextureFile(file) == 0 ? kReferenceDefault : kResultFailed;
}
