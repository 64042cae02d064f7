// K_DesignView: hit testing, drag feedback and the commit of every drag as one undo step; new
// prisms from the shape tools, the rubber band and the arrow keys.
#include <algorithm>
#include <cmath>

#include "app/document.h"
#include "core/array.h"
#include "design/design_view.h"
#include "design/design_view_records.h"
#include "design/design_view_rules.h"
#include "design/edit_view_drags.h"
#include "design/editor_window.h"
#include "design/layer_row_menu.h"
#include "design/view_pane_mapping.h"
#include "draw/port_win32.h"
#include "math/angles.h"
#include "model/document_growth.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/surface.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "ui/event_utilities.h"
#include "ui/window_host.h"
#include "walk/observer.h"

namespace {

constexpr std::int32_t kObjectFamily = 1;
// The right button's bit of a press's modifier word (the pane adds Ctrl to it as well).
constexpr std::int32_t kModifierRightButton = 2;
constexpr std::int32_t kCommandObjectProperties = 0x4F424A50;  // 'OBJP'

K_ObjectNode* NodeAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_ObjectNode*>(list->PointerAt(i));
}

// There is no bounds check: callers make sure that the list holds element i first. The point is
// returned as a copy, so a later change to the list does not alter it.
FixedPoint2 WorldPointAt(const K_Array* list, std::int32_t i) {
    return *static_cast<const FixedPoint2*>(list->ElementAt(i));
}

// The cast is unchecked, so the record must be a K_PointEditUndoRecord or of a class derived from
// it. The points are world positions, not positions in the view plane.
void SetRecordPoints(K_UndoRecord* record, const FixedVector3& from, const FixedVector3& to) {
    static_cast<K_PointEditUndoRecord*>(record)->SetPoints(from.x, from.y, from.z, to.x, to.y,
                                                           to.z);
}

}  // namespace

// ---- hit testing --------------------------------------------------------------------------------

void K_DesignView::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // A right press is handled here to its end and never reaches the base class. Ctrl is taken out
    // because the pane adds it to every right press, so it says nothing about the key.
    if (modifiers & kModifierRightButton) {
        SelectForProperties(h, v, modifiers & ~kModifierCtrl);
        return;
    }
    // A rigid selected object ignores a press of the tools that would reshape it.
    if (world_ && record_) {
        IntPoint w = ToWorldPixels(h, v);
        K_ObjectNode* under = world_->FindAtPoint(&w, record_, nullptr, 4);
        const std::int32_t tool = window_ ? window_->ViewTool() : Tool();
        // The press is refused only for a rigid object that is already selected. One that is not
        // yet selected lets the press through, so it can still be picked with these tools.
        if (under && under != world_ && SelectionList() &&
            SelectionList()->FindPointer(under) >= 0 && (under->OwnFlags() & kNodeRigid) &&
            RigidSelectionRefusesPress(tool))
            return;
    }
    K_EditView::MouseDown(h, v, modifiers);
    if (Tool() == kToolConnect) StartConnectDrag(modifiers);
}

void K_DesignView::SelectForProperties(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // A select click at the press, then the object's Quake properties: the dialog opens once the
    // press is over, as from the walk view.
    Tracked(kTrackedMouse) = Tracked(kTrackedCurrent) = IntPoint{h, v};
    // Both phases run at the one point set above, so the select code sees a click without movement
    // and nothing is dragged.
    TrackSelectDrag(h, v, modifiers, kPhasePress);
    TrackSelectDrag(h, v, modifiers, kPhaseRelease);
    PostShellCommand(kCommandObjectProperties);
}

void K_DesignView::StartConnectDrag(std::int32_t modifiers) {
    // The connect tool has no press routine of its own: the press grabs a face and the drag
    // starts at once, with a first target, so that it never becomes a rubber band.
    hitObject_ = world_;
    // The drag starts from RawPoint, not from the h and v of MouseDown, so the base class must
    // have handled the press before this is called.
    const IntPoint raw = RawPoint();
    TrackSelectDrag(raw.h, raw.v, modifiers, 1);
    const K_Array* objects = DragObjects();
    // If the press took no face, HitTest left the drag list empty, and the tool stops here without
    // a drag.
    if (dragState_ != kDragPressed || !objects || objects->Count() == 0) return;
    // With this tool the call goes to UpdateConnectTarget, which ignores the last two arguments.
    // It comes before the first feedback, so that a target is already chosen when the outline
    // appears.
    UpdateDrag(raw.h, raw.v, modifiers, 3);
    ClearDragState(2);
    dragState_ = kDragTracking;
    TrackObjectDrag(raw.h, raw.v, modifiers, kFeedbackFirst);
}

// EndObserverDrag sets dragPart_ back to 0. After a committed observer drag the test below
// therefore fails, and the tool is not given back a second time.
void K_DesignView::MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    K_EditView::MouseUp(h, v, modifiers);
    // An observer click released without a move commits nothing: the window still needs its
    // tool back.
    if (dragPart_ == 1 && dragState_ == kDragNone) EndObserverDrag(modifiers);
}

// The result is the code of the part grabbed, 0 when no drag should start, kHitObserver or
// kHitRefused. The order decides what wins where things overlap: the observer glyph, then the
// parts of selected objects, then whatever lies under the point. With a part code, the drag list
// holds the objects to change and tracked world point 0 is where the drag starts.
std::int32_t K_DesignView::HitTest(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    K_EditView::HitTest(h, v, modifiers);
    K_Array* objects = DragObjectList();
    K_Array* worldPoints = TrackedWorldList();
    if (!objects || !worldPoints || !record_ || !world_) return 0;
    objects->SetCount(0);
    // HitPart receives this point by address, and it is written back as point 0 at the end, so a
    // start that HitPart adjusts is the one the commit uses.
    FixedPoint2 p0 = worldPoints->Count() > 0 ? WorldPointAt(worldPoints, 0) : FixedPoint2{};

    // The observer glyph.
    if (observer_) {
        const IntPoint o = ObserverPixel();
        if (PointerOverObserver(IntPoint{h, v}, o)) {
            // The drag starts at the centre pixel of the glyph rather than at the press, and world
            // point 0 below likewise becomes the observer's own position in the view.
            Tracked(kTrackedMouse) = o;
            // The current tool must be saved before tool_ is overwritten on the next line;
            // EndObserverDrag restores it from here.
            reservedTool_ = Tool();
            tool_ = (modifiers & kModifierCtrl) ? kToolObserverTurn : kToolObserverMove;
            if (window_) window_->ToolChosen(tool_, modifiers, 1);
            dragPart_ = 1;
            const FixedVector3 inView = ObserverInView();
            const FixedPoint2 at{inView.x, inView.y};
            if (worldPoints->Count() > 0)
                worldPoints->Set(0, &at);
            else
                worldPoints->Append(&at);
            return kHitObserver;
        }
    }

    // The selection's handles first.
    IntPoint w = ToWorldPixels(h, v);
    K_ObjectNode* hit = nullptr;
    std::int32_t code = 0;
    bool handleHit = false;
    if (K_Array* selection = SelectionList()) {
        // The loop stops at the first object with a part under the point, so selection order
        // decides between overlapping handles.
        for (std::int32_t i = 0; i < selection->Count() && !hit; ++i) {
            K_ObjectNode* object = NodeAt(selection, i);
            const std::int32_t part = object->HitPart(&w, &p0, record_);
            if (part != 0) {
                hit = object;
                code = part;
                handleHit = true;
            }
        }
    }
    if (!hit) {
        // SelectInRect picks its mode by the same rule, so a click and a rubber band with the same
        // tool and keys search alike.
        const std::int32_t mode = (modifiers & kModifierCtrl) && Tool() == kToolLock ? 1 : 4;
        hit = world_->SelectAtPoint(&w, record_, nullptr, mode);
        if (hit == world_ && traceRoot_)
            hit = traceRoot_->SelectAtPoint(&w, record_, nullptr, mode);
        // A root returned by the search means that no object was hit. The trace world is asked
        // only after the main world found nothing, so an object of the main world wins over a
        // traced one beneath the same point.
        if (hit == world_ || hit == traceRoot_) hit = nullptr;
        // A nonzero answer ends the press before anything enters the drag list. The second
        // argument is 0 with Shift and 1 without it.
        if (SelectObject(hit, (modifiers & kModifierShift) ? 0 : 1) != 0) return kHitRefused;
        code = hit ? hit->GetSelectionState() : 0;
    } else if (modifiers & kModifierShift) {
        // Shift on a part of a selected object only changes the selection. The code is cleared, so
        // no drag follows.
        SelectObject(hit, 0);
        code = 0;
    }
    // From here on hit is not null, because a nonzero code is set only together with an object.
    if (code == 0) return 0;

    // Taking off the scroll turns world pixels back into pane pixels: w.h 500 with scrollH 120
    // gives 380. w is used instead of h and v because the hit tests got it by address and may have
    // moved it onto the part.
    Tracked(kTrackedMouse) = IntPoint{w.h - Mapping().scrollH, w.v - Mapping().scrollV};
    K_ModelObject* container = hit->GetContainer();
    // Until the pointer moves, the drop target is the container the object is already in, or the
    // world when it has none.
    hitObject_ = container ? static_cast<K_ObjectNode*>(container) : world_;

    // By tool: which code the drag gets and which objects it moves.
    bool wholeSelection = false;
    // Each tool may change the code, drop it to 0 so that no drag starts, or ask for the whole
    // selection. With the select tool a grabbed vertex or edge reshapes only its own object, even
    // when several are selected, while a grab of the object itself moves them all.
    switch (Tool()) {
        case kToolSelect:
            wholeSelection = code == kPartObjectOnEdge || code == kPartObject;
            break;
        case kToolHide:
        case kToolPickColour:
        case kToolLock:
            code = kPartObject;
            break;
        case kToolEditSurface:
        case kToolLight:
        case kToolLightingModel:
            // These tools act only on an object that was selected before the press. The first
            // click selects it, and the next one gives a drag object from which EndDrag can open
            // an editor.
            code = handleHit ? kPartObject : 0;
            break;
        case kToolHandle:
            // Only an outline of shape kind 1 in this view can gain or lose points. A vertex or
            // edge already found is kept; for another code the part is tested again, and only an
            // edge is accepted.
            if (hit->OutlineShapeKind(record_) != 1)
                code = 0;
            else if (code != kPartVertex && code != kPartEdge)
                code = hit->HitPart(&w, &p0, record_), code = code == kPartEdge ? code : 0;
            break;
        case kToolSkew:
            break;
        case kToolConnect:
            // Only a face grabbed in this view (an edge of the outline) can be connected.
            if ((code == kPartEdge || code == kPartObjectOnEdge) &&
                hit->GetSecondSelectedIndex() != -1) {
                // The object now moves as a whole. The grabbed face stays available through
                // GetSecondSelectedIndex, where CommitConnect reads it.
                hit->SetSelectionState(kPartObject);
                code = kPartObject;
                // The container set above must not count as a target yet. The world stands for no
                // target, which CommitConnect refuses.
                hitObject_ = world_;
            } else {
                code = 0;
            }
            break;
        default:
            wholeSelection = true;
            break;
    }
    if (code == 0) return 0;
    if (wholeSelection && SelectionList())
        SelectionList()->CopyTo(objects);
    else
        objects->AppendPointer(hit);
    // Point 0 is replaced when the list has one, not appended: the commits read index 0 as the
    // start and the last index as the release.
    if (worldPoints->Count() > 0)
        worldPoints->Set(0, &p0);
    else
        worldPoints->Append(&p0);
    return code;
}

// The result is 1 only if every object drew its feedback. One that answers 0 makes the result 0,
// but the rest are still drawn. An empty list gives 1; a missing list or view record gives 0.
std::int32_t K_DesignView::DrawDragOutline(std::int32_t modifiers) {
    const K_Array* objects = DragObjects();
    if (dragPart_ == 1 && (Tool() == kToolObserverMove || Tool() == kToolObserverTurn)) {
        DrawObserverDragFeedback(PreviousPoint());
        return 1;
    }
    if (!objects || !record_) return 0;
    std::int32_t drawn = 1;
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        K_ObjectNode* object = NodeAt(objects, i);
        std::int32_t one = 1;
        switch (Tool()) {
            case kToolRotate:
                one = object->DrawRotateFeedback(HandlePoint(), CurrentAngle(), record_);
                break;
            case kToolResize:
                one = object->DrawResizeFeedback(HandlePoint(), CurrentScale(), 0, record_);
                break;
            case kToolSkew:
                one = object->DrawSkewFeedback(StartPoint(), PreviousPoint(), CurrentAngle(),
                                               modifiers, record_);
                break;
            case kToolHide:
            case kToolLock:
                // The objects stay where they are: the outline marks what the click takes.
                one = object->DrawDragFeedback(StartPoint(), StartPoint(), 0, modifiers, record_);
                break;
            default:
                one =
                    object->DrawDragFeedback(PreviousPoint(), StartPoint(), 0, modifiers, record_);
                break;
        }
        if (one == 0) drawn = 0;
    }
    return drawn;
}

// The target is searched for in three steps: the present target, the other children of the dragged
// object's container, then the container itself. Trying the present target first keeps it steady
// where several faces lie under the pointer. The result is left in hitObject_, with the world
// meaning no target.
void K_DesignView::UpdateConnectTarget(std::int32_t h, std::int32_t v) {
    const K_Array* objects = DragObjects();
    if (!objects || objects->Count() == 0 || !record_ || !world_) return;
    K_ObjectNode* dragged = NodeAt(objects, 0);
    const K_Array* candidates = dragged->ContainerChildren();
    if (!candidates || candidates->Count() == 0) return;
    const std::int32_t axis = DepthAxis();
    // A face of `object` under the point becomes its second selected index.
    auto faceUnder = [&](K_ObjectNode* object, bool overlapping) {
        if (!object) return false;
        if (overlapping) {
            // Siblings need relation 2 or 3 with the dragged object along the depth axis and no
            // display flags. The container is tested with overlapping false and skips this check.
            const std::int32_t relation = object->DepthRelation(dragged, axis);
            if ((relation != 2 && relation != 3) || object->GetDisplayFlags() != 0) return false;
        }
        IntPoint w = ToWorldPixels(h, v);
        // A negative index means that no face edge lies under the point. Index 0 is a valid face,
        // so the test must not be for zero.
        const std::int32_t face = object->HitTestFaceEdge(&w, record_);
        if (face < 0) return false;
        object->SetHitFace(static_cast<std::int16_t>(face));
        return true;
    };
    K_ObjectNode* candidate = hitObject_;
    bool found = faceUnder(hitObject_, true);
    if (!found) {
        // If nothing below matches, the candidate stays the world, and moving off every face drops
        // the old target.
        candidate = world_;
        for (std::int32_t i = 0; i < candidates->Count() && !found; ++i) {
            K_ObjectNode* object = NodeAt(candidates, i);
            // An object cannot connect to itself, and the present target has just failed the same
            // test.
            if (object == dragged || object == hitObject_) continue;
            if (faceUnder(object, true)) {
                candidate = object;
                found = true;
            }
        }
    }
    if (!found) {
        auto* container = static_cast<K_ObjectNode*>(dragged->GetContainer());
        if (container && container != world_ && container != hitObject_ &&
            faceUnder(container, false))
            candidate = container;
    }
    // While the target stays the same nothing is written and nothing sounds. Losing the target
    // also counts as a change.
    if (candidate != hitObject_) {
        hitObject_ = candidate;
        PlayAlertBeep(1);  // each change of target is heard
    }
}

void K_DesignView::UpdateDrag(std::int32_t h, std::int32_t v, std::int32_t, std::int32_t) {
    if (Tool() == kToolConnect) {
        UpdateConnectTarget(h, v);
        return;
    }
    // A move's drop target: the container under the pointer.
    if (Tool() != kToolSelect || !world_ || !record_) return;
    const K_Array* objects = DragObjects();
    if (!objects || objects->Count() == 0) return;
    // The first object decides for the whole drag. If a vertex or edge of it is grabbed, the drag
    // reshapes it and no container is looked for.
    K_ObjectNode* first = NodeAt(objects, 0);
    const std::int16_t part = first->GetSelectionState();
    if (part != kPartObject && part != kPartObjectOnEdge) return;
    IntPoint w = ToWorldPixels(h, v);
    // The dragged objects are left out of the search, otherwise the object under the pointer would
    // be found as its own container.
    K_ObjectNode* target = world_->FindAtPointExcluding(first, record_, &w, objects);
    hitObject_ = target ? target : world_;
}

// ---- committing ---------------------------------------------------------------------------------

K_UndoStep* K_DesignView::BeginStep() {
    // The flag describes only the step being built, so it is cleared before the first record is
    // made. A value left from an earlier step would cancel this one in EndsWithoutEdit.
    recordMissing_ = false;
    return BeginUndoStep(kUndoKindObjects);
}

// A commit calls this after making its records and before running them. When it returns true the
// caller must return at once and not use its step pointer again, since another step has been begun
// in its place. The drag list is emptied, and the objects keep their shape.
bool K_DesignView::EndsWithoutEdit() {
    if (!recordMissing_) return false;
    BeginStep();  // the records made so far go with the step they were made in
    if (K_Array* objects = DragObjectList()) objects->SetCount(0);
    return true;
}

// All records must be in the step before this is called, and the drag list must hold the objects
// they apply to. Each object is attached to every record, the step runs once for all of them, and
// only then are views and window told, so they see the final state.
void K_DesignView::FinishCommit(K_UndoStep* step, bool leaveSelection, std::int32_t noticeKind,
                                bool redrawNotices, bool refiled) {
    if (EndsWithoutEdit()) return;
    K_Array* objects = DragObjectList();
    K_Array* selection = SelectionList();
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        K_ObjectNode* object = NodeAt(objects, i);
        // For commits that take objects out of reach, such as hiding: each one leaves the
        // selection and loses its selected state. An object that is not in the selection still has
        // its state cleared.
        if (leaveSelection && selection) {
            const std::int32_t at = selection->FindPointer(object);
            if (at >= 0) selection->Delete(at);
            object->SetSelectionState(kPartNone);
        }
        K_Array* list = step->AttachTargetToAll(object, nullptr, kObjectFamily);
        if (!leaveSelection) object->SetSelectionState(kPartObject);
        // Objects of the trace world never change container.
        if (refiled && list && object->Parent() == traceRoot_) {
            // The walk goes backwards because Delete moves later entries down. With four records,
            // deleting number 2 puts number 3 in its place, and that one has been looked at
            // already. The record is destroyed first, while the list still has its pointer.
            for (std::int32_t r = list->Count() - 1; r >= 0; --r) {
                auto* record = static_cast<K_UndoRecord*>(list->PointerAt(r));
                if (record->GetActionCode() == ActRefile) {
                    record->Destroy();
                    list->Delete(r);
                }
            }
        }
    }
    step->Run();
    // A second loop is needed because the step changes all objects in one run; updating a view in
    // the first loop would show the old shape.
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        K_ObjectNode* object = NodeAt(objects, i);
        object->UpdateViews(1);
        if (redrawNotices && window_) window_->ObjectChanged(object, kCodeLayerContents);
    }
    // An emptied list keeps a later commit from applying to these objects again.
    objects->SetCount(0);
    Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, noticeKind, kCodeSelection, 0);
}

void K_DesignView::ApplyDrag(std::int32_t modifiers) {
    K_Array* objects = DragObjectList();
    // This comes before the test for an empty list because an observer drag has no objects:
    // HitTest clears the list and returns before adding one.
    if (dragPart_ == 1 && (Tool() == kToolObserverMove || Tool() == kToolObserverTurn)) {
        CommitObserverDrag(modifiers);
        return;
    }
    if (!objects || objects->Count() == 0 || !record_) return;
    switch (Tool()) {
        case kToolSelect:
            CommitSelectDrag(modifiers);
            break;
        case kToolResize:
            CommitResize(modifiers);
            break;
        case kToolRotate: {
            const K_Array* points = TrackedWorldPoints();
            // Two points are needed, point 0 and the release. With fewer no step is begun, so the
            // previous one stays undoable.
            if (points->Count() < 2) return;
            K_UndoStep* step = BeginStep();
            if (!step) return;
            auto* record = MakeRecord<K_TransformUndoRecord>(step, ActRotateAbout);
            if (modifiers & kModifierCtrl) record->SetMode(0);
            const FixedPoint2 a = WorldPointAt(points, 0);
            const FixedPoint2 b = WorldPointAt(points, points->Count() - 1);
            SetRecordPoints(record, PlaneToWorld(a.x, a.y), PlaneToWorld(b.x, b.y));
            // CurrentAngle is in degrees within the view. It is turned into radians, then
            // AngleToAxes spreads it over the world axes according to the direction this view
            // looks in.
            record->SetTransformValues(FixedVector3{},
                                       record_->AngleToAxes(FixedDegreesToRadians(CurrentAngle())));
            FinishCommit(step, false, 6, true, false);
            break;
        }
        case kToolLock:
        case kToolHide:
            CommitLockOrHide(modifiers);
            break;
        case kToolSkew:
            CommitSkew();
            break;
        case kToolHandle:
            CommitHandle(modifiers);
            break;
        case kToolConnect:
            CommitConnect(modifiers);
            break;
        case kToolPickColour:
            PickColour(modifiers);
            // Picking a colour makes no undo step, so FinishCommit does not run and the list has
            // to be emptied here.
            objects->SetCount(0);
            break;
        default:
            objects->SetCount(0);
            break;
    }
}

// The object and its surface are read before the base class ends the drag and the list is emptied.
// The editor is opened last, when no drag is under way. Groups are not asked for a surface, and a
// kind of 0 means that the tool opens no editor.
void K_DesignView::EndDrag() {
    K_Array* objects = DragObjectList();
    K_ObjectNode* object = objects && objects->Count() > 0 ? NodeAt(objects, 0) : nullptr;
    const std::int32_t kind = EditorKindForClickTool(Tool());
    K_Surface* surface = nullptr;
    if (object && !object->IsGroup())
        surface = object->GetSurface(object->GetSecondSelectedIndex());
    K_EditView::EndDrag();
    if (objects) objects->SetCount(0);
    if (!surface || kind == 0 || !document_) return;
    document_->ShowEditor(object, DoubleToFixed(Zoom()), surface, kind);
}

void K_DesignView::CommitSelectDrag(std::int32_t modifiers) {
    K_Array* objects = DragObjectList();
    const K_Array* points = TrackedWorldPoints();
    // A press that never became a drag and lacks flag 2 is a plain click. It makes no step, so
    // clicking to select does not use up the undo.
    if (dragState_ <= kDragPressed && !(DragFlags() & 2)) return;
    if (points->Count() < 2) return;
    K_ObjectNode* first = NodeAt(objects, 0);
    const std::int16_t part = first->GetSelectionState();
    const FixedPoint2 a2 = WorldPointAt(points, 0);
    const FixedPoint2 b2 = WorldPointAt(points, points->Count() - 1);
    FixedVector3 a = PlaneToWorld(a2.x, a2.y);
    FixedVector3 b = PlaneToWorld(b2.x, b2.y);
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    std::int16_t action = 0;
    bool freeOutline = false;
    bool redraw = false;
    K_ObjectNode* target = nullptr;
    // The grabbed part of the first object chooses the action for all: the object itself moves, a
    // vertex moves a point, and an edge moves an edge. Only a move of whole objects looks for a
    // new container.
    switch (part) {
        case kPartObjectOnEdge:
        case kPartObject: {
            action = ActMove;
            const FixedPoint2 end = WorldPointAt(points, points->Count() - 1);
            // The tracked point is in world units, but the search wants world pixels, so the
            // release goes through pane pixels first.
            const IntPoint pane = WorldToScreen(end.x, end.y, kPanePoint);
            IntPoint w = ToWorldPixels(pane.h, pane.v);
            target = world_->FindAtPointExcluding(first, record_, &w, objects);
            // A release over empty space means the world, so dragging an object out of its
            // container takes it out of that container.
            if (!target) target = world_;
            break;
        }
        case kPartVertex:
            action = ActMovePoint;
            // With Ctrl the outline kind is set to 1 in the same step, so one undo brings back
            // both the shape and its kind.
            freeOutline = ctrl;
            break;
        case kPartEdge:
            redraw = true;
            // An end edge seen from the side moves a prism's end: not taken here yet.
            if (first->GetAxis() == DepthAxis()) {
                action = ActMoveEdge;
                freeOutline = ctrl;
            }
            break;
        default:
            break;
    }
    // No record would be made: the previous step stays undoable.
    if (action == 0) {
        objects->SetCount(0);
        return;
    }
    K_UndoStep* step = BeginStep();
    if (!step) return;
    // A null container also means the world. An object without one that is released over empty
    // space is therefore not refiled, though the two pointers differ.
    const bool refile = target && target != first->GetContainer() &&
                        !(target == world_ && first->GetContainer() == nullptr);
    if (refile) MakeRecord<K_ObjectUndoRecord>(step, ActRefile)->SetContainer(target);
    if (freeOutline) MakeRecord<K_OutlineKindUndoRecord>(step, ActOutlineKind)->SetOutlineKind(1);
    K_PointEditUndoRecord* record = MakeRecord<K_PointEditUndoRecord>(step, action);
    if (ctrl) record->SetMode(0);
    record->SetIndex(static_cast<std::int16_t>(first->GetSelectedPointForView(record_)));
    SetRecordPoints(record, a, b);
    // The refile flag goes along so that FinishCommit can remove the container change from objects
    // of the trace world.
    FinishCommit(step, false, 6, redraw, refile);
}

// At least one tracked point must exist. With a single point both ends are equal, which
// CommitHandle allows for a click without movement.
void K_DesignView::DragEnds(FixedVector3* a, FixedVector3* b) const {
    const K_Array* points = TrackedWorldPoints();
    const FixedPoint2 a2 = WorldPointAt(points, 0);
    const FixedPoint2 b2 = WorldPointAt(points, points->Count() - 1);
    *a = PlaneToWorld(a2.x, a2.y);
    *b = PlaneToWorld(b2.x, b2.y);
}

void K_DesignView::CommitSkew() {
    K_Array* objects = DragObjectList();
    // Unlike the select drag, a skew needs both a state past the press and flag 2.
    const bool moved = dragState_ > kDragPressed && (DragFlags() & 2);
    if (!moved || TrackedWorldPoints()->Count() < 2) {
        objects->SetCount(0);
        return;
    }
    K_ObjectNode* first = NodeAt(objects, 0);
    const std::int16_t part = first->GetSelectionState();
    const std::int32_t end = first->HitEnd(record_);
    const bool endView = first->GetAxis() == DepthAxis();
    std::int16_t action = 0;
    // A vertex or the whole object counts only when the view looks along the object's axis, and
    // then every end but 1 means the high corner. An edge needs a definite end. So end 0 gives the
    // high corner for a vertex, but no action for an edge.
    if (part == kPartVertex || part == kPartObject || part == kPartObjectOnEdge) {
        if (endView) action = end == 1 ? ActMoveLowCorner : ActMoveHighCorner;
    } else if (part == kPartEdge) {
        action = end == 1 ? ActMoveLowCorner : end == 2 ? ActMoveHighCorner : 0;
    }
    // A part of neither end changes nothing, and the previous step stays undoable.
    if (action == 0) {
        objects->SetCount(0);
        return;
    }
    K_UndoStep* step = BeginStep();
    if (!step) return;
    FixedVector3 a;
    FixedVector3 b;
    DragEnds(&a, &b);
    K_PointEditUndoRecord* record = MakeRecord<K_PointEditUndoRecord>(step, action);
    record->SetIndex(static_cast<std::int16_t>(first->GetSelectedPointForView(record_)));
    SetRecordPoints(record, a, b);
    FinishCommit(step, false, 6, true, false);
}

void K_DesignView::CommitHandle(std::int32_t modifiers) {
    K_Array* objects = DragObjectList();
    K_ObjectNode* first = NodeAt(objects, 0);
    const std::int16_t part = first->GetSelectionState();
    // A press on a vertex removes it, and a press on an edge adds a point there. One tracked point
    // is enough, because neither needs movement.
    const std::int16_t action = part == kPartVertex ? ActDeletePoint
                                : part == kPartEdge ? ActInsertPoint
                                                    : 0;
    // Begun only when a record follows: a press on another part leaves the previous step.
    if (action == 0 || TrackedWorldPoints()->Count() < 1) {
        objects->SetCount(0);
        return;
    }
    const std::int16_t kind = first->GetOutlineKind();
    // A rectangle, kind 2, cannot keep its kind with a point more or less, so it becomes kind 1,
    // as the polygon tool makes. Kind 3 is changed too unless Ctrl is held. Any other kind stays
    // as it is.
    const bool freeOutline = kind == 2 || (kind == 3 && !(modifiers & kModifierCtrl));
    K_UndoStep* step = BeginStep();
    if (!step) return;
    if (freeOutline) MakeRecord<K_OutlineKindUndoRecord>(step, ActOutlineKind)->SetOutlineKind(1);
    FixedVector3 a;
    FixedVector3 b;
    DragEnds(&a, &b);
    K_PointEditUndoRecord* record = MakeRecord<K_PointEditUndoRecord>(step, action);
    record->SetIndex(static_cast<std::int16_t>(first->GetSelectedPointForView(record_)));
    SetRecordPoints(record, a, b);
    FinishCommit(step, false, 6, true, false);
}

void K_DesignView::PickColour(std::int32_t modifiers) {
    const K_Array* objects = DragObjects();
    if (!objects || objects->Count() == 0) return;
    // Only the first object is read, and the colour goes to the site. No step is begun, so picking
    // a colour cannot be undone and leaves the undo state alone.
    const RgbColor colour = NodeAt(objects, 0)->GetColour((modifiers & kModifierCtrl) ? 0 : 2);
    if (DesignViewSite* site = Site()) site->TakePickedColour(colour);
}

void K_DesignView::CommitResize(std::int32_t modifiers) {
    const K_Array* points = TrackedWorldPoints();
    // Three tracked points are needed here, not two. Point 0 is the anchor that stays in place,
    // and the last one is the release.
    if (!(DragFlags() & 2) || points->Count() < 3) return;
    const FixedPoint2 s = WorldPointAt(points, 0);
    // The point grabbed as it was pressed, not snapped: a snap beside the anchor would divide by
    // next to nothing.  It lands on the release's snapped point.  The axes the feedback held
    // keep their size.
    const IntPoint start = StartPoint();
    const FixedPoint2 grabbed = ScreenToWorld(start.h, start.v, kPanePoint);
    const ScaleAxes axes = ScaleAxesFromPress(start, HandlePoint());
    // On a held axis the pressed point takes the anchor's own coordinate, so its distance there is
    // zero. On a free axis, an anchor at 10, a grab at 14 and a release at 18 pass the distances 4
    // and 8 to ResizeFactors.
    const FixedPoint2 pressed{axes.h ? grabbed.x : s.x, axes.v ? grabbed.y : s.y};
    const FixedPoint2 released = WorldPointAt(points, points->Count() - 1);
    const bool proportional = (modifiers & kModifierShift) != 0;
    const FixedVector3 factors =
        ResizeFactors(PlaneToWorld(pressed.x - s.x, pressed.y - s.y),
                      PlaneToWorld(released.x - s.x, released.y - s.y), proportional);
    FixedVector3 centre = PlaneToWorld(s.x, s.y);
    // Shift scales in proportion, and the centre then needs a definite depth, which comes from
    // DefaultAnchor. Otherwise the anchor's place in the view plane is enough.
    if (proportional) {
        FixedVector3 anchor;
        Fixed depth = 0;
        DefaultAnchor(&anchor, &depth);
        centre = record_->ProjectPoint(1, FixedVector3{s.x, s.y, depth});
    }
    K_UndoStep* step = BeginStep();
    if (!step) return;
    auto* record = MakeRecord<K_TransformAxisUndoRecord>(step, ActScaleAbout);
    if (modifiers & kModifierCtrl) record->SetMode(0);
    record->SetIndex(0);
    record->SetTransformValues(factors, centre);
    FinishCommit(step, false, 6, true, false);
}

void K_DesignView::CommitLockOrHide(std::int32_t modifiers) {
    // The tool and Ctrl together choose the action code, whether the objects leave the selection,
    // and the notice sent to the window. A new combination belongs in LockOrHideCommitFor, so that
    // the three stay in agreement.
    const LockOrHideCommit commit =
        LockOrHideCommitFor(Tool() == kToolLock, (modifiers & kModifierCtrl) != 0);
    K_UndoStep* step = BeginStep();
    if (!step) return;
    MakeRecord<K_NodeFlagsUndoRecord>(step, commit.action);
    FinishCommit(step, commit.leaveSelection, commit.noticeKind, false, false);
}

// The connection is one step of up to three records: a move that brings the grabbed face to the
// target, a turn that lines the faces up, and the connection itself. The first two are left out
// when they would change nothing. Every early return comes before BeginStep, apart from the
// failure of BeginStep itself.
void K_DesignView::CommitConnect(std::int32_t modifiers) {
    K_Array* objects = DragObjectList();
    if (dragState_ <= kDragPressed && !(DragFlags() & 2)) {
        objects->SetCount(0);
        return;
    }
    // The last choice of target; none, and nothing is connected.
    const IntPoint c = CurrentPoint();
    // The target is searched for once more at the current point, because the pointer may have
    // moved since the last feedback. This also refreshes the target face that is read below.
    UpdateDrag(c.h, c.v, modifiers, 3);
    K_ObjectNode* target = hitObject_;
    if (!target || target == world_ || TrackedWorldPoints()->Count() < 2) {
        objects->SetCount(0);
        return;
    }
    K_ObjectNode* first = NodeAt(objects, 0);
    // Both faces come from the second selected index: UpdateConnectTarget stored the target's, and
    // the press stored that of the dragged object.
    const std::int16_t targetFace = target->GetSecondSelectedIndex();
    const std::int16_t face = first->GetSecondSelectedIndex();
    FixedVector3 a;
    FixedVector3 b;
    DragEnds(&a, &b);
    FixedVector3 onTarget;
    FixedVector3 onFirst;
    // The release is projected onto the target face and the press onto the grabbed face, so the
    // move joins points that lie on the faces themselves. With onFirst at (0, 0, 0) and onTarget
    // at (64, 0, 0), the object moves 64 along x.
    target->ProjectOntoFace(&onTarget, b, targetFace);
    first->ProjectOntoFace(&onFirst, a, face);
    K_UndoStep* step = BeginStep();
    if (!step) return;
    if (onFirst != onTarget) {
        K_PointEditUndoRecord* move = MakeRecord<K_PointEditUndoRecord>(step, ActMove);
        move->SetIndex(face);
        SetRecordPoints(move, onFirst, onTarget);
    }
    FixedVector3 targetNormal;
    FixedVector3 normal;
    target->FaceNormal(&targetNormal, targetFace);
    first->FaceNormal(&normal, face);
    // Faces meet back to back, or, inside its container, face to face; Ctrl turns it over.
    bool flip = target == first->GetContainer();
    // Ctrl reverses whichever case applies: for a sibling it gives face to face, and for the
    // container back to back.
    if (modifiers & kModifierCtrl) flip = !flip;
    if (flip) normal = FixedVector3{-normal.x, -normal.y, -normal.z};
    // The turn is worked out for the depth axis of this view. Faces that already line up give a
    // zero turn, and no rotate record is made.
    const FixedVector3 turn = PlaneRotationBetween(targetNormal, normal, DepthAxis());
    if (turn != FixedVector3{}) {
        auto* rotate = MakeRecord<K_TransformUndoRecord>(step, ActRotateAbout);
        rotate->SetIndex(face);
        rotate->SetTransformValues(FixedVector3{}, turn);
        // The points are in the opposite order to those of the move. Once the move has run, the
        // grabbed point lies at onTarget, so the turn starts from there.
        SetRecordPoints(rotate, onTarget, onFirst);
    }
    // This record is made even when the object neither moves nor turns, since the faces may
    // already touch without being connected.
    auto* connect = MakeRecord<K_ConnectUndoRecord>(step, ActConnect);
    connect->SetOther(target, targetFace);
    connect->SetIndex(face);
    FinishCommit(step, false, 6, true, false);
}

void K_DesignView::CommitObserverDrag(std::int32_t modifiers) {
    const K_Array* points = TrackedWorldPoints();
    // With no observer or fewer than two points nothing is changed, but the code below still ends
    // the drag and gives the tool back.
    if (observer_ && points->Count() >= 2) {
        FixedVector3 position{};
        FixedVector3 angles{};
        observer_->GetPlacement(&position, &angles);
        const FixedPoint2 b = WorldPointAt(points, points->Count() - 1);
        if (Tool() == kToolObserverMove) {
            // The observer keeps its depth in the view.
            FixedVector3 inView = record_->ProjectPoint(0, position);
            const FixedVector3 to = record_->ProjectPoint(1, FixedVector3{b.x, b.y, inView.z});
            observer_->SetPositionFixed(to.x, to.y, to.z);
        } else {
            const FixedVector3 inView = record_->ProjectPoint(0, position);
            // Coordinates are 16.16 fixed point, so dividing by 65536 gives whole units. The
            // direction runs from the observer to the release point.
            const double dh = (b.x - inView.x) / 65536.0;
            const double dv = (b.y - inView.y) / 65536.0;
            // A release exactly on the observer gives no direction, and the heading is then taken
            // as 0 before the correction below.
            double heading = dh == 0 && dv == 0 ? 0.0 : std::atan2(dv, dh);
            // 0x19220 / 65536 is about 1.5708, a quarter turn in radians. Unless the depth axis is
            // 1, a release straight above the observer, where atan2 gives 1.5708, therefore
            // becomes heading 0.
            if (DepthAxis() != 1) heading -= 0x19220 / 65536.0;
            // The angles are mapped into the view, only the one about its depth is replaced, and
            // all are mapped back. The result is a turn within this view, whichever way it looks.
            FixedVector3 view = record_->MapAngles(0, angles.x, angles.y, angles.z);
            view.z = static_cast<Fixed>(heading * 65536.0);
            const FixedVector3 world = record_->MapAngles(1, view.x, view.y, view.z);
            // Radians to 1/256 turns.
            constexpr double kTurnsPerRadian = 256.0 / (2.0 * 3.14159265358979323846);
            // The values stay in fixed point and only the unit changes. A quarter turn of 1.5708
            // radians, times about 40.74, becomes 64 of 256.
            observer_->SetAnglesFixed(static_cast<Fixed>(world.x * kTurnsPerRadian),
                                      static_cast<Fixed>(world.y * kTurnsPerRadian),
                                      static_cast<Fixed>(world.z * kTurnsPerRadian));
        }
    }
    // This must follow the commit, which still reads Tool() to tell a move from a turn.
    EndObserverDrag(modifiers);
    Update(kUpdateFull);
}

// Call this only after HitTest has taken the observer, because reservedTool_ holds the tool to
// restore only from then on. The window is told of the tool as well, as it was when the drag
// began.
void K_DesignView::EndObserverDrag(std::int32_t modifiers) {
    tool_ = reservedTool_;
    if (window_) window_->ToolChosen(reservedTool_, modifiers, 1);
    dragPart_ = 0;
    if (K_Array* objects = DragObjectList()) objects->SetCount(0);
    if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeObserver, 0);
}

// ---- new objects --------------------------------------------------------------------------------

bool K_DesignView::AllowsNewObjects() {
    // The site's answer is final when there is one. Only a view without a site tests the flags of
    // the current layer itself.
    if (DesignViewSite* site = Site()) return site->CheckNewObjectLayer() != 0;
    return CheckLayerFlagsForNewObject(window_ ? window_->CurrentLayer() : nullptr) != 0;
}

void K_DesignView::TrackDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // The outline drawn so far and its rubber line go first: they invert what lies under them,
    // and would take the new object's edges off the screen.
    K_EditView::TrackDrag(h, v, modifiers);
    K_Layer* layer = window_ ? window_->CurrentLayer() : nullptr;
    DesignViewSite* site = Site();
    const bool allowed = AllowsNewObjects();
    K_Array* outline = TrackedWorldList();
    // An outline needs at least two points. When the drawing is refused or too short, the tracking
    // is reset and the view redrawn, and the selection stays as it was.
    if (!allowed || !world_ || !record_ || !outline || outline->Count() < 2) {
        RecordTrackPoint(FixedPoint2{}, IntPoint{}, 0);
        Update(kUpdateFull);
        return;
    }
    // The old selection is dropped before the object is made, so that the new prism can end up as
    // the only selected object.
    SelectObject(nullptr, 1);
    K_ModelObject* made = world_->Owner()->NewModelObject();
    if (!made) return;
    made->Init(world_->Owner());
    auto* object = static_cast<K_ObjectNode*>(made);
    object->SetLayer(layer, 1);
    NewPrismChoices choices;
    // Without a site or a window the choices keep the defaults of NewPrismChoices; opacity is the
    // exception and is then set to 0xFFFF.
    if (site) site->ProfileFromPalette(&choices.kind, &choices.mode);
    choices.opacity = static_cast<std::uint16_t>(window_ ? window_->OpacityFromPalette() : 0xFFFF);
    // The polygon tool gives kind 1, the rectangle tool 2, and any other drawing tool 3.
    // CommitHandle later uses this kind to decide whether an edited outline may keep it.
    choices.outlineKind = Tool() == kToolPolygon ? 1 : Tool() == kToolRectangle ? 2 : 3;
    choices.axis = DepthAxis();
    // DesignRange fills the maximum first and the minimum second, the reverse of the order
    // TellNewObjectDepth takes below.
    DesignRange(choices.axis, &choices.maximum, &choices.minimum);
    if (window_) {
        choices.domeLevels = window_->Levels();
        choices.colour = window_->CurrentColour();
        choices.shading = static_cast<std::uint8_t>(window_->ShadingFromPalette());
    }
    choices.texture = document_ ? document_->SelectedTextureRecord() : nullptr;
    choices.world = world_;
    choices.point = ToWorldPixels(h, v);
    choices.dragged = DragObjects();

    K_UndoStep* step = BeginStep();
    if (!step) {
        // Until the step runs, the object belongs to this method, so each early return up to then
        // has to dispose of it.
        made->Dispose();
        return;
    }
    // A failure here is only noted. EndsWithoutEdit then drops the step before the object is
    // attached to it, and the object can be disposed of separately.
    if (!MakeNewPrismRecords(step, object, record_, outline, choices)) recordMissing_ = true;
    if (EndsWithoutEdit()) {
        made->Dispose();
        return;
    }
    step->AttachTargetToAll(object, nullptr, kObjectFamily);
    // The new object is charged with its outline and shape: a document at the bound of what
    // File > Open reads back takes no drawing, and the refused step freed the object.
    if (step->Run() == kResultPastReadBound) {
        // The object no longer exists at this point and must not be touched; only the drawn track
        // is cleared.
        RecordTrackPoint(FixedPoint2{}, IntPoint{}, 0);
        Update(kUpdateFull);
        return;
    }
    // Surfaces and outlines are made after the run, because before it the records have not yet
    // given the object its shape.
    object->UpdateSurfaces();
    EnsureOutlineInEveryView(object);

    const std::uint16_t flags = layer ? layer->GetFlags() : 0;
    // An object on a locked, hidden or trace layer is placed but not selected. Without a current
    // layer the flags are 0, and the object is selected.
    if (!(flags & (kLayerLock | kLayerHide | kLayerTrace))) {
        object->SetSelectionState(kPartObject);
        if (K_Array* selection = SelectionList()) selection->AppendPointer(object);
    }
    Update(kUpdateFull);
    TellNewObjectDepth(choices.minimum, choices.maximum);
    if (window_) {
        window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeObjectsPlaced, 0);
        window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeAppearance, 0);
    }
}

void K_DesignView::TellNewObjectDepth(Fixed from, Fixed to) {
    ShellSetInfoBarText(NewObjectDepthText(from, to).c_str());
}

// ---- rubber band and keys -----------------------------------------------------------------------

void K_DesignView::SelectInRect(const IntRect& rect, std::int32_t modifiers) {
    if (!world_ || !record_) return;
    // The corners are passed as top, left, bottom, right, so the vertical value comes first in
    // each pair.
    const IntRect world = RectToWorldUnits(rect.top, rect.left, rect.bottom, rect.right);
    const std::int32_t mode = Tool() == kToolLock && (modifiers & kModifierCtrl) ? 1 : 4;
    K_Array* found = NewArray(0, kPointerSize, 4);
    if (!found) return;
    K_ModelObject* parent = nullptr;
    // Both worlds add to the same list, so one band can take ordinary and traced objects together.
    world_->CollectInRect(found, world, &parent, record_, mode);
    if (traceRoot_) traceRoot_->CollectInRect(found, world, &parent, record_, mode);
    SelectObject(nullptr, 1);
    // The select tool only selects what was found. For any other tool the found objects become the
    // drag list and the tool is applied as if they had been dragged, so one band with the lock
    // tool commits them all in a single step.
    if (Tool() == kToolSelect) {
        SelectEachInTurn(found);
    } else if (K_Array* objects = DragObjectList()) {
        found->CopyTo(objects);
        ApplyDrag(modifiers);
    }
    // Only the list is destroyed; the objects in it still belong to their world.
    found->Destroy();
}

void K_DesignView::Nudge(std::int32_t key, std::int32_t modifiers) {
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0 || !record_) return;
    FixedPoint2 from{};
    FixedPoint2 to{};
    // With Ctrl the selection moves by whole ruler steps, so the distance does not depend on the
    // zoom. Without it the arrow key moves by screen pixels, and their size in the world follows
    // the current view.
    if (modifiers & kModifierCtrl) {
        Fixed sx = kFixedOne;
        Fixed sy = kFixedOne;
        if (DesignViewSite* site = Site()) site->RulerSteps(&sx, &sy);
        to = ArrowKeyRulerStep(key, sx, sy);
    } else {
        const IntPoint pixels = ArrowKeyPixels(key);
        // Both ends are converted, because only their difference matters and the view's origin
        // drops out of it. If pixel 0 lies at 300 and pixel 1 at 301, the move is 1.
        from = ScreenToWorld(0, 0, kPanePoint);
        to = ScreenToWorld(pixels.h, pixels.v, kPanePoint);
    }
    K_UndoStep* step = BeginStep();
    if (!step) return;
    SetRecordPoints(MakeRecord<K_PointEditUndoRecord>(step, ActMove), PlaneToWorld(from.x, from.y),
                    PlaneToWorld(to.x, to.y));
    K_Array* objects = DragObjectList();
    // FinishCommit takes its objects from the drag list, so the selection is copied there. It
    // empties that list afterwards, and the selection itself is untouched.
    selection->CopyTo(objects);
    FinishCommit(step, false, 6, true, false);
}
