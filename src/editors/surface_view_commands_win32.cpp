// K_SurfaceView: the command handler, the edit operations with the internal clipboard, and the
// single-purpose edits (stacking, sides, colour, texture, opacity, shading, lock and hide,
// unrotate and unscale, number of sides).  Every edit that changes features is one undo step of
// kind 2; UNDO inverts and runs it again and gives the selection back.
#include <windows.h>

#include <new>

#include "app/document.h"
#include "app/subsystems.h"
#include "core/alert.h"
#include "core/array.h"
#include "core/stream.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "editors/surface_clipboard.h"
#include "editors/surface_edit_rules.h"
#include "editors/surface_editor_window.h"
#include "editors/surface_view.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/document_growth.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/model_object.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "textures/texture_list.h"
#include "textures/texture_record.h"
#include "ui/event_utilities.h"

namespace {

// The hit part of a selected feature; 0 takes the mark away. The mark and the selection list are
// separate, so code that drops a feature from the list while the feature lives on must clear the
// mark too.
constexpr std::int32_t kSelected = 8;
// The inch that an object without units of its own measures in.
constexpr double kInchInMetres = 0.0254;

// The cast is unchecked, so the list must hold K_EditableFeature pointers. The target list in Undo
// may also hold null, which stands for the surface.
K_EditableFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_EditableFeature*>(list->PointerAt(i));
}

}  // namespace

// ---- the handler --------------------------------------------------------------------------------

std::int32_t K_SurfaceView::HandleCommand(std::int32_t code, std::int32_t modifiers) {
    // Tested before the drag check, because OpenTumbleEditor ends a drag by itself. The view may
    // be gone afterwards, so only a constant is returned and no member is read.
    if (static_cast<std::uint32_t>(code) == kOpenTumbleCommand) {
        OpenTumbleEditor();
        return 1;
    }
    // During a drag the remaining commands are answered with 0, those of the base class included,
    // so none of them can change the selection or the features being dragged.
    if (DragState() != kDragNone) return 0;
    switch (static_cast<std::uint32_t>(code)) {
        case FourCC("PPOP"):
            MoveInStack(1);
            return 1;
        case FourCC("PFRT"):
            MoveInStack(32000);
            return 1;
        case FourCC("PPUS"):
            MoveInStack(-1);
            return 1;
        case FourCC("PBAK"):
            MoveInStack(-32000);
            return 1;
        case FourCC("VINS"):
        case FourCC("VOUT"):
        case FourCC("BOTH"):
        case FourCC("VOPP"):
            return SideCommand(static_cast<std::uint32_t>(code));
        default:
            return K_EditView::HandleCommand(code, modifiers);
    }
}

// The document is reached as the window's next handler. If that handler is of another class the
// cast gives null and no editor opens, though the drag has already been ended. The zoom, object
// and surface are read as arguments, while the view still exists.
void K_SurfaceView::OpenTumbleEditor() {
    EndDrag();
    K_SurfaceEditorWindow* window = EditorWindow();
    auto* document = window ? dynamic_cast<K_Document*>(window->NextHandler()) : nullptr;
    if (!document || !object_) return;
    // Nothing of the view may be touched after this call.
    document->ShowEditor(object_, DoubleToFixed(Zoom()), surface_, kTumbleEditorKind);
}

void K_SurfaceView::Notify(std::int32_t kind, std::int32_t code) {
    if (window_) window_->ReceiveCommand(nullptr, kind, code, 0);
}

// SideCommandChange turns the code and the present view kind into the next view kind, the edit
// mode and the side whose features must leave the selection. An unsuitable code or a missing
// surface gives 0 before anything is changed.
std::int32_t K_SurfaceView::SideCommand(std::uint32_t code) {
    SideChange change;
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!SideCommandChange(code, ViewKind(), &change) || !surface_) return 0;
    if (K_Array* selection = SelectionList()) {
        // Runs from the end because Delete closes the gap: with three entries, deleting index 1
        // moves the last one down to 1, but that one has been seen and the loop goes on to 0.
        for (std::int32_t i = selection->Count() - 1; i >= 0; --i) {
            K_EditableFeature* feature = FeatureAt(selection, i);
            if (surface_->FeatureListOf(feature) != change.leavingSide) continue;
            feature->SetHitPart(0);
            selection->Delete(i);
        }
    }
    if (ViewKind() != change.viewKind) {
        // One view is the mirror image of the other, so the horizontal coordinate changes sign to
        // keep the point on the same spot of the surface: 30 in the outer view is -30 in the inner
        // one. PlacePasted relies on this.
        placement_.x = -placement_.x;
        if (window)
            window->ChangeViewKind(change.viewKind);
        else
            SetViewKind(change.viewKind);
    }
    // A negative edit mode means that the command leaves the window's mode as it is.
    if (window && change.editMode >= 0) window->SetEditMode(change.editMode);
    if (GetHwnd()) Update(kUpdateFull);
    return 1;
}

// ---- steps over the selection -----------------------------------------------------------------

void K_SurfaceView::AttachSelection(K_UndoStep* step) {
    // The step's records must have been made before this call, as the targets are attached to the
    // records it already has. With no selection it attaches nothing, which SetTexture uses to
    // handle features and surface in one run.
    K_Array* selection = SelectionList();
    for (std::int32_t i = 0; selection && i < selection->Count(); ++i) {
        K_EditableFeature* feature = FeatureAt(selection, i);
        step->AttachSurfaceTargets(surface_, feature);
        feature->SetHitPart(kSelected);
        feature->UpdateSubItems(1);
    }
}

// The checks come before BeginUndoStep, so a call with nothing to move opens no step.
void K_SurfaceView::MoveInStack(std::int32_t step) {
    if (!HasSelection() || !surface_) return;
    K_UndoStep* undo = BeginUndoStep(kUndoKindSurfaces);
    if (!undo) return;
    // The action passed to MakeRecord decides the class of the record, and the cast trusts that
    // pairing. Whoever changes the action here or in the other edits must change the cast with it.
    static_cast<K_FeatureOrderUndoRecord*>(undo->MakeRecord(ActReorder))->SetOffset(step);
    AttachSelection(undo);
    // Up to here the step has only been described. This call carries the change out, and Undo uses
    // the same call after inverting the step.
    RunFeatureStep(undo, surface_);
    if (GetHwnd()) Update(kUpdateFull);
    Notify(6, kCodeObject);
}

void K_SurfaceView::MoveSelectionToSide(std::int32_t side) {
    K_Array* selection = SelectionList();
    if (!HasSelection() || !surface_) return;
    // The caller's side is meant as seen in this view. In the mirrored view kind 7 a request for 0
    // therefore goes to list 2 and the reverse, while 1 stays 1.
    const std::int32_t to = SideForShownView(side, ViewKind());
    K_UndoStep* undo = BeginUndoStep(kUndoKindSurfaces);
    if (!undo) return;
    static_cast<K_FeatureListUndoRecord*>(undo->MakeRecord(ActChangeSide))->SetListIndex(to);
    AttachSelection(undo);
    RunFeatureStep(undo, surface_);
    // Features moved to the side that is not shown leave the selection.
    const std::int32_t hidden = kSideOuter - ShownSideOfView(ViewKind());
    // The subtraction swaps the two single sides: shown side 2 gives hidden 0, and shown 0 gives
    // hidden 2. It cannot give 1, so features on both sides stay selected. The loop must follow
    // RunFeatureStep, since it asks for the lists the features are in after the move.
    for (std::int32_t i = selection->Count() - 1; i >= 0; --i) {
        if (surface_->FeatureListOf(FeatureAt(selection, i)) != hidden) continue;
        FeatureAt(selection, i)->SetHitPart(0);
        selection->Delete(i);
    }
    if (GetHwnd()) Update(kUpdateFull);
    Notify(6, kCodeObject);
}

void K_SurfaceView::SetColour(const RgbColor& colour) {
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!surface_ || !window) return;
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    if (!step) return;
    // The record takes the window's edit mode along with the colour, which is why this edit gives
    // up without a window while SetOpacity does not.
    static_cast<K_SurfaceColourUndoRecord*>(step->MakeRecord(ActColour))
        ->SetColour(colour, static_cast<std::int16_t>(window->EditMode()));
    AttachSelection(step);
    // Selected features and a selected surface exclude each other, so only one of the two runs of
    // this step takes place.
    if (HasSelection()) RunFeatureStep(step, surface_);
    if (surfaceSelected_) {
        // A null feature makes the surface itself the target. Undo meets the same null among the
        // collected targets and selects the surface again.
        step->AttachSurfaceTargets(surface_, nullptr);
        RunFeatureStep(step, surface_);
        window->TellObjectChanged(kCodeObject);
    }
    if (GetHwnd()) Update(kUpdateFull);
    Notify(6, kCodeObject);
}

// An object that is not a TextureRecord reaches the record as null, just as a null argument does.
void K_SurfaceView::SetTexture(K_Object* texture) {
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!surface_ || !window) return;
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    if (!step) return;
    static_cast<K_SurfaceTextureUndoRecord*>(step->MakeRecord(ActTexture))
        ->SetTexture(dynamic_cast<TextureRecord*>(texture),
                     static_cast<std::int16_t>(window->EditMode()));
    AttachSelection(step);
    if (surfaceSelected_) step->AttachSurfaceTargets(surface_, nullptr);
    // One run is enough for both cases, because the features or the surface, whichever is
    // selected, have been attached by now.
    RunFeatureStep(step, surface_);
    if (surfaceSelected_) window->TellObjectChanged(kCodeObject);
    if (GetHwnd()) Update(kUpdateFull);
    Notify(6, kCodeObject);
}

void K_SurfaceView::SetOpacity(std::int32_t opacity) {
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!surface_) return;
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    if (!step) return;
    static_cast<K_FeatureColourUndoRecord*>(step->MakeRecord(ActOpacity))
        ->SetOpacity(static_cast<std::uint32_t>(opacity));
    if (HasSelection()) {
        AttachSelection(step);
        RunFeatureStep(step, surface_);
        Notify(6, kCodeObject);
    }
    // The surface's opacity is announced with kCodeAppearance, that of features with kCodeObject.
    // The window is needed only for telling of the changed object, so the edit itself works
    // without one.
    if (surfaceSelected_) {
        step->AttachSurfaceTargets(surface_, nullptr);
        RunFeatureStep(step, surface_);
        if (window) window->TellObjectChanged(kCodeObject);
        Notify(6, kCodeAppearance);
    }
    if (GetHwnd()) Update(kUpdateFull);
}

void K_SurfaceView::SetShading(std::int32_t mode) {
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!surface_ || !window) return;
    // Selected features end the call without any change. Only mode 1, smooth, brings the alert;
    // other modes are passed over silently.
    if (HasSelection()) {
        if (mode == 1) ShowAlert(kNoSmoothFeatures);
        return;
    }
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    if (!step) return;
    static_cast<K_SurfaceValueUndoRecord*>(step->MakeRecord(ActShading))
        ->SetValues(static_cast<std::uint16_t>(mode),
                    static_cast<std::int16_t>(window->EditMode()));
    if (surfaceSelected_) {
        step->AttachSurfaceTargets(surface_, nullptr);
        RunFeatureStep(step, surface_);
        window->TellObjectChanged(kCodeObject);
    }
    Notify(6, kCodeObject);
}

// Turning a state on works on the selected features and is an undo step; turning it off works on
// the whole surface, whatever is selected. With Ctrl the rendering flag is meant and the value of
// which plays no part; otherwise 2 hides and other values lock.
void K_SurfaceView::SetLockOrHide(std::int32_t which, std::int32_t modifiers, std::int32_t on) {
    K_Array* selection = SelectionList();
    if (!surface_ || !selection) return;
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    if (on) {
        if (selection->Count() == 0) return;
        K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
        if (!step) return;
        step->MakeRecord(ctrl ? ActNoRender : (which == 2 ? ActHide : ActLock));
        AttachSelection(step);
        // The order matters: AttachSelection needs the list filled and marks the features as
        // selected, so the selection can be emptied only after it. Features that are only kept
        // from rendering stay selected.
        if (!ctrl) ClearSelection();
        RunFeatureStep(step, surface_);
    } else {
        // Showing and unlocking everything is no step.
        if (ctrl) {
            ForEachEditableFeature(surface_, [](K_EditableFeature* f) { f->SetWalkHidden(0); });
        } else {
            surface_->ClearFeatureStates(static_cast<std::uint8_t>(which), 0);
        }
    }
    // The rendering flag asks for no redraw of this view, only for the appearance notice.
    if (ctrl) {
        Notify(6, kCodeAppearance);
    } else {
        if (GetHwnd()) Update(kUpdateFull);
        Notify(6, kCodeSelection);
    }
}

// Sets fixed values instead of applying a reverse change, so features turned by 30 and by 75
// degrees both end at 0 in the same step. Resizing likewise goes to a scale of one on both axes.
void K_SurfaceView::ResetTransform(std::int32_t tool) {
    if (!surface_ || (tool != kToolRotate && tool != kToolResize) || !HasSelection()) return;
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    if (!step) return;
    if (tool == kToolRotate) {
        auto* record = static_cast<K_SurfaceTransformUndoRecord*>(step->MakeRecord(ActSetRotation));
        if (record) record->SetValues(0, 0);
    } else {
        auto* record = static_cast<K_SurfaceAxisUndoRecord*>(step->MakeRecord(ActSetScale));
        if (record) record->SetValues(kFixedOne, kFixedOne, 0, 0);
    }
    AttachSelection(step);
    RunFeatureStep(step, surface_);
    if (GetHwnd()) Update(kUpdateFull);
    Notify(6, kCodeObject);
}

// The surface view has no levels, so a call that is about levels (sides zero) does nothing.
void K_SurfaceView::SetSidesOrLevels(std::int32_t count, std::int32_t sides) {
    if (sides) SetSides(count);
}

void K_SurfaceView::SetSides(std::int32_t count) {
    K_Array* selection = SelectionList();
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!selection || !surface_) return;
    // Despite its name the list takes the selected regular polygons. It is filled before a step is
    // begun, so a selection without polygons opens none.
    K_Array* ovals = NewArray(0, kPointerSize, 4);
    if (!ovals) return;
    for (std::int32_t i = 0; i < selection->Count(); ++i)
        if (FeatureAt(selection, i)->GetKind() == kFeatureRegularPolygon)
            ovals->AppendPointer(FeatureAt(selection, i));
    if (ovals->Count() > 0) {
        if (K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces)) {
            static_cast<K_FeatureSidesUndoRecord*>(step->MakeRecord(ActSides))->SetCount(count);
            // AttachSelection would bring in the other selected features as well, so the polygons
            // are attached one by one.
            for (std::int32_t i = 0; i < ovals->Count(); ++i)
                step->AttachTargetToAll(surface_, FeatureAt(ovals, i), kUndoKindSurfaces);
            RunFeatureStep(step, surface_);
            // The sub-items are updated after the run, when the polygons have their new number of
            // sides.
            for (std::int32_t i = 0; i < ovals->Count(); ++i) {
                FeatureAt(ovals, i)->UpdateSubItems(1);
                if (window) window->TellObjectChanged(kCodeObject);
            }
            if (GetHwnd()) Update(kUpdateFull);
            Notify(6, kCodeSelection);
        }
    }
    // Frees only the list; the polygons still belong to the surface.
    ovals->Destroy();
}

// ---- edit operations ----------------------------------------------------------------------------

std::int32_t K_SurfaceView::EditOperation(std::int32_t code, std::int32_t) {
    switch (static_cast<std::uint32_t>(code)) {
        case FourCC("COPY"):
            return Copy();
        case FourCC("CLER"):
            return Clear();
        case FourCC("CUTT"): {
            // A cut with nothing to cut leaves what the user had copied.
            if (!HasSelection()) return -1;
            const std::int32_t copied = Copy();
            Clear();
            return copied;
        }
        case FourCC("PAST"):
            return Paste(false);
        case FourCC("DUPL"):
            return Paste(true);
        case FourCC("UNDO"):
            return Undo();
        default:
            return 0;
    }
}

// The stream's direction decides the work. Writing reads the selection list; reading fills that
// same list with the new features, which are not yet on the surface and which Paste then hands on
// to be inserted.
std::int32_t K_SurfaceView::TransferClipboard(K_Stream* stream) {
    K_SurfaceEditorWindow* window = EditorWindow();
    // The document's list, which keeps the textures of what is pasted: the window's owner is
    // its frame, the document is its next handler.
    K_SceneHost* document = Document();
    K_TextureList* textures = document ? document->TextureList(0) : nullptr;
    K_Scale inches;
    inches.Set(kInchInMetres);
    // Units may point at the local scale above, so the pointer must not be kept beyond this call.
    const K_Scale* units = object_ && object_->GetUnits() ? object_->GetUnits() : &inches;
    if (!stream || !surface_) return -1;
    if (stream->IsWriting())
        return WriteFeatureClipboard(stream, *units, SelectionList(), textures);
    const std::int32_t editMode = window ? window->EditMode() : kSideBoth;
    // What is pasted may take the document only as far as File > Open reads it back.
    return ReadFeatureClipboard(stream, surface_, *units, TakesPastedFeatures(editMode, ViewKind()),
                                SelectionList(), textures, document ? document->World() : nullptr);
}

std::int32_t K_SurfaceView::Copy() {
    K_Stream* stream = gClipboardStream;
    if (!stream) return -1;
    // The stream is shared and may still hold an earlier copy or a failure. Cutting it to length 0
    // keeps the tail of a longer old copy from following a shorter new one, and clearing the
    // failure lets this copy be judged by itself.
    stream->SetDirection(kStreamWriting);
    stream->SetLength(0);
    stream->SetPosition(0);
    stream->ClearFailure();
    const std::int32_t result = TransferClipboard(stream);
    // A failed copy leaves no half clipboard behind.
    if (result < 0) stream->SetLength(0);
    return result;
}

std::int32_t K_SurfaceView::Clear() {
    K_Array* selection = SelectionList();
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!selection || selection->Count() == 0 || !surface_) return -1;
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    if (!step) return -1;
    step->MakeRecord(ActRemove);
    // The targets are attached while the list still names them. The selection and the drag list
    // are then emptied before the step runs, so neither goes on naming a removed feature.
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        step->AttachSurfaceTargets(surface_, FeatureAt(selection, i));
        FeatureAt(selection, i)->SetHitPart(0);
    }
    selection->SetCount(0);
    if (K_Array* dragged = DragObjectList()) dragged->SetCount(0);
    RunFeatureStep(step, surface_);
    if (GetHwnd()) Update(kUpdateFull);
    if (window) {
        window->ReceiveCommand(nullptr, kNoticeRemoval, kCodeObject, 0);
        window->ReceiveCommand(nullptr, kNoticeEdit, kCodeEditStep, 0);
    }
    return 0;
}

// Reads the clipboard into the emptied selection list and lets PlacePasted or PlaceDuplicates
// insert the result as an undo step. A duplicate copies the selection first and so replaces the
// clipboard's content.
std::int32_t K_SurfaceView::Paste(bool duplicate) {
    K_Array* selection = SelectionList();
    K_Stream* stream = gClipboardStream;
    if (!selection || !stream || !surface_) return -1;
    K_EditableFeature* source = nullptr;
    K_EditableFeature* first = nullptr;
    if (duplicate) {
        if (Copy() < 0) return 0;
        source = duplicateSource_;
        first = selection->Count() > 0 ? FeatureAt(selection, 0) : nullptr;
    }
    // The reader fills the selection list itself, so the old selection is set aside here and given
    // back if reading fails.
    K_Array* spare = NewArray(0, kPointerSize, 4);
    if (spare) selection->CopyTo(spare);
    const std::int32_t surfaceWasSelected = surfaceSelected_;
    ClearSelection();
    SetSurfaceSelected(0);
    stream->SetPosition(0);
    stream->SetDirection(kStreamReading);
    stream->ClearFailure();
    std::uint32_t marker = 0;
    // The marker is taken off first because TransferClipboard reads on from behind it. A clipboard
    // under four bytes, such as the empty one a failed Copy leaves, gives 1 and takes the
    // restoring branch.
    std::int32_t result = stream->Length() >= 4 ? stream->ReadWriteValue(&marker, kValueBig32) : 1;
    if (result == 0) result = TransferClipboard(stream);
    if (result == 0) {
        if (!duplicate) {
            PlacePasted(selection);
            Notify(6, kCodeObject);
            Notify(6, kCodeEditStep);
        } else {
            // The change that took the last duplicate's source to its first copy as it stands
            // now (moved, turned, resized): the source undone, then the copy's placement.
            K_Transform relative;
            // Example: A at 10 is duplicated to B, and B is moved to 30. The next duplicate has A
            // as source and B as first, so the change is -10 + 30 = 20, and the copy made at B's
            // place goes to 50. B then becomes the source.
            const bool related = source && first && source != first;
            if (related) {
                relative.Init();
                relative.AppendInverse(*source->Placement());
                relative.Append(*first->Placement());
            }
            PlaceDuplicates(selection, related ? &relative : nullptr, related ? source : nullptr);
            Notify(6, kCodeObject);
            duplicateSource_ = first;
        }
    } else {
        if (spare) RestoreSelection(spare, surfaceWasSelected);
    }
    if (spare) spare->Destroy();
    if (GetHwnd()) Update(kUpdateFull);
    // A paste refused (past the document's bound among others) has changed nothing; its caller
    // sounds the alert.
    return result;
}

// The features moved into a list of their own (the caller's list emptied, to be filled again
// with those the step inserts); null when there are none or no list can be had.
K_Array* K_SurfaceView::TakeFeatures(K_Array* features) {
    // On success the caller owns the returned list and hands it to InsertTakenFeatures, which
    // destroys it. On null the features stay in the caller's list.
    if (features->Count() == 0) return nullptr;
    K_Array* list = NewArray(0, kPointerSize, 4);
    if (!list) return nullptr;
    features->CopyTo(list);
    features->SetCount(0);
    return list;
}

// The step inserts the taken features, selected, and the design views show them.
void K_SurfaceView::InsertTakenFeatures(K_UndoStep* step, K_Array* list, K_Array* features) {
    // The step must already have its insert and move records, since the features are attached to
    // them here. The list passed in is destroyed on both ways out.
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        K_EditableFeature* feature = FeatureAt(list, i);
        step->AttachSurfaceTargets(surface_, feature);
        feature->SetHitPart(kSelected);
        features->AppendPointer(feature);
    }
    // After a refusal the pointers are only compared to find their entries. The features behind
    // them must not be touched, not even to clear their hit part.
    if (RunFeatureStep(step, surface_) == kResultPastReadBound) {
        // Refused at the bound: the step took the features back and freed them.
        for (std::int32_t i = 0; i < list->Count(); ++i)
            features->Delete(features->FindPointer(list->PointerAt(i)));
        list->Destroy();
        return;
    }
    if (K_SurfaceEditorWindow* window = EditorWindow()) window->DrawItemsInDesignViews(list);
    list->Destroy();
}

void K_SurfaceView::PlacePasted(K_Array* features) {
    K_SurfaceEditorWindow* window = EditorWindow();
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    K_Array* list = step ? TakeFeatures(features) : nullptr;
    if (!list) return;
    const std::int32_t side = PasteSide(window ? window->EditMode() : kSideBoth, list);
    // The first feature is the reference for the whole group: all features get the same move, so
    // their arrangement is kept. TakeFeatures returns no empty list, so index 0 exists.
    const FixedVector3 position = FeatureAt(list, 0)->Placement()->GetPosition();
    // The placement point may have been scrolled out of sight; clamping it brings the paste to
    // where the user can see it.
    const FixedPoint2 target = ClampToVisible(placement_.x, placement_.y, 0);
    Fixed stepH = kFixedOne;
    Fixed stepV = kFixedOne;
    if (window) window->GridSteps(&stepH, &stepV);
    const FixedPoint2 d =
        PasteMove(FixedPoint2{position.x, position.y}, target, stepH, stepV, ViewKind());
    static_cast<K_SurfacePointUndoRecord*>(step->MakeRecord(ActMove))->SetPoints(0, 0, d.x, d.y);
    static_cast<K_FeatureInsertUndoRecord*>(step->MakeRecord(ActInsert))->SetListIndex(side);
    InsertTakenFeatures(step, list, features);
}

void K_SurfaceView::PlaceDuplicates(K_Array* features, const K_Transform* relative,
                                    K_EditableFeature* source) {
    K_SurfaceEditorWindow* window = EditorWindow();
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    K_Array* list = step ? TakeFeatures(features) : nullptr;
    if (!list) return;
    std::int32_t side = PasteSide(window ? window->EditMode() : kSideBoth, list);
    if (relative && source) {
        // The copies stand to the last copies as those stood to their sources: the same change
        // carries each copy on, so a row, a turn or a growth goes on step by step.
        side = surface_->FeatureListOf(source);
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            K_EditableFeature* feature = FeatureAt(list, i);
            // The placement is changed directly, without a record. The features are not yet on the
            // surface, and undoing the insertion takes them off again together with this change.
            feature->Placement()->Append(*relative);
            feature->Update();
        }
    }
    // FeatureListOf is negative for a source that is no longer in the surface's lists; the copies
    // then go to both sides.
    static_cast<K_FeatureInsertUndoRecord*>(step->MakeRecord(ActInsert))
        ->SetListIndex(side < 0 ? kSideBoth : side);
    // Without an earlier duplicate to follow, the copies are set off by one grid step each way, so
    // they do not cover their originals. The step is fitted to the view's mirroring.
    if (!relative || !source) {
        Fixed stepH = kFixedOne;
        Fixed stepV = kFixedOne;
        if (window) window->GridSteps(&stepH, &stepV);
        const FixedPoint2 move = MirrorForView(FixedPoint2{stepH, stepV}, ViewKind());
        static_cast<K_SurfacePointUndoRecord*>(step->MakeRecord(ActMove))
            ->SetPoints(0, 0, move.x, move.y);
    }
    InsertTakenFeatures(step, list, features);
}

// The inverted step stays in place, so a second UNDO inverts it again and redoes the edit. Steps
// of another kind are left alone.
std::int32_t K_SurfaceView::Undo() {
    K_UndoStep* step = GetUndoStep();
    K_Array* selection = SelectionList();
    if (!step || step->GetKind() != kUndoKindSurfaces || !selection || !surface_) return 0;
    K_Array* targets = NewArray(0, kPointerSize, 4);
    if (!targets) return 0;
    // Collected before the run, because a refused run empties the step. The list is made before
    // Invert, so running out of memory leaves the step as it was.
    step->CollectTargets(kUndoKindSurfaces, targets);
    step->Invert();
    // An undo the bound refused put everything back and emptied the step: its features may be
    // gone with it.
    if (RunFeatureStep(step, surface_) == kResultPastReadBound) targets->SetCount(0);
    for (std::int32_t i = 0; i < targets->Count(); ++i) {
        auto* feature = static_cast<K_EditableFeature*>(targets->PointerAt(i));
        if (!feature) {
            SetSurfaceSelected(1);
            ClearSelection();
            continue;
        }
        const std::int32_t at = selection->FindPointer(feature);
        // A feature cannot be selected if it is in none of the surface's lists, as after undoing a
        // paste, if it is locked or hidden, or if it lies on the side not shown.
        const bool gone =
            surface_->FeatureListOf(feature) < 0 ||
            (feature->GetStateBits() & (kFeatureLocked | kFeatureHidden)) != 0 ||
            surface_->FeatureListOf(feature) == kSideOuter - ShownSideOfView(ViewKind());
        if (gone) {
            feature->SetHitPart(0);
            // The feature may not have been selected at all, in which case the index is negative
            // and there is nothing to delete.
            if (at >= 0) selection->Delete(at);
        } else {
            feature->SetHitPart(kSelected);
            feature->UpdateSubItems(1);
            // Insert takes the address of the element, here of the pointer itself. A feature
            // already in the list is not entered twice.
            if (at < 0) selection->Insert(0, &feature);
            SetSurfaceSelected(0);
        }
    }
    targets->Destroy();
    if (GetHwnd()) Update(kUpdateFull);
    Notify(6, kCodeSelection);
    Notify(6, kCodeEditStep);
    return 0;
}
