// TracingTemplate: the record, its file and its 'TRAC' data.
#include "model/tracing_template.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/alert.h"
#include "core/array.h"
#include "core/file.h"
#include "core/file_reference.h"
#include "core/four_char_code.h"
#include "core/path.h"
#include "core/result.h"
#include "core/stream.h"
#include "core/toolbox_records.h"
#include "math/transform.h"
#include "model/model_object.h"

namespace {

constexpr std::uint32_t kTagPosition = FourCC("POSN");
constexpr std::uint32_t kTagFile = FourCC("FILE");
constexpr std::int32_t kDiskFileStreamKind = 2;
// A value text of the reference: its length byte and at most 127 characters.
constexpr std::int32_t kReferenceTextSize = kMaxValueTextLength + 1;

bool IsTemplateType(std::uint32_t type) {
    return type == kTemplateBmpType || type == kTemplateTifType || type == kTemplateDxfType;
}

// The stream as the document's disk file, the base of its references; null for other streams.
K_File* DocumentFileOf(K_Stream* stream) {
    return stream->StreamKind() == kDiskFileStreamKind ? static_cast<K_File*>(stream) : nullptr;
}

std::int32_t ReadCount(K_Stream* stream, std::int32_t* count) {
    std::int16_t value = 0;
    const std::int32_t result = stream->ReadWriteValue(&value, kValueBig16);
    *count = value;
    return result != 0 ? result : (value < 0 ? kResultFailed : 0);
}

// `count` value texts, as the reference lists folder components: deepest first.
std::int32_t ReadComponents(K_Stream* stream, std::int32_t count,
                            std::vector<std::string>* components) {
    for (std::int32_t k = 0; k < count; ++k) {
        std::uint8_t text[kReferenceTextSize] = {};
        const std::int32_t result = stream->ReadWriteText(text, sizeof text);
        if (result != 0) return result;
        components->emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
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

}  // namespace

// ---- the file ----------------------------------------------------------------------------------

std::int32_t ReadTemplateFileReference(K_Stream* stream, const K_File* base, K_Path* path) {
    path->Clear();
    std::uint8_t name[kReferenceTextSize] = {};
    std::int32_t count = 0;
    std::vector<std::string> components;
    std::int32_t result = stream->ReadWriteText(name, sizeof name);
    if (result == 0) result = ReadCount(stream, &count);
    if (result == 0) result = ReadComponents(stream, count, &components);
    std::int32_t levels = 0;
    if (result == 0) result = ReadCount(stream, &levels);
    if (result != 0) return kResultFailed;

    std::string folder;
    // Only a reference written relative to a base goes on after the levels to climb.
    const bool relative = stream->ChunkBytesLeft() > 0;
    K_Path basePath;
    if (relative && base && base->GetPath(&basePath) == 0) {
        std::int32_t below = 0;
        std::vector<std::string> own;
        if (ReadCount(stream, &below) != 0 || ReadComponents(stream, below, &own) != 0)
            return kResultFailed;
        folder.assign(basePath.text, basePath.folderLength);
        if (levels >= ComponentCount(folder)) {
            // Nothing shared, not even the drive: the components below are the whole folder.
            folder = AbsoluteFolder(own);
        } else {
            const char separator = SeparatorFor(folder.c_str());
            if (!ClimbFolder(&folder, levels)) return kResultFailed;
            for (auto k = static_cast<std::int32_t>(own.size()) - 1; k >= 0; --k)
                folder += own[k] + separator;
        }
    } else {
        folder = AbsoluteFolder(components);
    }
    const std::string text = folder + std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    if (text.size() >= static_cast<std::size_t>(kMaxPathLength)) return kResultFailed;
    return path->SetText(text.c_str());
}

namespace {

// A reading file of kind 11 for the path, its type from the extension.
K_File* NewFileForPath(const K_Path& path) {
    std::uint32_t type = 0;
    path.ExtensionCode(&type);
    // The type's letters become the extension; the path's own extension replaces them.
    K_File* file = NewFile(kFileDirect, type, 0, "", "");
    if (file) file->SetPath(path);
    return file;
}

}  // namespace

Fixed TracingTemplateScale(const K_File* file) {
    return file && file->TypeCode() == kTemplateDxfType ? kFixedOne : 72 * kFixedOne;
}

K_File* NewTracingTemplateFile(const char* path) {
    K_Path record;
    if (!path || record.SetText(path) != 0) return nullptr;
    return NewFileForPath(record);
}

// ---- the record --------------------------------------------------------------------------------

void TracingTemplate::Init() {
    object_ = nullptr;
    file_ = nullptr;
    layer_ = nullptr;
    axis_ = {0, 0, kFixedOne};
    scale_ = kFixedOne;
}

void TracingTemplate::Free() {
    if (file_) file_->Destroy();
    file_ = nullptr;
    delete this;
}

void TracingTemplate::SetFile(K_File* file) {
    if (file_ && file_ != file) file_->Destroy();
    file_ = file;
}

std::int32_t TracingTemplate::Transfer(K_Stream* stream) {
    if (stream->IsWriting()) return Write(stream);
    FixedVector3 axis{};
    std::int32_t result = ReadWriteToolboxRecord(stream, &axis, kRecordVector);
    if (result != 0) return result;
    bool placed = false;
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        if (tag == kTagPosition) {
            result = ReadPlacement(stream);
            placed = result == 0;
        } else if (tag == kTagFile) {
            result = ReadFile(stream);
        }
        stream->EndChunk();
    }
    if (result == 0 && (stream->IsDamaged() || !placed || !file_)) result = kResultFailed;
    if (result == 0) axis_ = axis;
    return result;
}

std::int32_t TracingTemplate::Write(K_Stream* stream) {
    // A template without its file could not be read again.
    if (!file_) return kResultFailed;
    FixedVector3 axis = axis_;
    std::int32_t result = ReadWriteToolboxRecord(stream, &axis, kRecordVector);
    if (result == 0) result = stream->BeginChunk(kTagPosition);
    if (result == 0) {
        K_Transform identity;
        identity.Init();
        K_Transform* placement =
            object_ && object_->LocalTransform() ? object_->LocalTransform() : &identity;
        result = placement->ReadWrite(stream);
        stream->EndChunk();
    }
    if (result == 0) result = stream->BeginChunk(kTagFile);
    if (result == 0) {
        result = WriteFileReference(stream, *file_, DocumentFileOf(stream));
        stream->EndChunk();
    }
    return result != 0 ? result : stream->Failure();
}

std::int32_t TracingTemplate::ReadPlacement(K_Stream* stream) {
    K_Transform placement;
    placement.Init();
    const std::int32_t result = placement.ReadWrite(stream);
    if (result != 0) return result;
    if (object_ && object_->LocalTransform()) {
        placement.CopyTo(object_->LocalTransform());
        object_->Rebuild();
    }
    return 0;
}

std::int32_t TracingTemplate::ReadFile(K_Stream* stream) {
    std::int32_t result = kResultFailed;
    K_Path path;
    while (true) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        if (tag == kFileReferenceTag) {
            result = ReadTemplateFileReference(stream, DocumentFileOf(stream), &path);
            stream->EndChunk();
            break;
        }
        stream->EndChunk();
    }
    if (result != 0) return kResultFailed;
    K_File* file = NewFileForPath(path);
    if (!file) return kResultNoMemory;
    SetFile(file);
    if (IsTemplateType(file->TypeCode())) return 0;
    char name[kFileNameLength + kExtensionCapacity + 2] = {};
    file->NameWithExtension(name);
    char text[sizeof name + sizeof kTemplateFileTypeAlert];
    std::snprintf(text, sizeof text, kTemplateFileTypeAlert, name);
    ShowAlert(text);
    return kResultFailed;
}
