// K_DesignView: the internal clipboard.  Its data: the marker 'PRSM', a 'VERS' chunk, one
// 'PRSM', 'PGRP' or 'MESH' chunk per selected object in selection order, then the texture table
// 'TXTB'.  Every transfer is examined: the first failure is the result, a cut removes nothing
// after a failed copy, and a failed read places nothing, frees what it read and leaves the
// selection as it was.
#include "app/document.h"
#include "app/subsystems.h"
#include "core/array.h"
#include "core/stream.h"
#include "design/design_view.h"
#include "design/editor_window.h"
#include "model/chunk_io.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::uint32_t kClipboardMarker = FourCC("PRSM");
constexpr std::uint32_t kTagVersion = FourCC("VERS");
constexpr std::uint32_t kTagTextureTable = FourCC("TXTB");
constexpr std::uint32_t kClipboardVersion = 4;
constexpr std::uint32_t kClipboardVersionFlags = 0x01000000;
constexpr std::int32_t kObjectFamily = 1;
constexpr std::int32_t kNoticeSelectionChanged = 1002;

K_ObjectNode* NodeAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_ObjectNode*>(list->PointerAt(i));
}

void DisposeAll(K_Array* objects) {
    for (std::int32_t i = 0; i < objects->Count(); ++i)
        NodeAt(objects, i)->Dispose();
    objects->SetCount(0);
}

// The texture numbering of one clipboard transfer, over the document's list (or a list of its
// own, freed with it, without a document).
class ClipboardTextures {
public:
    ClipboardTextures(K_Stream* stream, K_Document* document) : stream_(stream) {
        K_TextureList* list = document ? document->TextureList(0) : nullptr;
        if (!list) {
            own_ = new K_TextureList;
            own_->Init();
            list = own_;
        }
        if (gTextureManager) gTextureManager->BeginDocument(stream, list);
    }
    ~ClipboardTextures() {
        if (gTextureManager) gTextureManager->EndDocument(stream_);
        if (own_) {
            own_->DisposeAll();
            own_->Dispose();
        }
    }
    ClipboardTextures(const ClipboardTextures&) = delete;
    ClipboardTextures& operator=(const ClipboardTextures&) = delete;

private:
    K_Stream* stream_;
    K_TextureList* own_ = nullptr;
};

std::uint32_t ChunkTagOf(const K_ModelObject* object) {
    if (object->IsGroup()) return kTagGroup;
    if (object->IsMesh()) return kTagMesh;
    return kTagPrism;
}

}  // namespace

std::int32_t K_DesignView::TransferClipboard(K_Stream* stream) {
    if (!stream) return -1;
    K_Array* selection = SelectionList();
    ClipboardTextures numbering(stream, document_);
    std::uint32_t marker = kClipboardMarker;
    std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    // Nothing selected: the marker alone, which a paste reads as nothing to place.
    if (!selection || selection->Count() == 0) return result != 0 ? result : 1;
    if (result == 0) {
        result = WriteChunk(stream, kTagVersion, [&] {
            std::uint32_t version = kClipboardVersion;
            std::uint32_t flags = kClipboardVersionFlags;
            std::int32_t r = stream->ReadWriteValue(&version, kValueBig32);
            if (r == 0) r = stream->ReadWriteValue(&flags, kValueBig32);
            return r;
        });
    }
    // The first failure of any object is the result.
    const std::int32_t count = selection ? selection->Count() : 0;
    for (std::int32_t i = 0; i < count && result == 0; ++i) {
        K_ObjectNode* object = NodeAt(selection, i);
        result = WriteChunk(stream, ChunkTagOf(object), [&] {
            return object->IsGroup() ? object->ReadWriteItem(stream) : object->ReadWrite(stream);
        });
    }
    if (result == 0 && gTextureManager) result = gTextureManager->TransferChunk(stream);
    if (result == 0) result = stream->Failure();
    return result;
}

std::int32_t K_DesignView::Copy() {
    K_Stream* stream = gClipboardStream;
    if (!stream) return -1;
    stream->SetDirection(kStreamWriting);
    stream->SetLength(0);
    stream->SetPosition(0);
    stream->ClearFailure();
    const std::int32_t result = TransferClipboard(stream);
    if (result == 1) return 1;
    // A failed copy leaves no half clipboard behind.
    if (result != 0) stream->SetLength(0);
    return result != 0 ? -1 : 0;
}

std::int32_t K_DesignView::ReadClipboard(K_Array* objects) {
    K_Stream* stream = gClipboardStream;
    if (!stream || !world_) return -1;
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    stream->ClearFailure();
    if (stream->Length() < 4) return 1;
    ClipboardTextures numbering(stream, document_);
    std::uint32_t marker = 0;
    std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    if (result != 0 || marker != kClipboardMarker) return -1;
    K_ModelHolder* holder = world_->Owner();
    result = ReadEachChunk(stream, [&](std::uint32_t tag) -> std::int32_t {
        if (tag == kTagTextureTable)
            return gTextureManager ? gTextureManager->TransferTextureBlock(stream) : 0;
        if (tag != kTagPrism && tag != kTagGroup && tag != kTagMesh) return 0;
        K_ModelObject* object = holder->NewModelObject();
        if (!object) return -4;
        object->Init(holder);
        objects->AppendPointer(object);
        return tag == kTagGroup ? object->ReadWriteItem(stream) : object->ReadWrite(stream);
    });
    if (result == 0) result = stream->Failure();
    if (result != 0) {
        DisposeAll(objects);
        return -1;
    }
    return objects->Count() == 0 ? 1 : 0;
}

std::int32_t K_DesignView::InsertObjects(K_Array* objects, const FixedVector3& offset) {
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    if (!step) return -1;
    const bool moves = offset.x != 0 || offset.y != 0 || offset.z != 0;
    if (moves) {
        static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActMove))
            ->SetPoints(0, 0, 0, offset.x, offset.y, offset.z);
    }
    auto* insert = static_cast<K_ObjectUndoRecord*>(step->MakeRecord(ActInsert));
    insert->SetContainer(world_);
    insert->SetMode(0);
    SelectObject(nullptr, 1);
    K_Layer* layer = window_ ? window_->CurrentLayer() : nullptr;
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        K_ObjectNode* object = NodeAt(objects, i);
        if (layer) object->SetLayer(layer, 1);
        step->AttachTargetToAll(object, nullptr, kObjectFamily);
    }
    step->Run();
    K_Array* selection = SelectionList();
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        K_ObjectNode* object = NodeAt(objects, i);
        object->UpdateSurfaces();
        if (record_) object->EnsureViewOutline(record_);
        object->SetSelectionState(kPartObject);
        if (selection) selection->AppendPointer(object);
    }
    Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, 6, kNoticeSelectionChanged, 0);
    return 0;
}

std::int32_t K_DesignView::Paste(std::int32_t) {
    K_Array* objects = NewArray(0, kPointerSize, 4);
    if (!objects) return -1;
    const std::int32_t read = ReadClipboard(objects);
    std::int32_t result = read;
    if (read == 0) result = InsertObjects(objects, FixedVector3{});
    if (result != 0) DisposeAll(objects);
    objects->Destroy();
    if (result < 0) PlayAlertBeep(1);
    return result;
}

std::int32_t K_DesignView::Duplicate() {
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0) return 1;
    // The copies go through the clipboard stream's format in a stream of their own, so that
    // the clipboard keeps what the user copied.
    K_Stream* saved = gClipboardStream;
    K_Stream* scratch = NewMemoryStream(kStreamWriting);
    if (!scratch) return -1;
    gClipboardStream = scratch;
    std::int32_t result = Copy();
    K_Array* objects = result == 0 ? NewArray(0, kPointerSize, 4) : nullptr;
    if (result == 0 && !objects) result = -1;
    if (result == 0) result = ReadClipboard(objects);
    gClipboardStream = saved;
    scratch->Destroy();
    if (result == 0) {
        // One minor ruler step right and up.
        Fixed h = 8 * kFixedOne;
        Fixed v = 8 * kFixedOne;
        if (DesignViewSite* site = Site()) site->RulerSteps(&h, &v);
        result = InsertObjects(objects, PlaneToWorld(h, v));
        if (result != 0) DisposeAll(objects);
    }
    if (objects) objects->Destroy();
    return result;
}
