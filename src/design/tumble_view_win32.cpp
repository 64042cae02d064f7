// The tumble view: the object drawn and hit through its projector, the face selection, the
// trackball with its locks, the turn to a face, and the colour, shading and opacity steps.
#include "design/info_strips.h"
#include "design/tumble_view.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <vector>

#include "app/document.h"
#include "core/array.h"
#include "design/anchor_editing.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "design/tumble_popup_menu.h"
#include "design/tumble_window.h"
#include "draw/port_win32.h"
#include "math/angles.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/surface.h"
#include "model/view_projector.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "ui/dialog.h"
#include "ui/event_utilities.h"
#include "walk/walk_node.h"
#include "walk/window/preview_trackball.h"

// The menu list's member, not the system call of the same name.
#undef AppendMenu

namespace {

// Byte size of one list element. It must match the std::int32_t whose address FaceListCollector
// hands to Append.
constexpr std::int32_t kFaceSize = 4;
// The redraw reasons differ in what they keep. kRedrawNow leaves the face selection and the
// trackball radius alone, kRedrawFresh empties the selection, and kRedrawReprojected also marks
// the projection dirty.
constexpr std::int32_t kRedrawNow = -1;
constexpr std::int32_t kRedrawFresh = 3;
constexpr std::int32_t kRedrawReprojected = -3;

// The polygon a face of the object's first walk node draws; -1 for none.
std::int32_t PolygonOfFace(const K_ModelObject* object, std::int32_t face) {
    const WalkNode* node = object ? object->WalkNodeAt(0) : nullptr;
    // The range test guards FaceAt, and lets callers pass on the -1 of a missed hit without
    // checking it.
    if (!node || face < 0 || face >= node->FaceCount()) return -1;
    return node->FaceAt(face)->PolygonIndex();
}

// Lets the projector report face numbers straight into a K_Array. The list is borrowed, so it must
// outlive the collector.
class FaceListCollector : public FaceNumberCollector {
public:
    explicit FaceListCollector(K_Array* list) : list_(list) {}
    void CollectFace(std::int32_t faceNumber) override { list_->Append(&faceNumber); }

private:
    K_Array* list_;
};

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

void K_TumbleView::Init(std::int32_t creationFlags) {
    K_EditView::Init(creationFlags);
    object_ = nullptr;
    spin_ = TumbleSpin{};
    // A failed allocation leaves a null pointer instead of throwing, which is why the methods
    // below test projector_ and menu_ before use.
    projector_ = new (std::nothrow) K_ViewProjector;
    if (projector_) {
        projector_->Init();
        projector_->SetViewRecord(Record());
    }
    rotation_.Init();
    faces_ = NewArray(0, kFaceSize, 4);
    // Holds a copy of the selection taken at the press in HitTest, from which EndDrag reads the
    // face to open.
    pressFaces_ = NewArray(0, kFaceSize, 4);
    menu_ = new (std::nothrow) K_TumblePopupMenu;
    if (menu_) {
        menu_->Build();
        if (GetMenuList()) GetMenuList()->AppendMenu(menu_);
    }
    sliceShown_ = 0;
    direction_ = 0;
}

void K_TumbleView::Destroy() {
    if (menu_) {
        // The menu leaves the window's list before it is disposed of, so the list is not left
        // holding a dead entry.
        if (GetMenuList()) GetMenuList()->RemoveMenu(menu_);
        menu_->Dispose();
    }
    menu_ = nullptr;
    for (K_Array** list : {&faces_, &pressFaces_}) {
        if (*list) (*list)->Destroy();
        *list = nullptr;
    }
    if (projector_) projector_->Free();
    projector_ = nullptr;
    // The base class goes last, after the view has released what it added in Init.
    K_EditView::Destroy();
}

void K_TumbleView::AttachWindow(K_EditorWindow* window) {
    K_EditView::AttachWindow(window);
    if (menu_) {
        menu_->SetOwner(window);
        // The cast gives null for a window of another type, and the menu then gets no actions
        // object.
        menu_->SetActions(dynamic_cast<K_TumbleWindow*>(window));
    }
}

// The view borrows the object; Destroy does not free it. The dirty mark keeps the projector from
// drawing the previous object's projection.
void K_TumbleView::SetEditedObject(K_ModelObject* object) {
    object_ = object;
    if (!projector_) return;
    projector_->SetObject(object);
    projector_->SetDirty(1);
}

K_TumbleWindow* K_TumbleView::Tumble() const {
    return dynamic_cast<K_TumbleWindow*>(Window());
}

// Null when there is no object or it is not an object node. The slice edits test for this and do
// nothing.
K_ObjectNode* K_TumbleView::EditedNode() const {
    return dynamic_cast<K_ObjectNode*>(object_);
}

// The window owns the choice of slice and is asked each time, so nothing cached here can go stale
// when the choice changes.
K_Slice* K_TumbleView::CurrentSlice() const {
    K_TumbleWindow* window = Tumble();
    return window ? window->CurrentSlice() : nullptr;
}

// Without a window handle there is nothing to paint, so edits can call this whether or not the
// pane has been created.
void K_TumbleView::Redraw(std::int32_t reason) {
    if (GetHwnd()) Update(reason);
}

// ---- frame and content ----------------------------------------------------------------------

void K_TumbleView::FrameChanged() {
    K_EditView::FrameChanged();
    if (projector_ && object_ && object_->LocalTransform()) {
        const FixedVector3 at = object_->LocalTransform()->GetPosition();
        projector_->SetDirection(at.x, at.y, at.z);
    }
    // The object turns about its centre, which shows at the pane's centre.
    const FixedPoint2 underCentre = ScreenToWorld(centre_.h, centre_.v, kPanePoint);
    // The pan runs from the world origin to the point now under the pane's centre. If the origin
    // is already there, the two are equal and nothing moves.
    PanBy(0, FixedPoint2{}, underCentre);
}

void K_TumbleView::GetContentBounds(IntRect* rect) {
    std::int32_t extent = 0;
    if (object_) {
        FixedVector3 low;
        FixedVector3 high;
        object_->GetBounds(&low, &high);
        extent = TumbleContentExtent(low, high);
    }
    // A square around the origin leaves room for the object at any turn. World y grows upwards, so
    // top is the larger value: an extent of 50 gives -50, 50, 50, -50. Without an object the
    // square is empty.
    rect->left = -extent;
    rect->top = extent;
    rect->right = extent;
    rect->bottom = -extent;
    K_ViewPane::GetContentBounds(rect);
}

void K_TumbleView::ViewChanged() {
    // Marked before the base class runs, so that a redraw it may start projects afresh.
    if (projector_) projector_->SetDirty(1);
    K_ViewPane::ViewChanged();
}

// Adds the scroll to a pane pixel, the reverse of what DrawSliceLine does. With scrollH 100, pane
// pixel 40 becomes 140, which can be compared with the slice ends and the projected faces.
IntPoint K_TumbleView::WorldPixel(std::int32_t h, std::int32_t v) const {
    const ViewRecord* record = Record();
    return record ? IntPoint{h + record->scrollH, v + record->scrollV} : IntPoint{h, v};
}

// ---- drawing --------------------------------------------------------------------------------

void K_TumbleView::RecomputeTrackballRadius() {
    radius_ = TumbleTrackballRadius(centre_, projector_ ? projector_->Radius() : 0);
}

// The order is the stacking order: object first, then the slice line, then the face marks. The
// line is drawn by inversion, so it needs the fresh picture beneath it.
void K_TumbleView::ProjectAndDraw() {
    if (!projector_ || !object_) return;
    projector_->ApplyRotation(rotation_);
    projector_->Draw();
    if (sliceShown_) DrawSliceLine(1);
    for (std::int32_t i = 0; faces_ && i < faces_->Count(); ++i)
        projector_->DrawFace(FaceNumberAt(faces_, i), 1);
}

void K_TumbleView::DrawRulerGuides(std::int32_t reason) {
    switch (reason) {
        case kUpdatePrinter:
            if (projector_ && object_) {
                // The first mark forces a projection for the printer, and the one after drawing
                // keeps the next screen redraw from reusing it.
                projector_->SetDirty(1);
                projector_->ApplyRotation(rotation_);
                projector_->Draw();
                projector_->SetDirty(1);
            }
            break;
        case kUpdateOffscreen:
            // Draws the projection as it stands, without applying the rotation and without the
            // slice line or face marks.
            if (projector_ && object_) projector_->Draw();
            break;
        case kRedrawNow:
            ProjectAndDraw();
            break;
        default:
            if (reason == kRedrawReprojected && projector_) projector_->SetDirty(1);
            // The marks need no separate erasing, since the whole picture is painted again just
            // below.
            if (reason == kRedrawReprojected || reason == kRedrawFresh) EmptyFaceSelection(false);
            // Projecting first gives the radius its object size.
            if (projector_ && object_) projector_->ApplyRotation(rotation_);
            RecomputeTrackballRadius();
            ProjectAndDraw();
            break;
    }
    K_EditView::DrawRulerGuides(reason);
}

// ---- rotation -------------------------------------------------------------------------------

void K_TumbleView::SetRotationMatrix(const FixedRotation& matrix) {
    // Sets the rotation without redrawing, as SetRotationAngles does. The caller decides when to
    // show it.
    rotation_.CopyFrom(matrix);
}

// Converts the matrix's angles to fixed point in the order SetRotationAngles reads them, so the
// result can be stored with a slice and set again.
FixedVector3 K_TumbleView::RotationAngles() const {
    double a = 0;
    double b = 0;
    double c = 0;
    rotation_.GetAngles(&a, &b, &c);
    return FixedVector3{DoubleToFixed(a), DoubleToFixed(b), DoubleToFixed(c)};
}

void K_TumbleView::SetRotationAngles(const FixedVector3& angles) {
    rotation_.SetFromAngles(FixedToDouble(angles.x), FixedToDouble(angles.y),
                            FixedToDouble(angles.z));
}

void K_TumbleView::TurnByDrag(IntPoint position, IntPoint movement, std::int32_t locks) {
    // The rotation is changed in place from the trackball radius worked out at the last full
    // redraw. kRedrawNow then keeps the selected faces marked while the object turns.
    TurnTrackball(&rotation_, position, movement, locks, radius_);
    Redraw(kRedrawNow);
}

void K_TumbleView::TrackHandScroll(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                   std::int32_t phase) {
    const IntPoint point{h, v};
    switch (phase) {
        case kPhasePress:
            // The line belongs to the slice's own view angles, so it is taken down before the view
            // turns away from them.
            if (sliceShown_) DrawSliceLine(0);
            Tracked(kTrackedPrevious) = point;
            Tracked(kTrackedCurrent) = StartPoint();
            spin_.moved = false;
            if (modifiers & kModifierDoubleClick) HitTest(h, v, modifiers);
            dragState_ = kDragTracking;
            return;
        case kPhaseMove:
        case kPhaseScrollStep: {
            const bool held = (modifiers & kModifierButton) != 0;
            // Decides whether to turn and with which locks, and leaves the position and movement
            // for TurnByDrag in spin_.
            const TumbleMove move =
                NextTumbleMove(&spin_, held, PreviousPoint(), point, WorldPixel(h, v),
                               sliceShown_ != 0, direction_, rotation_.AxisLocks());
            if (move.turn != TumbleTurn::kNone)
                TurnByDrag(spin_.position, spin_.movement, move.locks);
            // Moved on after the turn and only while the button is held, so the next movement is
            // measured from the last held point.
            if (held) Tracked(kTrackedPrevious) = point;
            // Ctrl holds back the running notices during the drag. The release still sends one if
            // the view has moved.
            if (move.turn != TumbleTurn::kNone && !(modifiers & kModifierCtrl) && Window()) {
                Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
                BeginPaneDrawing();
            }
            return;
        }
        case kPhaseRelease:
            if (spin_.moved && Window())
                Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
            RecordTrackPoint(FixedPoint2{}, point, 1);
            ClearDragState(1);
            // The locked direction lasts for one drag; the next Shift drag picks its own.
            direction_ = 0;
            return;
        default:
            return;
    }
}

void K_TumbleView::ConstrainDragPoint(IntPoint* pixel, std::int32_t modifiers, FixedPoint2* world) {
    // The trackball constraint applies to the tumble tool alone; other tools keep the base class's
    // rule.
    if (tool_ != kToolTumble) {
        K_EditView::ConstrainDragPoint(pixel, modifiers, world);
        return;
    }
    const bool shiftHeld = (modifiers & kModifierShift) && dragState_ != kDragNone;
    const IntPoint start = StartPoint();
    // While Shift is held and no direction has been chosen yet, the tracked point is put back to
    // the press, so the constrained drag starts from there.
    if (shiftHeld && direction_ == kDirectionNone) Tracked(kTrackedCurrent) = start;
    SetCurrentAngle(
        ConstrainTumbleDrag(pixel, shiftHeld, start, centre_, radius_, &direction_, &constrained_));
    // The world point is optional. It is taken from the pixel after the constraint has adjusted
    // it, so the two agree.
    if (world) {
        *world = ScreenToWorld(pixel->h, pixel->v, kPanePoint);
        if (Window()) Window()->SnapViewPoint(world, tool_);
    }
    BeginPaneDrawing();
}

// The free function of the same name changes rotation_ in place and calls back to redraw as it
// goes. A face without a surface causes no turn.
void K_TumbleView::TurnToFace(std::int32_t face) {
    K_Surface* surface = FaceSurface(face);
    if (!surface) return;
    ::TurnToFace(surface, &rotation_, [this] { Redraw(kRedrawNow); });
}

// ---- faces ----------------------------------------------------------------------------------

K_Surface* K_TumbleView::FaceSurface(std::int32_t face) {
    // Face numbers index the walk node's faces while surfaces go by polygon, so the number must be
    // translated first. A face out of range ends as a null surface.
    const std::int32_t polygon = PolygonOfFace(object_, face);
    return polygon >= 0 && object_ ? object_->GetSurface(polygon) : nullptr;
}

void K_TumbleView::DrawFaceMark(std::int32_t face, std::int32_t highlight) {
    if (projector_ && object_ && GetHwnd()) projector_->DrawFace(face, highlight);
}

// Pass true to erase the marks one by one on the present picture, false when the picture is about
// to be repainted anyway. The marks must be erased before the count drops to 0.
void K_TumbleView::EmptyFaceSelection(bool redraw) {
    if (!faces_) return;
    if (redraw)
        for (std::int32_t i = 0; i < faces_->Count(); ++i)
            DrawFaceMark(FaceNumberAt(faces_, i), 0);
    faces_->SetCount(0);
}

void K_TumbleView::SelectFace(std::int32_t face, std::int32_t replace) {
    if (!faces_) return;
    BeginPaneDrawing();
    if (replace && faces_->Count() > 0) EmptyFaceSelection(true);
    // A miss arrives as -1. With replace set the selection has just been emptied; with Shift held
    // it stays as it was.
    if (face == -1) return;
    if (sliceShown_) DrawSliceLine(0);
    // ToggleFace updates the list first, and its result says whether the mark is drawn or erased.
    // A second Shift click on a face can thus take it out again.
    DrawFaceMark(face, ToggleFace(faces_, face, replace != 0));
}

void K_TumbleView::SelectAll(std::int32_t select) {
    if (!faces_) return;
    BeginPaneDrawing();
    // The old selection goes first in either case, so the faces collected below cannot be listed
    // twice. A select value other than 1 ends with nothing selected.
    EmptyFaceSelection(true);
    if (select != 1 || !projector_ || !object_) return;
    FaceListCollector collector(faces_);
    // One pass both highlights the faces and reports their numbers, which the collector appends to
    // faces_.
    projector_->HighlightAllFaces(&collector);
}

// ---- hits -----------------------------------------------------------------------------------

std::int32_t K_TumbleView::HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    K_EditView::HitTest(h, v, modifiers);
    const IntPoint world = WorldPixel(h, v);
    // The line lies over the object, so it is tried before the faces, but only with the select
    // tool and while it is shown.
    if (tool_ == kToolSelect && sliceShown_) {
        if (const std::int32_t part = HitSliceLine(world); part != kTumbleHitNothing) {
            dragPart_ = 3;
            // Kept for the rest of the drag: DrawDragOutline and ApplyDrag read it to know which
            // end moves. A press elsewhere resets it to 0 below.
            slicePart_ = part;
            return part;
        }
    }
    dragPart_ = 0;
    slicePart_ = 0;
    // The projection must match the current rotation before it is asked which face lies in front.
    if (projector_ && object_) projector_->ApplyRotation(rotation_);
    const std::int32_t face =
        projector_ && object_ ? projector_->FrontFaceAt(world.h, world.v) : -1;
    // A plain click replaces the selection, while a Shift click toggles the face within it.
    const std::int32_t replace = (modifiers & kModifierShift) ? 0 : 1;
    if (face < 0) {
        SelectFace(-1, replace);
        return kTumbleHitNothing;
    }
    SelectFace(face, replace);
    // EndDrag uses this copy, so it works from the selection as it was at the press.
    if (pressFaces_ && faces_) faces_->CopyTo(pressFaces_);
    if (modifiers & kModifierDoubleClick) {
        TurnToFace(face);
        if (Window()) Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
    }
    if (tool_ == kToolPickColour) {
        K_Surface* surface = FaceSurface(face);
        K_TumbleWindow* window = Tumble();
        if (surface && window)
            window->TakePickedColour(surface->GetColour(PickedColourSide(modifiers)));
        // Picking a colour reports no hit although a face was found, so the caller does not treat
        // the press as one on a face.
        return kTumbleHitNothing;
    }
    return kTumbleHitFace;
}

void K_TumbleView::EndDrag() {
    const std::int32_t face =
        pressFaces_ && pressFaces_->Count() > 0 ? FaceNumberAt(pressFaces_, 0) : -1;
    // Looked up before the base class ends the drag, and used afterwards to open the editor.
    K_Surface* surface = FaceSurface(face);
    K_EditView::EndDrag();
    // The editor opens only if the window's next handler is a document. Otherwise the drag just
    // ends.
    auto* document = Window() ? dynamic_cast<K_Document*>(Window()->NextHandler()) : nullptr;
    if (document && surface && object_)
        document->ShowEditor(object_, DoubleToFixed(Zoom()), surface, kSurfaceEditorKind);
}

// ---- colour, shading, opacity ---------------------------------------------------------------

void K_TumbleView::FinishEdit(std::int32_t changed) {
    if (object_) object_->UpdateSurfaces();
    if (projector_) projector_->SetDirty(1);
    if (Window()) {
        Window()->ObjectChanged(object_, changed);
        Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeAppearance, 0);
    }
    Redraw(kRedrawNow);
}

// Applies one change to the selected faces, finding their surfaces through the callback. A false
// result means no step was run, and the setters then skip FinishEdit.
bool K_TumbleView::RunAppearanceStep(const TumbleAppearance& change) {
    return RunTumbleAppearanceStep(
        EditedNode(), faces_, [this](std::int32_t face) { return FaceSurface(face); }, change);
}

void K_TumbleView::SetColour(const RgbColor& colour) {
    if (RunAppearanceStep({TumbleAppearance::kColour, colour, 0})) FinishEdit(kCodeColour);
}

void K_TumbleView::SetShading(std::int32_t mode) {
    // Shading and opacity are announced under the colour code too, so listeners cannot tell the
    // three apart by it.
    if (RunAppearanceStep({TumbleAppearance::kShading, RgbColor{}, mode})) FinishEdit(kCodeColour);
}

void K_TumbleView::SetOpacity(std::int32_t opacity) {
    if (RunAppearanceStep({TumbleAppearance::kOpacity, RgbColor{}, opacity}))
        FinishEdit(kCodeColour);
}

// ---- strips and the anchor ------------------------------------------------------------------

void K_TumbleView::ShowAnchorStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    ShowStrip(kAnchorStrip, h, v, refresh);
}

void K_TumbleView::ShowLabelStrip(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    ShowStrip(kLabelStrip, h, v, refresh);
}

void K_TumbleView::ShowStatus(std::int32_t h, std::int32_t v, std::int32_t refresh) {
    ShowStrip(kStatusStrip, h, v, refresh);
}

// Over a face the strips name its surface's anchor and label, elsewhere the edited object's;
// the status strip names the edited object's entity kind.  The subject is the surface or the
// object, never a face number.
void K_TumbleView::ShowStrip(InfoStripKind strip, std::int32_t h, std::int32_t v,
                             std::int32_t refresh) {
    if (!object_) return;
    const IntPoint at = WorldPixel(h, v);
    // A refresh skips the hit test and passes -1, leaving TumbleStripSubjectAt to work from the
    // subject already shown.
    const std::int32_t face = !refresh && projector_ ? projector_->FrontFaceAt(at.h, at.v) : -1;
    const TumbleStripSubject found =
        TumbleStripSubjectAt(strip, face, refresh != 0, strips_.Subject(strip), object_,
                             [this](std::int32_t hit) { return FaceSurface(hit); });
    const void* subject = found.subject;
    // A strip whose subject has not changed needs no drawing, which spares repainting it at each
    // pointer move over the same face.
    if (!subject || !strips_.NeedsDrawing(strip, subject, refresh)) return;
    char text[kStripTextSize] = {};
    TumbleStripText(strip, object_, found.surface, text);
    // If this pane is already being drawn, its drawing is left open for the caller. Otherwise it
    // is begun here and must be ended here.
    const bool ownDrawing = gCurrentPane != this;
    if (ownDrawing) BeginPaneDrawing();
    DrawInfoStrip(InfoStripRect(ContentRect(), GetSystemMetrics(SM_CXHSCROLL)), text, PortDepth());
    if (ownDrawing) EndPaneDrawing();
    // Recorded after drawing, so the next call compares against what the strip really shows.
    strips_.SetSubject(strip, subject);
}

std::int32_t K_TumbleView::CanEditAnchorUrl() {
    return object_ ? 1 : 0;
}

void K_TumbleView::EditAnchorUrl() {
    // The prompt is handed over as a callback that fills the text, which keeps the dialog apart
    // from the editing of the anchor.
    EditObjectAnchor(
        object_,
        [](std::vector<char>* text) { return RunAnchorPrompt("Anchor URL", "Anchor URL:", text); },
        Window());
}
