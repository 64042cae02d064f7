// K_SurfaceView: set-up, the surface's place in the view, drawing with the selection's handles,
// hit tests, selection, another pane's drag over the view and its drops.
#include "editors/surface_view.h"

#include <windows.h>

#include <new>

#include "core/array.h"
#include "design/design_view.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "draw/port_win32.h"
#include "editors/surface_edit_rules.h"
#include "editors/surface_editor_window.h"
#include "editors/surface_view_rules.h"
#include "model/document_growth.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "model/model_object.h"
#include "model/view_record.h"
#include "ui/event_utilities.h"
#include "ui/window.h"
#include "ui/window_host.h"

namespace {

// Drop compares the source pane's DragKind() with these two; for another kind it removes the hover
// marks and records the place, but drops nothing.
constexpr std::int32_t kGalleryDragKind = 1;
constexpr std::int32_t kTextureDragKind = 2;
// InvertHandlesOf tests only for kSmallHandleSize, so another size gets the full handles, and a
// framed mark ignores the size altogether.
constexpr std::int32_t kHandleSize = 5;
constexpr std::int32_t kSmallHandleSize = 3;
// GetContentBounds starts from this value turned inside out: left and top at 16383, right and
// bottom at -16383. Without a surface the rectangle therefore stays empty when it reaches the base
// class.
constexpr Fixed kLargestBound = 16383;

// The array holds untyped pointers and nothing is checked here: the list must hold
// K_EditableFeature pointers only, and `i` must be below its Count().
K_EditableFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_EditableFeature*>(list->PointerAt(i));
}

// Inverts the face's vertex handles in the current port: squares of `size` pixels (5 or 3),
// painted, or framed.
void InvertHandlesOf(FaceDrawing* drawing, std::int32_t size, bool framed) {
    // Inverting the same handles a second time restores the pixels, so drawing and erasing are the
    // same call. A face without a drawing, or a call with no current port, is passed over.
    if (!drawing || !GetCurrentPort()) return;
    if (framed)
        drawing->FrameVertexHandles();
    else if (size == kSmallHandleSize)
        drawing->PaintSmallVertexHandles();
    else
        drawing->PaintVertexHandles();
}

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

void K_SurfaceView::Init(std::int32_t creationFlags) {
    SetSelectionList(nullptr);
    K_EditView::Init(creationFlags);
    // A new view starts with the surface itself selected and no hover marks on screen.
    surfaceSelected_ = 1;
    duplicateSource_ = nullptr;
    hovered_ = nullptr;
    hoverModifiers_ = 0;
    hoveringSurface_ = 0;
    strips_ = SurfaceStripState{};
}

// The view does not delete the surface, so it detaches the drawing and drops its pointer before
// the base class tears down the rest.
void K_SurfaceView::Destroy() {
    if (surface_) surface_->DetachDrawing();
    surface_ = nullptr;
    K_EditView::Destroy();
}

// Null when the view sits in another kind of window, or in none; callers must test the result.
K_SurfaceEditorWindow* K_SurfaceView::EditorWindow() const {
    return dynamic_cast<K_SurfaceEditorWindow*>(Window());
}

void K_SurfaceView::SetSurface(K_EditableSurface* surface) {
    surface_ = surface;
    object_ = surface ? surface->Owner() : nullptr;
    // Without a view record the surface is kept but gets no drawing here.
    if (!surface_ || !record_) return;
    // A newly set surface starts in the outer view, whatever kind was shown before. The kind is
    // set before the drawing is attached and updated, so that the drawing is made for it.
    record_->SetKind(kSurfaceOuterView);
    surface_->AttachDrawing(record_);
    surface_->UpdateDrawing(1);
}

// Makes the view forget an item, by comparing addresses only: `thing` is never dereferenced. The
// selection list and surface_ are not changed here.
void K_SurfaceView::LetGoOf(const void* thing) {
    if (!thing) return;
    if (duplicateSource_ == thing) duplicateSource_ = nullptr;
    if (hovered_ == thing) hovered_ = nullptr;
    for (const void** item : {&strips_.anchorItem, &strips_.labelItem, &strips_.objectItem})
        if (*item == thing) *item = nullptr;
    K_Array* dragged = DragObjectList();
    // A missing drag list and an item that is not in it both give -1, so one test covers the two
    // cases.
    if (const std::int32_t at = dragged ? dragged->FindPointer(thing) : -1; at >= 0)
        dragged->Delete(at);
}

void K_SurfaceView::LoseSurface() {
    // The surface frees its own drawing: nothing of it is touched here.
    surface_ = nullptr;
    object_ = nullptr;
    duplicateSource_ = nullptr;
    hovered_ = nullptr;
    hoveringSurface_ = 0;
    surfaceSelected_ = 0;
    strips_.anchorItem = strips_.labelItem = strips_.objectItem = nullptr;
    // The list is emptied but kept, since HitTest needs it for the next press.
    if (K_Array* dragged = DragObjectList()) dragged->SetCount(0);
}

std::int32_t K_SurfaceView::ViewKind() const {
    return record_ ? std::int32_t{record_->Kind()} : kSurfaceOuterView;
}

void K_SurfaceView::SetViewKind(std::int32_t kind) {
    if (!record_) return;
    record_->SetKind(static_cast<std::int16_t>(kind));
    ViewChanged();
}

// The surface's drawing is updated first, so that the base class responds to the change with the
// drawing already up to date.
void K_SurfaceView::ViewChanged() {
    if (surface_) surface_->UpdateDrawing(1);
    K_EditView::ViewChanged();
}

void K_SurfaceView::GetContentBounds(IntRect* rect) {
    *rect = IntRect{kLargestBound, kLargestBound, -kLargestBound, -kLargestBound};
    if (surface_) {
        surface_->GetBounds(rect);
        *rect = BoundsForView(*rect, ViewKind());
    }
    K_EditView::GetContentBounds(rect);
}

void K_SurfaceView::CentreOnSurface() {
    if (!surface_) return;
    FixedPoint2 least;
    FixedPoint2 most;
    surface_->GetOutlineExtent(&least, &most);
    const FixedPoint2 centre = ExtentCentreForView(least, most, ViewKind());
    // Half the width and height give the middle of the pane counted from its own corner: a content
    // area 400 by 300 gives (200, 150), wherever it lies in the window.
    const FixedPoint2 seen = ScreenToWorld((content_.right - content_.left) / 2,
                                           (content_.bottom - content_.top) / 2, kPanePoint);
    PanBy(kUpdateScrolled, centre, seen);
    // The centre becomes the current place as well. Its pixel is worked out after PanBy, because
    // the pan changes where a world point falls on the screen.
    placement_ = centre;
    Tracked(kTrackedCurrent) = WorldToScreen(centre.x, centre.y, kPanePoint);
}

void K_SurfaceView::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    if (dragState_ != kDragNone) return;
    // A square reaching 8 pixels each way: a point at (100, 50) gives 92 to 108 across and 42 to
    // 58 down.
    const IntRect around{h - 8, v - 8, h + 8, v + 8};
    ShowHelpText(h, v, &around, kSurfaceViewHelp);
}

// Adds the scroll offset to a pane point: h 40 with scrollH 100 gives 140. The probes in
// surface_view_rules.h take their pixels in this form.
IntPoint K_SurfaceView::ToWorldPixels(std::int32_t h, std::int32_t v) const {
    return IntPoint{h + Mapping().scrollH, v + Mapping().scrollV};
}

// ---- drawing ----------------------------------------------------------------------------------

void K_SurfaceView::DrawRulerGuides(std::int32_t reason) {
    // The order is the stacking: the surface, its features, the selection's handles, and last the
    // base class's guides on top.
    if (surface_ && record_) {
        // A printer pass updates the drawing before and again after it, so that later screen
        // drawing does not work from what was prepared for the printer.
        if (reason == kUpdatePrinter) surface_->UpdateDrawing(1);
        surface_->Draw();
        for (std::int32_t side = 0; side < 3; ++side) {
            // A side may have no list, and entries that are not editable features are skipped.
            const K_Array* list = surface_->FeatureList(side);
            for (std::int32_t i = 0; list && i < list->Count(); ++i)
                if (auto* feature = dynamic_cast<K_EditableFeature*>(
                        static_cast<K_Object*>(list->PointerAt(i))))
                    feature->Draw();
        }
        if (reason == kUpdatePrinter) surface_->UpdateDrawing(1);
        // Handles are screen marks made by inverting pixels, so they are kept out of printed and
        // offscreen images.
        if (reason != kUpdatePrinter && reason != kUpdateOffscreen) PaintSelectionHandles(nullptr);
    }
    K_EditView::DrawRulerGuides(reason);
}

void K_SurfaceView::DrawHandlesOf(K_EditableFeature* feature, std::int32_t size, bool framed) {
    if (feature) InvertHandlesOf(feature->Drawing(), size, framed);
}

void K_SurfaceView::DrawSurfaceHandles(std::int32_t size, bool framed) {
    if (surface_) InvertHandlesOf(surface_->Drawing(), size, framed);
}

// Given a feature, inverts that one's handles; given null, those of the whole selection, and the
// surface's too when it is selected.
void K_SurfaceView::PaintSelectionHandles(K_EditableFeature* feature) {
    if (feature) {
        DrawHandlesOf(feature, kHandleSize, false);
        return;
    }
    K_Array* selection = SelectionList();
    for (std::int32_t i = 0; selection && i < selection->Count(); ++i)
        DrawHandlesOf(FeatureAt(selection, i), kHandleSize, false);
    if (surfaceSelected_) DrawSurfaceHandles(kHandleSize, false);
}

// ---- selection ------------------------------------------------------------------------------

void K_SurfaceView::SetSurfaceSelected(std::int32_t selected) {
    surfaceSelected_ = selected;
}

// Only the features leave the selection; surfaceSelected_ keeps its value.
void K_SurfaceView::ClearSelection() {
    if (K_Array* selection = SelectionList()) ClearFeatureSelection(selection);
}

std::int32_t K_SurfaceView::SelectItem(K_Object* item, K_Object*, std::int32_t modifiers) {
    K_Array* selection = SelectionList();
    if (!selection) return 0;
    // An item that is null or not an editable feature becomes a click on nothing, which clears the
    // selected features unless Shift is held.
    SetSurfaceSelected(ClickSurfaceSelection(selection, dynamic_cast<K_EditableFeature*>(item),
                                             modifiers, surfaceSelected_));
    SelectionClicked();
    return 1;
}

void K_SurfaceView::SelectionClicked() {
    duplicateSource_ = nullptr;
    if (GetHwnd()) Update(kUpdateFull);
}

void K_SurfaceView::SelectAll(std::int32_t select) {
    K_Array* selection = SelectionList();
    if (!selection || !surface_) return;
    duplicateSource_ = nullptr;
    SetSurfaceSelected(SelectAllOnSurface(surface_, selection, select));
    if (GetHwnd()) Update(kUpdateFull);
}

void K_SurfaceView::SelectInRect(const IntRect& rect, std::int32_t modifiers) {
    K_Array* selection = SelectionList();
    if (!selection || !surface_) return;
    duplicateSource_ = nullptr;
    // The two corners are converted separately, because the rectangle arrives in pane coordinates.
    const IntPoint from = ToWorldPixels(rect.left, rect.top);
    const IntPoint to = ToWorldPixels(rect.right, rect.bottom);
    SetSurfaceSelected(SelectInRectOnSurface(
        surface_, selection, IntRect{from.h, from.v, to.h, to.v}, Tool(), modifiers));
    // No press has filled the drag list for a rectangle, so the features it took are copied there
    // before the drag is completed at once.
    if (RectangleCompletesDrag(Tool()) && DragObjectList()) {
        selection->CopyTo(DragObjectList());
        CompleteDrag(modifiers);
    }
    if (GetHwnd()) Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, kNoticeChange, kCodeObject, 0);
}

void K_SurfaceView::RestoreSelection(K_Array* saved, std::int32_t surfaceWasSelected) {
    if (K_Array* selection = SelectionList())
        SetSurfaceSelected(RestoreFeatureSelection(selection, saved, surfaceWasSelected));
}

// ---- hits -------------------------------------------------------------------------------------

void K_SurfaceView::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // A right press arrives with the Ctrl bit added: the select tool's click, then the dialog.
    if (modifiers & 2) {
        // Both the right-button bit and the Ctrl bit that came with it are removed, or the click
        // would be handled as a Ctrl click.
        const std::int32_t keys = modifiers & ~(2 | kModifierCtrl);
        K_SurfaceEditorWindow* window = EditorWindow();
        // The tool is forced for both the press and the release, and given back before the dialog
        // opens.
        if (window) window->ForceSelectTool(true);
        K_EditView::MouseDown(h, v, keys | kModifierButton);
        K_EditView::MouseUp(h, v, keys);
        if (window) window->ForceSelectTool(false);
        EditTextureMapping();
        return;
    }
    K_EditView::MouseDown(h, v, modifiers);
}

// Turns a press into a selection change and a drag. The answer is the face part to drag, with the
// dragged features left in the drag list; 0 means that nothing drags, though the selection may
// still have changed.
std::int32_t K_SurfaceView::HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    K_Array* dragged = DragObjectList();
    K_Array* worldPoints = TrackedWorldList();
    K_Array* selection = SelectionList();
    if (!dragged || !worldPoints || !selection || !surface_) return 0;
    // CollectPressDrag expects an empty list, and a press that drags nothing must not leave the
    // last drag's features behind.
    dragged->SetCount(0);
    FixedPoint2 q;
    if (worldPoints->Count() > 0) worldPoints->Get(0, &q);
    const SurfacePress press = PressSurface(surface_, selection, ToWorldPixels(h, v), q, Tool(),
                                            modifiers, surfaceSelected_);
    // Set before either redraw below, since PaintSelectionHandles reads the flag to decide on the
    // surface's handles.
    SetSurfaceSelected(press.surfaceSelected);
    if (press.clicked) SelectionClicked();
    // A probe of the face can change the surface's flag without a click on the selection, so it
    // needs its own redraw.
    if (press.faceProbed && GetHwnd()) Update(kUpdateFull);
    // All three points start at the press, so the drag begins with no distance covered.
    Tracked(kTrackedStart) = Tracked(kTrackedCurrent) = Tracked(kTrackedPrevious) = IntPoint{h, v};

    // The colour pick takes its colour at the press: its drag draws nothing and so would never
    // end in CompleteDrag.
    RgbColor colour;
    K_SurfaceEditorWindow* window = EditorWindow();
    if (Tool() == kToolPickColour && window &&
        PressPickedColour(press, surface_, ViewKind(), modifiers, &colour))
        window->SetCurrentColour(colour);
    // The light tools on the surface open the tumble editor, which takes this editor's window
    // over: posted, so that it opens after this press has been handled.
    if (PressOpensTumbleEditor(press, Tool()))
        PostShellCommand(static_cast<std::int32_t>(kOpenTumbleCommand));
    const std::int32_t result = CollectPressDrag(press, Tool(), selection, dragged);
    if (result == 0) return 0;
    // The first tracked world point becomes the snapped one, so that the drag is measured from the
    // hit part and not from the raw pixel.
    if (worldPoints->Count() > 0)
        worldPoints->Set(0, &press.at);
    else
        worldPoints->Append(&press.at);
    return result;
}

// ---- another pane's drag and its drop ------------------------------------------------------

void K_SurfaceView::ToggleHoverMark(K_EditableFeature* feature) {
    if (!feature) return;
    K_Array* selection = SelectionList();
    const bool selected = selection && selection->FindPointer(feature) >= 0;
    switch (SurfaceHoverMarkOf(selected, hoverModifiers_)) {
        case SurfaceHoverMark::kSelectionSmallHandles:
            // The list needs no null test here: this mark is only for a selected feature, which
            // must have been found in it.
            for (std::int32_t i = 0; i < selection->Count(); ++i)
                DrawHandlesOf(FeatureAt(selection, i), kSmallHandleSize, false);
            return;
        case SurfaceHoverMark::kSmallHandles:
            DrawHandlesOf(feature, kSmallHandleSize, false);
            return;
        case SurfaceHoverMark::kFramedHandles:
            DrawHandlesOf(feature, kHandleSize, true);
            return;
    }
}

// Inverts the surface's hover mark, small handles when it is selected and framed ones when not; a
// second call with the same flag removes it.
void K_SurfaceView::ToggleSurfaceHover() {
    if (surfaceSelected_)
        DrawSurfaceHandles(kSmallHandleSize, false);
    else
        DrawSurfaceHandles(kHandleSize, true);
}

void K_SurfaceView::DragOver(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (!surface_) return;
    hoverModifiers_ = modifiers;
    BeginPaneDrawing();
    const SurfaceHover under = ProbeSurfaceAt(surface_, ToWorldPixels(h, v));
    // The face and the feature are compared separately, and only a change draws. Moving from bare
    // face onto a feature turns onSurface from 1 to 0, which removes the surface's mark, and then
    // marks the feature.
    if (under.onSurface != hoveringSurface_) {
        ToggleSurfaceHover();
        hoveringSurface_ = under.onSurface;
    }
    if (under.feature != hovered_) {
        // Either pointer may be null, when the drag enters or leaves a feature; ToggleHoverMark
        // then does nothing.
        ToggleHoverMark(hovered_);
        ToggleHoverMark(under.feature);
        hovered_ = under.feature;
    }
    EndPaneDrawing();
}

void K_SurfaceView::Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t) {
    BeginPaneDrawing();
    // The marks come off before the drop changes the selection, because their shape depends on
    // what is selected. Clearing the hover state afterwards lets the next drag start with no
    // marks.
    if (hoveringSurface_) ToggleSurfaceHover();
    ToggleHoverMark(hovered_);
    EndPaneDrawing();
    hovered_ = nullptr;
    hoveringSurface_ = 0;
    // Without a source the call only ends the hover.
    if (!source || !surface_) return;
    placement_ = ScreenToWorld(h, v, kPanePoint);
    Tracked(kTrackedCurrent) = WorldToScreen(placement_.x, placement_.y, kPanePoint);
    if (source->DragKind() == kGalleryDragKind)
        DropGalleryItem(source);
    else if (source->DragKind() == kTextureDragKind)
        DropTexture(h, v);
}

void K_SurfaceView::DropGalleryItem(K_Pane* source) {
    // The gallery may be the source pane itself or the window that owns it.
    auto* gallery = dynamic_cast<GalleryDropSource*>(source);
    if (!gallery) gallery = dynamic_cast<GalleryDropSource*>(source->OwnerWindow());
    // 0 means that the copy succeeded; -1 stands in when there is no gallery, so that case beeps
    // without pasting.
    const std::int32_t copied = gallery ? gallery->DoEditCommand(FourCC("COPY"), 0) : -1;
    // Only a copy that succeeded pastes: otherwise the clipboard holds what it held before.
    if (copied != 0 || FailureSounds(EditOperation(FourCC("PAST"), 0))) PlayAlertBeep(1);
}

void K_SurfaceView::DropTexture(std::int32_t h, std::int32_t v) {
    K_Array* selection = SelectionList();
    if (!selection || !surface_) return;
    // The select tool's click at the drop point picks what the texture goes to.
    std::int32_t surfaceSelected = surfaceSelected_;
    // The local flag is passed by address and captured by reference, so the callback reads the
    // value DropTextureOnSurface has just written.
    const bool dropped =
        DropTextureOnSurface(surface_, selection, ToWorldPixels(h, v), &surfaceSelected, [&] {
            // The window must find the drop's temporary selection in place when it applies the
            // texture, so the member flag is set before the command.
            SetSurfaceSelected(surfaceSelected);
            if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelectedTexture, 0);
        });
    if (!dropped) return;
    // By now the local holds the flag that goes with the restored selection, replacing the one set
    // for the callback.
    SetSurfaceSelected(surfaceSelected);
    if (GetHwnd()) Update(kUpdateFull);
}
