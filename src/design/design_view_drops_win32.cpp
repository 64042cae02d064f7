// K_DesignView: another pane's drag over the view (the drop target and its feedback) and the
// drops: a gallery item pasted at the point, a texture from the texture list onto an object.
#include <windows.h>

#include "core/array.h"
#include "core/four_char_code.h"
#include "design/design_view.h"
#include "design/document_observer.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "design/view_pane_mapping.h"
#include "model/document_growth.h"
#include "model/object_node.h"
#include "model/view_record.h"
#include "ui/event_utilities.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kGalleryDragKind = 1;
constexpr std::int32_t kTextureDragKind = 2;

K_ObjectNode* NodeAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_ObjectNode*>(list->PointerAt(i));
}

}  // namespace

// The two roots are containers, so a hit on either counts as empty ground: callers neither
// highlight nor texture them.
bool K_DesignView::IsRoot(const K_ObjectNode* object) const {
    return object == world_ || object == traceRoot_;
}

// Searches the world first and turns to the trace objects only when the world yields nothing or
// just its own root. A null result means no object under the point, or no world or view record to
// search with.
K_ObjectNode* K_DesignView::ObjectAtPane(std::int32_t h, std::int32_t v) {
    if (!world_ || !record_) return nullptr;
    // Found without marking: the drag over the view must leave the selection states alone.
    IntPoint w = ToWorldPixels(h, v);
    K_ObjectNode* found = world_->FindAtPoint(&w, record_, nullptr, 4);
    if ((!found || found == world_) && traceRoot_) {
        // FindAtPoint takes the point by address, so it is worked out anew and does not depend on
        // what the first search left in it.
        w = ToWorldPixels(h, v);
        found = traceRoot_->FindAtPoint(&w, record_, nullptr, 4);
    }
    return found && !IsRoot(found) ? found : nullptr;
}

// An object outside the selection is framed; a selected one has its handles painted, and with
// dropCoversSelection_ set so do all the others in the selection. Null and the roots are accepted
// and draw nothing, which lets DragOver pass its old and new targets unchecked.
void K_DesignView::HighlightDropTarget(K_ObjectNode* object, std::int32_t on) {
    if (!object || !record_ || IsRoot(object)) return;
    K_Array* selection = SelectionList();
    if (selection && selection->FindPointer(object) >= 0) {
        if (dropCoversSelection_) {
            for (std::int32_t i = 0; i < selection->Count(); ++i)
                NodeAt(selection, i)->PaintVertexHandles(record_, on);
        } else {
            object->PaintVertexHandles(record_, on);
        }
    } else {
        object->FrameVertexHandles(record_, on);
    }
}

void K_DesignView::DragOver(std::int32_t h, std::int32_t v, std::int32_t coversSelection) {
    dropCoversSelection_ = coversSelection;
    if (!world_ || !record_) return;
    BeginPaneDrawing();
    K_ObjectNode* found = ObjectAtPane(h, v);
    // Empty ground is recorded as world_, not null. Going from object A to empty ground clears A,
    // and the call for world_ draws nothing.
    K_ObjectNode* target = found ? found : world_;
    // Feedback is redrawn only when the target changes, so moving within one object draws nothing
    // new.
    if (target != dropTarget_) {
        HighlightDropTarget(dropTarget_, 0);
        HighlightDropTarget(target, 1);
        dropTarget_ = target;
    }
    EndPaneDrawing();
}

void K_DesignView::Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t) {
    // The feedback goes first, before the early return below, so that it is also cleared when
    // there is no source.
    if (dropTarget_ && !IsRoot(dropTarget_)) {
        BeginPaneDrawing();
        HighlightDropTarget(dropTarget_, 0);
        EndPaneDrawing();
    }
    dropTarget_ = world_;
    if (!source || !record_) return;
    // A paste places its objects at the zoom centre: the drop point.
    ViewPaneMapping& mapping = Mapping();
    mapping.zoomCentre = ScreenToWorld(h, v, kPanePoint);
    // The tracked pane point is derived from the new centre so that both describe the same place.
    mapping.tracked[kTrackedZoomCentre] =
        WorldToScreen(mapping.zoomCentre.x, mapping.zoomCentre.y, kPanePoint);
    // Any other kind of drag ends here with only the zoom centre moved.
    if (source->DragKind() == kGalleryDragKind) {
        DropGalleryItem(source);
    } else if (source->DragKind() == kTextureDragKind) {
        auto* observer = dynamic_cast<K_DocumentObserver*>(observer_);
        IntPoint at{h, v};
        // The observer is asked before the objects: a texture dropped on it becomes a mouse
        // release there, and no object is textured.
        if (observer && observer->HitTestInView(&at, *record_,
                                                IntPoint{Mapping().scrollH, Mapping().scrollV})) {
            MouseUp(at.h, at.v, 0);
            return;
        }
        DropTexture(h, v);
    }
}

// The item travels by two edit commands: COPY run by the source, or failing that by its window,
// then PAST run by this view. A negative copy result, or -1 when neither can copy, skips the paste
// and becomes the result tested for the alert.
void K_DesignView::DropGalleryItem(K_Pane* source) {
    auto* gallery = dynamic_cast<GalleryDropSource*>(source);
    if (!gallery) gallery = dynamic_cast<GalleryDropSource*>(source->OwnerWindow());
    const std::int32_t copied = gallery ? gallery->DoEditCommand(FourCC("COPY"), 0) : -1;
    const std::int32_t pasted = copied < 0 ? copied : EditOperation(FourCC("PAST"), 0);
    if (pasted < 0) {
        if (FailureSounds(pasted)) PlayAlertBeep(1);
        return;
    }
    if (K_Window* window = OwnerWindow(); window && window->GetHwnd())
        SetFocus(static_cast<HWND>(window->GetHwnd()));
}

void K_DesignView::DropTexture(std::int32_t h, std::int32_t v) {
    K_Array* selection = SelectionList();
    if (!selection) return;
    K_Array* before = NewArray(0, kPointerSize, 4);
    if (!before) return;
    // The selection calls below change the live list, so the old selection is kept in a copy.
    selection->CopyTo(before);
    SelectAll(0);
    K_ObjectNode* clicked = ObjectAtPane(h, v);
    if (clicked) SelectObject(clicked, 1);
    // A drop on one of the selected objects textures the whole selection.
    bool restored = false;
    if (clicked && !(clicked->OwnFlags() & kNodeRigid) && before->FindPointer(clicked) >= 0) {
        SelectObject(nullptr, 1);
        for (std::int32_t i = 0; i < before->Count(); ++i)
            SelectObject(NodeAt(before, i), 0);
        restored = true;
    }
    // The command names no object, so the selection has to be set up before it is sent. With A, B
    // and C selected, a drop on B sends it with all three selected; a drop on D sends it with D
    // alone, and A, B and C are selected again afterwards. A rigid object gets no command.
    if (clicked && !(clicked->OwnFlags() & kNodeRigid) && window_)
        window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelectedTexture, 0);
    if (!restored) {
        SelectObject(nullptr, 1);
        for (std::int32_t i = 0; i < before->Count(); ++i)
            SelectObject(NodeAt(before, i), 0);
    }
    before->Destroy();
}
