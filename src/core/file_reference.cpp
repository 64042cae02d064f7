// The file reference: how a document refers to an outside file (above all the WAD file of its
// textures) in an 'FPTH' chunk.
//
// 'FPTH' data: the file name as a value text (name "." extension); a 16-bit count N and the N
// folder components as value texts, deepest first and the drive letter last; then a 16-bit 0,
// or, relative to the reference base, the levels U to climb from the base's folder, the count D
// of this file's components below the shared part and those D components, deepest first.
//
// Reading does not follow what was recorded: the reference always points at the default
// texture file beside the program, and the chunk is left for the caller's EndChunk to skip.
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

constexpr std::uint32_t kFileReferenceTag = FourCC("FPTH");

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

std::int32_t K_File::ReadWrite(K_Stream* stream) {
    if (!stream->IsWriting()) {
        // Every reference points at the default texture file beside the program.
        char folder[kMaxPathLength];
        char text[kMaxPathLength * 2];
        ProgramFolderPath(folder);
        const char separator = SeparatorFor(folder);
        std::snprintf(text, sizeof(text), "%s%s%c%s", folder, kDefaultTextureFolder, separator,
                      kDefaultTextureFileName);
        K_Path path;
        std::int32_t result = 0;
        if (path.SetText(text) != 0) path.SetText(kDefaultTextureFileName);
        SetPath(path);
        if (Exists() != 0) {
            path.SetText(kDefaultTextureFileName);
            SetPath(path);
            result = kResultFailed;
        }
        kind_ = kFileDirect;  // from now on only its existence is checked
        if (type_ == 0) type_ = ExtensionCodeOf(extension_);
        return result;
    }

    K_Path path;
    if (GetPath(&path) != 0) return kResultFailed;
    ComponentList components = FolderComponents(path);
    if (!components) return kArrayNoMemory;

    // The name always carries its dot, even without an extension.
    std::uint8_t name[kFileNameLength + kExtensionCapacity + 2] = {};
    const std::int32_t length = std::snprintf(reinterpret_cast<char*>(name + 1), sizeof(name) - 1,
                                              "%s.%s", name_, HasExtension() ? extension_ : "");
    name[0] = static_cast<std::uint8_t>(std::min(length, kMaxValueTextLength));

    std::int32_t result = stream->BeginChunk(kFileReferenceTag);
    if (result != 0) return result;
    Keep(&result, stream->ReadWriteText(name, sizeof(name)));
    const std::int32_t count = components->Count();
    Keep(&result, WriteCount(stream, count));
    for (std::int32_t k = 0; k < count; ++k) {
        Keep(&result, stream->ReadWriteText(Component(components, k), kMaxPathLength));
    }
    if (!referenceBase_) {
        Keep(&result, WriteCount(stream, 0));
    } else {
        K_Path basePath;
        ComponentList base;
        if (referenceBase_->GetPath(&basePath) == 0) base = FolderComponents(basePath);
        if (base) {
            // Drop the components both folders share, from the drive end.
            std::int32_t own = count;
            std::int32_t theirs = base->Count();
            while (own > 0 && theirs > 0 &&
                   SameComponent(Component(components, own - 1), Component(base, theirs - 1))) {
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
