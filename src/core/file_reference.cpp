// The file reference: writing the 'FPTH' chunk and where a reference read points
// (core/file_reference.h).
#include "core/file_reference.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/array.h"
#include "core/file.h"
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

}  // namespace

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
