// K_DesignView: the internal clipboard.  Its data: the marker 'PRSM', a 'VERS' chunk, one
// 'PRSM', 'PGRP' or 'MESH' chunk per selected object in selection order, then the texture table
// 'TXTB'.  Every transfer is examined: the first failure is the result, a cut removes nothing
// after a failed copy, and a failed read places nothing, frees what it read and leaves the
// selection as it was.  A read that would take the document past what File > Open reads back
// fails as a read out of memory fails.  Paste and Duplicate first ask the layer list whether new
// objects may go into the current layer.
#include <algorithm>

#include "app/document.h"
#include "app/settings.h"
#include "app/subsystems.h"
#include "core/array.h"
#include "core/cursor.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/stream.h"
#include "design/design_view.h"
#include "design/design_view_rules.h"
#include "design/editor_window.h"
#include "draw/draw_state.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/chunk_io.h"
#include "model/document_growth.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "ui/event_utilities.h"

namespace {

// The units of an object that brings none.
constexpr double kInchInMetres = 0.0254;

constexpr std::uint32_t kClipboardMarker = FourCC("PRSM");
constexpr std::uint32_t kTagVersion = FourCC("VERS");
constexpr std::uint32_t kTagTextureTable = FourCC("TXTB");
constexpr std::uint32_t kClipboardVersion = 4;
constexpr std::uint32_t kClipboardVersionFlags = 0x01000000;
constexpr std::int32_t kObjectFamily = 1;

K_ObjectNode* NodeAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_ObjectNode*>(list->PointerAt(i));
}

void DisposeAll(K_Array* objects) {
    for (std::int32_t i = 0; i < objects->Count(); ++i)
        NodeAt(objects, i)->Dispose();
    objects->SetCount(0);
}

std::uint32_t ChunkTagOf(const K_ModelObject* object) {
    if (object->IsGroup()) return kTagGroup;
    if (object->IsMesh()) return kTagMesh;
    return kTagPrism;
}

}  // namespace

std::int32_t K_DesignView::TransferClipboard(K_Stream* stream) {
    if (!stream) return -1;
    // No view draws objects that are half written.
    const DrawingSuspended suspended;
    K_Array* selection = SelectionList();
    TextureTransferScope numbering(stream, document_ ? document_->TextureList(0) : nullptr);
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
        if (i % 64 == 0) SetCursorById(kBusyCursorId);
        K_ObjectNode* object = NodeAt(selection, i);
        // The world's units are lent to the object, so that its values say what they measure.
        const K_Scale* units = world_ ? world_->GetUnits() : nullptr;
        const bool lent = units && !object->OwnUnits();
        if (lent) object->SetUnits(units);
        result = WriteChunk(stream, ChunkTagOf(object), [&] {
            return object->IsGroup() ? object->ReadWriteItem(stream) : object->ReadWrite(stream);
        });
        if (lent) object->ClearUnits();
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
    // No view draws while objects are being read.
    const DrawingSuspended suspended;
    stream->SetDirection(kStreamReading);
    stream->SetPosition(0);
    stream->ClearFailure();
    if (stream->Length() < 4) return 1;
    TextureTransferScope numbering(stream, document_ ? document_->TextureList(0) : nullptr);
    std::uint32_t marker = 0;
    std::int32_t result = stream->ReadWriteValue(&marker, kValueBig32);
    if (result != 0 || marker != kClipboardMarker) return -1;
    // The objects read count against one read of the document together with what the world
    // holds: past it the read stops, as a read out of memory does.
    DocumentGrowth growth(world_);
    const ReadBudgetScope budgetScope(stream, growth.Budget());
    K_ModelHolder* holder = world_->Owner();
    result = ReadEachChunk(stream, [&](std::uint32_t tag) -> std::int32_t {
        if (tag == kTagTextureTable)
            return gTextureManager ? gTextureManager->TransferTextureBlock(stream) : 0;
        if (tag != kTagPrism && tag != kTagGroup && tag != kTagMesh) return 0;
        if (objects->Count() % 64 == 0) SetCursorById(kBusyCursorId);
        K_ModelObject* object = holder->NewModelObject();
        if (!object) return kResultNoObject;
        object->Init(holder);
        objects->AppendPointer(object);
        return tag == kTagGroup ? object->ReadWriteItem(stream) : object->ReadWrite(stream);
    });
    if (result == 0) result = stream->Failure();
    if (!growth.Holds()) {
        DisposeAll(objects);
        return growth.Refuse();
    }
    if (result != 0) {
        DisposeAll(objects);
        return -1;
    }
    // An object without units is in inches; each takes the world's units.
    K_Scale inches;
    inches.Set(kInchInMetres);
    const K_Scale* worldUnits = world_->GetUnits();
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        K_ObjectNode* object = NodeAt(objects, i);
        if (!object->GetUnits()) object->SetUnits(&inches);
        if (worldUnits) object->SetUnits(worldUnits);
    }
    return objects->Count() == 0 ? 1 : 0;
}

FixedVector3 K_DesignView::PasteOffset(const K_Array* objects) {
    if (!record_ || objects->Count() == 0) return {};
    // The smallest depth of the pasted objects comes to the smaller default depth.
    Fixed smallest = 32767 * kFixedOne;
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        FixedVector3 low;
        FixedVector3 high;
        NodeAt(objects, i)->GetBounds(&low, &high);
        smallest =
            std::min({smallest, record_->ProjectPoint(0, low).z, record_->ProjectPoint(0, high).z});
    }
    Fixed depth = 0;
    if (auto* settings = document_ ? document_->SceneSettings() : nullptr) {
        depth = std::min(record_->ProjectPoint(0, settings->Defaults()->depthFrom).z,
                         record_->ProjectPoint(0, settings->Defaults()->depthTo).z);
    }
    // The first object's position goes to the last click (kept visible), in whole ruler steps.
    K_ObjectNode* first = NodeAt(objects, 0);
    const FixedVector3 at = record_->ProjectPoint(
        0, first->WorldTransform() ? first->WorldTransform()->GetPosition() : FixedVector3{});
    const FixedPoint2 target =
        Mapping().ClampToVisible(Mapping().zoomCentre.x, Mapping().zoomCentre.y, 0);
    Fixed stepH = kFixedOne;
    Fixed stepV = kFixedOne;
    if (DesignViewSite* site = Site()) site->RulerSteps(&stepH, &stepV);
    const FixedPoint2 d =
        ViewPaneMapping::SnapToStep(target.x - at.x, target.y - at.y, stepH, stepV);
    return record_->ProjectPoint(1, FixedVector3{d.x, d.y, depth - smallest});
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
    // The objects were read against one read of the document with what the world holds
    // (ReadClipboard): placing them is not measured again.
    step->RunCharged();
    K_Array* selection = SelectionList();
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        if (i % 64 == 0) SetCursorById(kBusyCursorId);
        K_ObjectNode* object = NodeAt(objects, i);
        object->UpdateSurfaces();
        EnsureOutlineInEveryView(object);
        // Placed on a locked or hidden layer (the user agreed), an object is not selected, as
        // a drawn one is not: no later edit may act on what cannot be seen or picked.
        if (LayerRefusesSelection(*object)) continue;
        object->SetSelectionState(kPartObject);
        if (selection) selection->AppendPointer(object);
    }
    Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
    return 0;
}

std::int32_t K_DesignView::Paste(std::int32_t) {
    // Refused by the layer list: nothing happens, and nothing sounds.
    if (!AllowsNewObjects()) return 0;
    K_Array* objects = NewArray(0, kPointerSize, 4);
    if (!objects) return -1;
    const std::int32_t read = ReadClipboard(objects);
    std::int32_t result = read;
    if (read == 0) result = InsertObjects(objects, PasteOffset(objects));
    if (result != 0) DisposeAll(objects);
    objects->Destroy();
    // A failure sounds once, where the command came from (the key or menu, the drop).
    return result;
}

std::int32_t K_DesignView::Duplicate() {
    K_Array* selection = SelectionList();
    // Nothing to duplicate: a failure, so that the command sounds the alert.
    if (!selection || selection->Count() == 0) return -1;
    if (!AllowsNewObjects()) return 0;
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
    K_ObjectNode* first = NodeAt(selection, 0);
    if (result == 0) {
        FixedVector3 offset;
        // The copy repeats the last copy's move from its original while that copy is still
        // the selection's first object; otherwise one minor ruler step right and up.
        if (!duplicates_.RepeatedOffset(first, &offset)) {
            Fixed h = 8 * kFixedOne;
            Fixed v = 8 * kFixedOne;
            if (DesignViewSite* site = Site()) site->RulerSteps(&h, &v);
            offset = PlaneToWorld(h, v);
        }
        result = InsertObjects(objects, offset);
        if (result != 0) DisposeAll(objects);
    }
    if (result == 0) {
        // The copies are the selection now.
        duplicates_.Remember(first, selection->Count() > 0 ? NodeAt(selection, 0) : nullptr);
        if (document_) document_->SetDesignWord(first);
    }
    if (objects) objects->Destroy();
    return result;
}
