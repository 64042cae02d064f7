// K_DesignView: binding to the document, drawing, the view and home commands, the selection rule
// and the anchor.
#include "design/design_view.h"

#include <algorithm>
#include <new>
#include <string>

#include "app/controller.h"
#include "app/document.h"
#include "app/settings.h"
#include "core/alert.h"
#include "core/array.h"
#include "core/cursor.h"
#include "design/design_popup_menu.h"
#include "design/design_view_rules.h"
#include "design/document_observer.h"
#include "design/editor_window.h"
#include "design/view_commands.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "math/angles.h"
#include "model/object_node.h"
#include "model/view_record.h"
#include "walk/observer.h"

// The menu list's AppendMenu, not the system's.
#undef AppendMenu

namespace {

// DrawObserverAt leaves this mode set once its transparent drawing is done.
constexpr std::int32_t kTextModeOpaque = 4;

// The cast is unchecked: the list must hold object nodes and i must lie within its count.
K_ObjectNode* NodeAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_ObjectNode*>(list->PointerAt(i));
}

}  // namespace

// The popup menu is optional. When memory runs out or Build fails, popupMenu_ stays null and the
// view works without it, so code that uses the pointer has to test it first.
void K_DesignView::Init(std::int32_t creationFlags) {
    K_EditView::Init(creationFlags);
    homePoint_ = FixedVector3{};
    strips_.ForgetAll();
    popupMenu_ = new (std::nothrow) K_DesignPopupMenu;
    // A non-zero answer from Build means failure. The half-built menu is disposed of here, before
    // it can reach the menu list.
    if (popupMenu_ && popupMenu_->Build(this) != 0) {
        popupMenu_->Dispose();
        popupMenu_ = nullptr;
    }
    if (popupMenu_ && GetMenuList()) GetMenuList()->AppendMenu(popupMenu_);
}

// The outlines were made for this view's record inside trees that the view does not own, so they
// are freed while record_ and both roots are still set. The pointers are cleared next, and the
// base class is torn down last.
void K_DesignView::Destroy() {
    if (popupMenu_) popupMenu_->Dispose();
    popupMenu_ = nullptr;
    strips_.ForgetAll();
    if (record_) {
        if (world_) world_->FreeViewOutline(record_);
        if (traceRoot_) traceRoot_->FreeViewOutline(record_);
    }
    world_ = traceRoot_ = nullptr;
    hitObject_ = nullptr;
    dropTarget_ = nullptr;
    K_EditView::Destroy();
}

// Takes the trees, the observer and the selection from the window's record. With a null window
// these members keep their earlier values, and the popup menu's owner becomes null.
void K_DesignView::AttachWindow(K_EditorWindow* window) {
    K_EditView::AttachWindow(window);
    if (ControllerRecord* record = window ? window->Record() : nullptr) {
        world_ = static_cast<K_ObjectNode*>(record->world);
        traceRoot_ = static_cast<K_ObjectNode*>(record->traceRoot);
        observer_ = static_cast<K_Observer*>(record->observer);
        // A record without a selection list leaves the present list in place.
        if (record->selection) SetSelectionList(record->selection);
    }
    // The window's next handler is its document: textures, clipboard numbering, properties and
    // templates are the document's.
    if (auto* document = window ? dynamic_cast<K_Document*>(window->NextHandler()) : nullptr)
        document_ = document;
    // Needs the roots taken from the record above. Objects that were in the trees before this view
    // was attached get their outlines for it here.
    if (record_) {
        if (world_) world_->EnsureViewOutline(record_);
        if (traceRoot_) traceRoot_->EnsureViewOutline(record_);
    }
    // Both targets start at the world, the same state that ForgetDropTarget returns to.
    hitObject_ = world_;
    dropTarget_ = world_;
    if (popupMenu_) popupMenu_->SetOwner(window);
}

// Null when there is no window or when the window is not a design view site. Callers then do the
// work for this view alone, as RedrawMarks, DesignRange and HandleCommand do.
DesignViewSite* K_DesignView::Site() const {
    return dynamic_cast<DesignViewSite*>(window_);
}

// World axis as 1 x, 2 y, 3 z; without a record the depth is taken along z.
std::int32_t K_DesignView::DepthAxis() const {
    return record_ ? record_->DepthAxis() : 3;
}

// Kinds run from 1 to 6 and others are ignored. The same kind given again still rebuilds the
// outlines; HandleCommand tests for that before it calls here.
void K_DesignView::SetViewKind(std::int32_t kind) {
    if (!record_ || kind < 1 || kind > 6) return;
    record_->SetKind(static_cast<std::int16_t>(kind));
    // The outlines are projections along the old direction: build them again.
    for (K_ObjectNode* root : {traceRoot_, world_}) {
        if (!root) continue;
        root->FreeViewOutline(record_);
        root->EnsureViewOutline(record_);
    }
    // The limits depend on the content's box as projected by the record, so they are worked out
    // after the kind has changed and before the redraw.
    ComputeScrollLimits();
    Update(kUpdateFull);
}

void K_DesignView::ViewChanged() {
    // Outlines keep the projection of their last rebuild: a new scale or origin needs new ones,
    // or untouched objects would be drawn and hit where they were.
    if (world_) world_->UpdateViews(1);
    // Both trees are rebuilt before the base class handles the change, so a drawing it starts
    // already finds the new outlines.
    if (traceRoot_) traceRoot_->UpdateViews(1);
    K_EditView::ViewChanged();
    if (window_) window_->ReceiveCommand(nullptr, kNoticeRefresh, kDepthRulerWindowKind, 0);
}

// The box starts as the "no box" pair, which is what gets projected when there is no document. The
// base class then receives the rectangle already filled in.
void K_DesignView::GetContentBounds(IntRect* rect) {
    FixedVector3 first = kNoBoxFirst;
    FixedVector3 second = kNoBoxSecond;
    if (document_) document_->GetDesignBox(&first, &second);
    *rect = ContentBoundsInView(first, second, record_);
    K_EditView::GetContentBounds(rect);
}

// A tool's fixed text comes first. If there is none and the tool draws new objects, the text is
// the depth span instead; with neither, no help is shown. Nothing is shown during a drag.
void K_DesignView::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if (dragState_ != kDragNone) return;
    const bool overObserver =
        observer_ && record_ && PointerOverObserver(IntPoint{h, v}, ObserverPixel());
    const char* text = DesignViewToolTip(Tool(), (modifiers & kModifierCtrl) != 0, overObserver);
    // Declared outside the block below because text may point into it until ShowHelpText has run.
    std::string depth;
    if (!text && DrawsNewObjects(Tool())) {
        // What the next object drawn here will span in depth, as the rulers' marks set it.
        Fixed maximum = 0, minimum = 0;
        DesignRange(DepthAxis(), &maximum, &minimum);
        depth = NewObjectDepthText(minimum, maximum);
        text = depth.c_str();
    }
    if (!text) return;
    IntRect around = content_;
    ClampRectNearPoint(&around, h, v);
    ShowHelpText(h, v, &around, text);
}

// Drops pointers to objects that may no longer be in the world. DrawRulerGuides calls it after a
// full drawing.
void K_DesignView::ForgetDropTarget() {
    // The strips' objects may have left the world as well, to be freed with the undo step.
    strips_.ForgetAll();
    dropTarget_ = world_;
    // A drag in progress keeps the object it began with; otherwise the hit object goes back to the
    // world as well.
    if (hitObject_ != world_ && dragState_ == kDragNone) hitObject_ = world_;
}

// Adds the scroll offset to a pane pixel: pixel (10, 20) with a scroll of (100, 50) gives (110,
// 70).
IntPoint K_DesignView::ToWorldPixels(std::int32_t h, std::int32_t v) const {
    return IntPoint{h + Mapping().scrollH, v + Mapping().scrollV};
}

// Needs record_ to be set. The first argument of the record's projections is the direction: 1 goes
// from the view to the world, as here, and 0 from the world to the view.
FixedVector3 K_DesignView::PlaneToWorld(Fixed h, Fixed v) const {
    return record_->ProjectPlanePoint(1, h, v);
}

// ---- drawing ------------------------------------------------------------------------------------

void K_DesignView::DrawRulerGuides(std::int32_t reason) {
    // Draws the objects as well as the guides, and the base class adds its part afterwards, over
    // the objects. The reason selects what is drawn: the world alone for the offscreen, both trees
    // for the printer, and on screen the selection marks and the observer too.
    if (record_ && world_) {
        if (reason == kUpdateOffscreen) {
            world_->DrawOutline(record_);
        } else if (reason == kUpdatePrinter) {
            // An outline keeps the projection of its last rebuild, so both trees are rebuilt
            // before the printing and once more after it.
            if (traceRoot_) traceRoot_->UpdateViews(1);
            world_->UpdateViews(1);
            if (traceRoot_) traceRoot_->DrawOutline(record_);
            world_->DrawOutline(record_);
            world_->UpdateViews(1);
            if (traceRoot_) traceRoot_->UpdateViews(1);
        } else {
            // The trace tree goes first so that the world's outlines lie over it.
            if (traceRoot_) traceRoot_->DrawOutline(record_);
            world_->DrawOutline(record_);
            if (K_Array* selection = SelectionList()) {
                for (std::int32_t i = 0; i < selection->Count(); ++i)
                    NodeAt(selection, i)->DrawSelected(record_);
            }
            // Comes after the outlines and marks because the observer is drawn by exclusive-or:
            // anything painted over it later would stop a second drawing from erasing it.
            DrawObserver();
            // A full drawing shows no drop feedback: the target starts again from the world.
            if (reason == kUpdateFull) ForgetDropTarget();
        }
    }
    K_EditView::DrawRulerGuides(reason);
}

// Keeps the pixel and heading it drew with. The observer or the scroll may have changed by the
// time it must be erased, and erasing needs exactly the same drawing again.
void K_DesignView::DrawObserver() {
    if (!observer_ || !record_) return;
    const ObserverMarker marker = ObserverMarkerIn(*observer_, *record_, Mapping());
    DrawObserverAt(marker.pixel, marker.heading);
    observerShown_ = true;
    shownObserver_ = marker.pixel;
    shownHeading_ = marker.heading;
}

void K_DesignView::RedrawObserver() {
    if (!observer_ || !record_ || !GetHwnd()) return;
    BeginPaneDrawing();
    // Repeats the last drawing to erase it, then draws at the present place. If the marker moves
    // from (100, 80) to (120, 80), the first call restores the pixels around (100, 80) and the
    // second puts the marker at (120, 80).
    if (observerShown_) DrawObserverAt(shownObserver_, shownHeading_);
    DrawObserver();
    EndPaneDrawing();
}

// p is the marker's pixel and d the offset from it to the end of the heading line, not a second
// point.
void K_DesignView::DrawObserverAt(IntPoint p, IntPoint d) {
    const std::int32_t axis = DepthAxis();
    // Not-XOR and an exclusive-or picture: drawing the observer twice in one place erases it.
    SetTextMode(kTextModeTransparent);
    SetPenMode(kPenModeNotXor);
    SetPenPattern(1);
    SetForeColor(kBlackColor);
    MovePenTo(p.h, p.v);
    DrawLineTo(p.h + d.h, p.v + d.v);
    // Glyph 0 serves views along z and glyph 1 the views along x or y. Without a document there is
    // no picture and the heading line stands alone.
    K_Offscreen* picture = document_ ? document_->Glyph(axis == 3 ? 0 : 1) : nullptr;
    HDC port = GetCurrentPort();
    if (picture && port) {
        HDC from = static_cast<HDC>(picture->GetDC(nullptr));
        // The 16 by 16 picture starts 7 pixels left of and above p: for p at (100, 80) it covers
        // 93 to 108 across and 73 to 88 down.
        if (from) BitBlt(port, p.h - 7, p.v - 7, 16, 16, from, 0, 0, SRCINVERT);
        picture->ReleaseDC(from);
    }
    // Later drawing in the same port expects the plain modes, so both are put back.
    SetPenMode(kPenModeCopy);
    SetTextMode(kTextModeOpaque);
}

// Sets no pen mode, so the mode the caller has chosen decides how the outline looks and whether
// drawing it again removes it.
void K_DesignView::DrawObserverDragFeedback(IntPoint p) const {
    const std::vector<IntPoint> outline = ObserverDragOutline(Tool(), p, ObserverPixel());
    if (outline.empty()) return;
    MovePenTo(outline[0].h, outline[0].v);
    for (std::size_t i = 1; i < outline.size(); ++i)
        DrawLineTo(outline[i].h, outline[i].v);
}

// Asks the site first so that the document's other design views show the change too. If there is
// no site, or it answers false, the marks are drawn in this view alone.
void K_DesignView::RedrawMarks(K_ObjectNode* object, const K_Array* list) {
    if (DesignViewSite* site = Site(); site && site->RedrawSelection(object, list)) {
        // The other views aligned the marks' dot pattern with their own scroll.
        if (record_) record_->AlignDotPattern();
    } else {
        RedrawSelectionMarks(object, list);
    }
}

void K_DesignView::EnsureOutlineInEveryView(K_ObjectNode* object) {
    if (record_) object->EnsureViewOutline(record_);
    // The document's other views draw and hit the object by their own outlines of it.
    for (std::int32_t i = 0; document_ && i < document_->ChildCount(); ++i) {
        auto* window = dynamic_cast<K_EditorWindow*>(document_->ChildAt(i));
        ViewRecord* other = window ? window->ViewRecordOfView() : nullptr;
        // This view's own record was dealt with above, and windows whose view is not a design view
        // are passed over.
        if (other && other != record_ && dynamic_cast<K_DesignView*>(window->View()))
            object->EnsureViewOutline(other);
    }
}

// Draws in this view alone, for one object, a list or both; either may be null. It leaves the
// selection list and the objects' selection states as they are.
void K_DesignView::RedrawSelectionMarks(K_ObjectNode* object, const K_Array* list) {
    if (!record_ || !GetHwnd()) return;
    // The marks' dots lie where this view's full drawing puts them.
    record_->AlignDotPattern();
    BeginPaneDrawing();
    // An object selected as it is made (a new group) has no outline in this view yet: its marks
    // need one, here and at every later drawing.
    if (object) {
        object->EnsureViewOutline(record_);
        object->DrawSelected(record_);
    }
    if (list) {
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            // A long list shows the busy cursor, set again at entries 255, 511 and so on.
            if (i % 256 == 255) SetCursorById(kBusyCursorId);
            NodeAt(list, i)->EnsureViewOutline(record_);
            NodeAt(list, i)->DrawSelected(record_);
        }
    }
    EndPaneDrawing();
}

// ---- selection ----------------------------------------------------------------------------------

std::int32_t K_DesignView::SelectObject(K_ObjectNode* object, std::int32_t clearFirst) {
    // Without clearFirst an object is toggled: a selected one is removed, another is added unless
    // the rooms rule refuses it. With clearFirst the list is emptied before the object is added,
    // and a null object leaves it empty. The answer is 1 for a refusal and 0 otherwise.
    K_Array* selection = SelectionList();
    if (!selection) return 0;
    bool add = object != nullptr;
    std::int32_t result = 0;
    if (selection->Count() > 0) {
        const std::int32_t at = object ? selection->FindPointer(object) : -1;
        if (clearFirst) {
            // The marks are redrawn while the list is still full and the objects still count as
            // selected. Emptying the list first would leave nothing to tell which marks to remove.
            RedrawMarks(nullptr, selection);
            for (std::int32_t i = 0; i < selection->Count(); ++i)
                NodeAt(selection, i)->SetSelectionState(kPartNone);
            selection->SetCount(0);
        } else if (at >= 0) {
            // Same order as for clearing: the marks are redrawn before the state is reset.
            RedrawMarks(object, nullptr);
            selection->Delete(at);
            object->SetSelectionState(kPartNone);
            add = false;
        } else if (object && SelectionRefuses(selection, object, traceRoot_)) {
            object->SetSelectionState(kPartNone);
            ShowAlert("Can not select objects in separate rooms.");
            add = false;
            result = 1;
        }
    }
    // The two roots stand for the whole trees and do not enter the selection. The state is set
    // before the marks are drawn.
    if (add && object != world_ && object != traceRoot_) {
        selection->AppendPointer(object);
        object->SetSelectionState(kPartObject);
        RedrawMarks(object, nullptr);
    }
    // Reached after a refusal or a bare clearing too, so the design word and the remembered
    // duplicates do not outlive a selection attempt.
    if (document_) document_->SetDesignWord(nullptr);
    duplicates_.Forget();
    return result;
}

void K_DesignView::SelectEachInTurn(const K_Array* objects) {
    // Gives a whole list the toggling that SelectObject does for one object, but gathers the
    // drawing and the alert. The rule function gets the selection list itself; this method then
    // sets states and redraws marks from its answer.
    K_Array* selection = SelectionList();
    if (!selection || !objects) return;
    // The leading colons pick the free rule function; without them the name would mean this
    // method.
    const SelectionTurns turns = ::SelectEachInTurn(selection, objects, world_, traceRoot_);
    for (K_ModelObject* object : turns.removed) {
        auto* node = static_cast<K_ObjectNode*>(object);
        RedrawMarks(node, nullptr);
        node->SetSelectionState(kPartNone);
    }
    for (K_ModelObject* object : turns.refused)
        static_cast<K_ObjectNode*>(object)->SetSelectionState(kPartNone);
    // One alert covers the whole list, however many objects were refused.
    if (!turns.refused.empty()) ShowAlert("Can not select objects in separate rooms.");
    // Collects the added objects so that their marks are drawn in one pass.
    K_Array* added = NewArray(0, kPointerSize, 64);
    for (K_ModelObject* object : turns.added) {
        auto* node = static_cast<K_ObjectNode*>(object);
        node->SetSelectionState(kPartObject);
        // Without memory for the list, each object's marks are drawn on their own.
        if (!added || added->AppendPointer(node) < 0) RedrawMarks(node, nullptr);
    }
    if (added && added->Count() > 0) RedrawMarks(nullptr, added);
    if (added) added->Destroy();
    if (document_) document_->SetDesignWord(nullptr);
    duplicates_.Forget();
}

// Empties the selection first; a value other than 1 stops there, which makes this the way to
// deselect too.
void K_DesignView::SelectAll(std::int32_t select) {
    SelectObject(nullptr, 1);
    if (select != 1) return;
    K_Array* shown = NewArray(0, kPointerSize, 256);
    if (!shown) return;
    // Lists the direct children of both roots whose display flags are zero. Objects nested deeper
    // are not listed themselves.
    for (K_ObjectNode* root : {world_, traceRoot_}) {
        for (std::int32_t i = 0; root && i < root->ChildCount(); ++i) {
            auto* child = static_cast<K_ObjectNode*>(root->ChildAt(i));
            if (child->GetDisplayFlags() == 0) shown->AppendPointer(child);
        }
    }
    // Goes through the same rule as a list picked by hand, so objects in separate rooms may be
    // refused here as well.
    SelectEachInTurn(shown);
    shown->Destroy();
}

// Projects the middle of the object's box and pans so that this point comes to the middle of the
// pane. The projected depth, z, plays no part in it.
void K_DesignView::CentreOnObject(K_ModelObject* object) {
    if (!object || !record_) return;
    FixedVector3 low;
    FixedVector3 high;
    object->GetBounds(&low, &high);
    const FixedVector3 inView = record_->ProjectPoint(0, BoxMiddle(low, high));
    const IntPoint middle = Centre();
    PanBy(kUpdateScrolled, FixedPoint2{inView.x, inView.y},
          ScreenToWorld(middle.h, middle.v, kPanePoint));
    Update(kUpdateBarsEnabled);
}

// Answers with the middle of the dragged objects in view coordinates. Note that angle receives the
// depth of that point, not an angle. Either pointer may be null.
void K_DesignView::DefaultAnchor(FixedVector3* point, Fixed* angle) {
    const K_Array* objects = DragObjects();
    if (!objects || objects->Count() == 0 || !record_) {
        K_EditView::DefaultAnchor(point, angle);
        return;
    }
    const FixedVector3 inView = record_->ProjectPoint(0, ObjectsWholeMiddle(objects));
    if (point) *point = inView;
    if (angle) *angle = inView.z;
}

// Lends the drag list the selection for one DefaultAnchor call. The list is empty afterwards
// whatever it held before, so this must not be called while a drag still needs it.
FixedVector3 K_DesignView::SelectionAnchor() {
    FixedVector3 point{};
    Fixed angle = 0;
    K_Array* objects = DragObjectList();
    if (objects && SelectionList()) SelectionList()->CopyTo(objects);
    DefaultAnchor(&point, &angle);
    if (objects) objects->SetCount(0);
    return point;
}

// The site's range comes first, so that the view agrees with its window's rulers. Without a site
// the range is measured from the document's own box.
void K_DesignView::DesignRange(std::int32_t axis, Fixed* maximum, Fixed* minimum) const {
    if (DesignViewSite* site = Site()) {
        site->DesignRange(axis, maximum, minimum);
        return;
    }
    FixedVector3 first = kNoBoxFirst;
    FixedVector3 second = kNoBoxSecond;
    if (document_) document_->GetDesignBox(&first, &second);
    RangeAlongAxis(first, second, axis, maximum, minimum);
}

// Five levels when there is no window or it has no settings.
std::int32_t K_DesignView::DefaultLevels() const {
    auto* settings = window_ ? dynamic_cast<K_Settings*>(window_->Settings()) : nullptr;
    return settings ? settings->Defaults()->levels : 5;
}

// Answers 1 for a cancelled prompt as well, so that HandleCommand reports the command as handled.
std::int32_t K_DesignView::PromptForLevels(std::int32_t modifiers) {
    std::int32_t count = DefaultLevels();
    if (!PromptForCount("Levels", "Set Number of Levels", modifiers, &count)) return 1;
    // Limits the number typed to 1 to 16: 0 becomes 1 and 40 becomes 16.
    SetSidesOrLevels(std::clamp<std::int32_t>(count, 1, 16), 0);
    return 1;
}

// ---- commands -----------------------------------------------------------------------------------

void K_DesignView::CentreOnHome() {
    if (!record_) return;
    // The pan takes the home point's place in the view to whatever lies under the pane's middle
    // pixel.
    const FixedVector3 home = record_->ProjectPoint(0, homePoint_);
    const IntPoint middle = Centre();
    PanBy(kUpdateScrolled, FixedPoint2{home.x, home.y},
          ScreenToWorld(middle.h, middle.v, kPanePoint));
    Update(kUpdateBarsEnabled);
}

// Without an observer the world's origin stands in for it. Both branches use record_, which must
// be set.
FixedVector3 K_DesignView::ObserverInView() const {
    return observer_ ? ObserverInViewPlane(*observer_, *record_)
                     : record_->ProjectPoint(0, FixedVector3{});
}

IntPoint K_DesignView::ObserverPixel() const {
    const FixedVector3 o = ObserverInView();
    return WorldToScreen(o.x, o.y, kPanePoint);
}

std::int32_t K_DesignView::HandleCommand(std::int32_t code, std::int32_t modifiers) {
    // A command during a drag is left unhandled, since it could change the view or the objects
    // under the drag.
    if (dragState_ != kDragNone) return 0;
    // With a site the change is the window's to make. Without one the view changes itself, and
    // skips a kind it already shows because SetViewKind would rebuild the outlines.
    auto changeKind = [this](std::int32_t kind) {
        if (DesignViewSite* site = Site())
            site->ChangeViewKind(kind);
        else if (!record_ || record_->Kind() != kind)
            SetViewKind(kind);
    };
    const IntPoint middle = Centre();
    const DesignViewCommand command = DesignViewCommandFor(code);
    switch (command.action) {
        case DesignViewAction::kNone:
            return K_EditView::HandleCommand(code, modifiers);
        case DesignViewAction::kViewKind:
            changeKind(command.argument);
            break;
        case DesignViewAction::kOppositeKind:
            if (record_) changeKind(OppositeViewKind(record_->Kind()));
            break;
        case DesignViewAction::kCentreOnHome:
            CentreOnHome();
            break;
        case DesignViewAction::kCentreOnObserver: {
            const FixedVector3 o = ObserverInView();
            PanBy(kUpdateScrolled, FixedPoint2{o.x, o.y},
                  ScreenToWorld(middle.h, middle.v, kPanePoint));
            Update(kUpdateBarsEnabled);
            break;
        }
        case DesignViewAction::kObserverToCentre:
        case DesignViewAction::kObserverToHome: {
            if (!observer_) break;
            const FixedVector3 o = ObserverInView();
            // The target starts as the pane's middle and is replaced by the projected home point
            // for the other command; the rest of the move is shared.
            FixedPoint2 to = ScreenToWorld(middle.h, middle.v, kPanePoint);
            if (command.action == DesignViewAction::kObserverToHome) {
                const FixedVector3 home = record_->ProjectPoint(0, homePoint_);
                to = FixedPoint2{home.x, home.y};
            }
            FixedVector3 position{};
            FixedVector3 angles{};
            observer_->GetPlacement(&position, &angles);
            position = MovedAlongViewPlane(*record_, position, FixedPoint2{o.x, o.y}, to);
            observer_->SetPositionFixed(position.x, position.y, position.z);
            // Tells the window that the observer was edited; a design window passes this on to its
            // document.
            if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeObserver, 0);
            break;
        }
        case DesignViewAction::kLevelObserver:
            if (observer_) {
                // Level: no roll or pitch, the heading kept.
                FixedVector3 position{};
                FixedVector3 angles{};
                observer_->GetPlacement(&position, &angles);
                observer_->SetAnglesFixed(0, 0, HeadingInTurnUnits(angles.z));
                if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeObserver, 0);
            }
            break;
        case DesignViewAction::kLevels:
            return PromptForLevels(modifiers);
        case DesignViewAction::kProfile:
            SetProfile(command.argument, command.second);
            break;
        case DesignViewAction::kFlipPrisms:
            FlipPrisms(-1);
            break;
        case DesignViewAction::kObjectProperties:
            ShowObjectProperties();
            break;
        case DesignViewAction::kHomeAtObserver:
            if (observer_) {
                FixedVector3 angles{};
                // Writes the observer's position straight into homePoint_. The angles are asked
                // for along with it and dropped, and the view does not pan.
                observer_->GetPlacement(&homePoint_, &angles);
            }
            break;
        case DesignViewAction::kHomeAtCentre:
            // The old home point goes in too, because the pane's middle gives just two of the
            // three coordinates.
            homePoint_ = PlacedInViewPlane(*record_, homePoint_,
                                           ScreenToWorld(middle.h, middle.v, kPanePoint));
            break;
    }
    // Also reached when a command had no observer or record to work on: it still counts as handled
    // and does not go on to the base class.
    return 1;
}
