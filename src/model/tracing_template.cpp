// TracingTemplate: the record, its file and its 'TRAC' data.
#include "model/tracing_template.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/alert.h"
#include "core/file.h"
#include "core/file_reference.h"
#include "core/four_char_code.h"
#include "core/path.h"
#include "core/report_list.h"
#include "core/result.h"
#include "core/stream.h"
#include "core/toolbox_records.h"
#include "math/transform.h"
#include "model/model_object.h"

namespace {

constexpr std::uint32_t kTagPosition = FourCC("POSN");
constexpr std::uint32_t kTagFile = FourCC("FILE");
constexpr std::int32_t kDiskFileStreamKind = 2;

bool IsTemplateType(std::uint32_t type) {
    return type == kTemplateBmpType || type == kTemplateTifType || type == kTemplateDxfType;
}

// The stream as the document's disk file, the base of its references; null for other streams.
K_File* DocumentFileOf(K_Stream* stream) {
    return stream->StreamKind() == kDiskFileStreamKind ? static_cast<K_File*>(stream) : nullptr;
}

// A reading file of kind 11 for the path, its type from the extension.
K_File* NewFileForPath(const K_Path& path) {
    std::uint32_t type = 0;
    path.ExtensionCode(&type);
    // The type's letters become the extension; the path's own extension replaces them.
    K_File* file = NewFile(kFileDirect, type, 0, "", "");
    if (file) file->SetPath(path);
    return file;
}

// The refused files noted while refusals are gathered: each name once, in the order met.
struct GatheredRefusals {
    // Counts the TracingTemplateRefusals alive at the moment; 0 means that a refusal is alerted at
    // once.
    std::int32_t depth = 0;
    std::vector<std::string> names;
    // Answers whether a name was noted before, while `names` keeps the order of meeting that a set
    // would lose.
    std::set<std::string> seen;
};
GatheredRefusals gRefusals;

void ShowRefusal(const std::string& quotedNames, bool several) {
    const char* format = several ? kTemplateFileTypesAlert : kTemplateFileTypeAlert;
    // The format's %s gives way to the names, so its own two characters are spare and the text
    // with its closing zero always fits.
    std::vector<char> text(quotedNames.size() + std::strlen(format) + 1);
    std::snprintf(text.data(), text.size(), format, quotedNames.c_str());
    ShowAlert(text.data());
}

// Alerts the refusal of the file at once, or notes it while refusals are gathered.
void RefuseFile(const char* name) {
    if (gRefusals.depth == 0) {
        ShowRefusal(name, false);
        return;
    }
    // The insertion reports true only for a new name: refusing a.png, b.gif and a.png again leaves
    // a.png, b.gif in `names`.
    if (gRefusals.seen.insert(name).second) gRefusals.names.push_back(name);
}

}  // namespace

TracingTemplateRefusals::TracingTemplateRefusals() {
    ++gRefusals.depth;
}

// With two nested, the inner one takes the depth from 2 to 1 and returns; the outer one reaches 0
// and alerts. The shared lists are emptied before the alert is shown, so they are ready for the
// next gathering. A single name goes through the singular format, which brings its own quotes, and
// no names means no alert.
TracingTemplateRefusals::~TracingTemplateRefusals() {
    if (--gRefusals.depth > 0) return;
    std::vector<std::string> names;
    names.swap(gRefusals.names);
    gRefusals.seen.clear();
    if (names.size() == 1) ShowRefusal(names.front(), false);
    if (names.size() > 1) ShowRefusal(FirstFewAndCount(names), true);
}

// A null file counts as a picture and gets 72.0, since only a file known to be DXF gets 1.0.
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

// The record deletes itself, so it must have come from new and the caller's pointer is dead
// afterwards.
void TracingTemplate::Free() {
    if (file_) file_->Destroy();
    file_ = nullptr;
    delete this;
}

// Setting the file already held keeps it alive; without that test the record would be left
// pointing at a destroyed file. Null drops the file held.
void TracingTemplate::SetFile(K_File* file) {
    if (file_ && file_ != file) file_->Destroy();
    file_ = file;
}

std::int32_t TracingTemplate::Transfer(K_Stream* stream) {
    if (stream->IsWriting()) return Write(stream);
    // The axis is read into a local and stored only once the whole record has been accepted, so a
    // failed read leaves axis_ as it was.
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
        // Closes the chunk whatever came of it, which also steps over chunks with an unknown tag.
        stream->EndChunk();
    }
    if (result == 0 && (stream->IsDamaged() || !placed || !file_)) result = kResultFailed;
    if (result == 0) axis_ = axis;
    return result;
}

std::int32_t TracingTemplate::Write(K_Stream* stream) {
    // A template without its file could not be read again.
    if (!file_) return kResultFailed;
    // ReadWriteToolboxRecord serves both directions and takes a pointer it may write through, so
    // this const-minded path hands it a copy.
    FixedVector3 axis = axis_;
    std::int32_t result = ReadWriteToolboxRecord(stream, &axis, kRecordVector);
    if (result == 0) result = stream->BeginChunk(kTagPosition);
    if (result == 0) {
        // Without an object or a local transform the identity is written, because Transfer refuses
        // data that has no 'POSN'.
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
    // The first failed step decides the result; if none failed, the stream's own failure state
    // does.
    return result != 0 ? result : stream->Failure();
}

// Reads into a temporary first, so a failed read does not touch the object's transform. The object
// is rebuilt only after the new transform is in place. With no object the data is still consumed
// and counts as read.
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
    // Starts as a failure, so a 'FILE' chunk that ends without a file reference is refused.
    std::int32_t result = kResultFailed;
    K_Path path;
    while (true) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        if (tag == kFileReferenceTag) {
            result = ReadFileReference(stream, DocumentFileOf(stream), &path);
            // Closes the inner reference chunk only; Transfer closes the 'FILE' chunk around it.
            stream->EndChunk();
            break;
        }
        stream->EndChunk();
    }
    if (result != 0) return kResultFailed;
    K_File* file = NewFileForPath(path);
    if (!file) return kResultNoMemory;
    // The record takes the file before its type is checked, so a refused file is still owned and
    // goes with the record in Free.
    SetFile(file);
    if (IsTemplateType(file->TypeCode())) return 0;
    char name[kFileNameLength + kExtensionCapacity + 2] = {};
    file->NameWithExtension(name);
    RefuseFile(name);
    return kResultFailed;
}
