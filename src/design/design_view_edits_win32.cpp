// K_DesignView: the edit commands (undo, delete, the clipboard), the transform resets and the
// layer commands, each edit one undo step of kind 1.
#include "app/document.h"
#include "core/array.h"
#include "core/four_char_code.h"
#include "design/design_view.h"
#include "design/design_view_records.h"
#include "design/design_view_rules.h"
#include "design/editor_window.h"
#include "design/view_notices.h"
#include "model/document_growth.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "textures/texture_record.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::int32_t kObjectFamily = 1;

K_ObjectNode* NodeAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_ObjectNode*>(list->PointerAt(i));
}

}  // namespace

// A negative answer is a failure, which DropGalleryItem tests to decide on the alert. An unknown
// code answers 0 and changes nothing.
std::int32_t K_DesignView::EditOperation(std::int32_t code, std::int32_t modifiers) {
    switch (code) {
        case FourCC("UNDO"):
            return Undo();
        case FourCC("CLER"):
            return Clear(modifiers);
        case FourCC("COPY"):
            return Copy();
        case FourCC("CUTT"): {
            // Only a good copy may take the originals away; with nothing selected the copy
            // answers 1 and the deletion the failure that sounds the alert.
            const std::int32_t copied = Copy();
            if (copied < 0) return copied;
            // The modifiers are not handed on, so Ctrl held during a cut does not set the remove
            // record to mode 0 as it does in a plain delete.
            return Clear(0);
        }
        case FourCC("PAST"):
            return Paste(modifiers);
        case FourCC("DUPL"):
            return Duplicate();
        default:
            return 0;
    }
}

// Runs the current step backwards and then brings the selection list into line with the objects it
// touched. Having no step, or one of another kind, is not a failure: the answer is 0 and nothing
// is redrawn.
std::int32_t K_DesignView::Undo() {
    K_UndoStep* step = GetUndoStep();
    if (!step || step->GetKind() != kUndoKindObjects) return 0;
    K_Array* targets = NewArray(0, kPointerSize, 4);
    if (!targets) return -1;
    // The targets are listed before the run because a refused run empties the step, and the loop
    // below needs them afterwards.
    step->CollectTargets(kUndoKindObjects, targets);
    // The step is inverted in place and not discarded here, so a following UNDO can invert the
    // same step again.
    step->Invert();
    // An undo the bound refused put everything back and emptied the step: the targets may be
    // gone with it, and the selection stands as it was.
    if (step->Run() == kResultPastReadBound) targets->SetCount(0);
    // The selection follows the targets' states; a target that left the world leaves it too.
    K_Array* selection = SelectionList();
    for (std::int32_t i = 0; i < targets->Count(); ++i) {
        K_ObjectNode* object = NodeAt(targets, i);
        // An object without a parent is outside the world. It gets no view update and can only
        // leave the selection.
        const bool inWorld = object->Parent() != nullptr;
        if (inWorld) {
            object->UpdateViews(1);
            EnsureOutlineInEveryView(object);
        }
        if (!selection) continue;
        const std::int32_t at = selection->FindPointer(object);
        // An object brought back onto a locked or hidden layer comes back unselected.
        if (LayerRefusesSelection(*object)) object->SetSelectionState(kPartNone);
        const bool selected = inWorld && object->GetSelectionState() != kPartNone;
        // Only a mismatch between state and list is corrected, which keeps an object from being
        // listed twice. A target at index 2 that lost its parent is deleted there; a selected one
        // with index -1 is appended; in the other cases the list already agrees.
        if (!selected && at >= 0)
            selection->Delete(at);
        else if (selected && at < 0)
            selection->AppendPointer(object);
    }
    targets->Destroy();
    // The target remembered from a drag may be an object this run took out of the world.
    ForgetDropTarget();
    Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
    return 0;
}

std::int32_t K_DesignView::Clear(std::int32_t modifiers) {
    K_Array* selection = SelectionList();
    // Nothing to delete: a failure, so that the command sounds the alert, and no step, so that
    // the last edit can still be undone.
    if (!selection || selection->Count() == 0) return -1;
    K_UndoStep* step = BeginStep();
    if (!step) return -1;
    auto* record = MakeRecord<K_InsertRemoveUndoRecord>(step, ActRemove);
    if (modifiers & kModifierCtrl) record->SetMode(0);
    // This is tested before the selection is touched, so a command that stops here leaves the same
    // objects selected.
    if (EndsWithoutEdit()) return -1;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        K_ObjectNode* object = NodeAt(selection, i);
        object->SetSelectionState(kPartNone);
        step->AttachTargetToAll(object, nullptr, kObjectFamily);
    }
    // The list is emptied only after the loop has attached its objects to the step. From then on
    // the step is what leads back to them: Undo collects its targets from there, not from the
    // selection.
    selection->SetCount(0);
    step->Run();
    ForgetDropTarget();
    Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
    return 0;
}

// Puts one record for the tool into a new step and runs it over the whole selection: rotation,
// scale back to one on all three axes, or the four skew offsets back to zero. Any other tool
// returns before a step is begun.
void K_DesignView::ResetTransform(std::int32_t tool) {
    K_Array* selection = SelectionList();
    const bool known = tool == kToolRotate || tool == kToolSkew || tool == kToolResize;
    // Nothing selected: no step, so the previous edit can still be undone.
    if (!selection || selection->Count() == 0 || !known) return;
    K_UndoStep* step = BeginStep();
    if (!step) return;
    if (tool == kToolRotate) {
        MakeRecord<K_TransformUndoRecord>(step, ActSetRotation);
    } else if (tool == kToolResize) {
        MakeRecord<K_TransformAxisUndoRecord>(step, ActSetScale)
            ->SetTransformValues(FixedVector3{kFixedOne, kFixedOne, kFixedOne}, FixedVector3{});
    } else {
        // Only kToolSkew gets this far, since the test of known has turned away every tool but the
        // three.
        MakeRecord<K_OffsetsUndoRecord>(step, ActSetOffsets)->SetOffsets(0, 0, 0, 0);
    }
    if (EndsWithoutEdit()) return;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        // Whatever part of an object was selected before, the object is in the state kPartObject
        // once its transform is reset.
        NodeAt(selection, i)->SetSelectionState(kPartObject);
        step->AttachTargetToAll(NodeAt(selection, i), nullptr, kObjectFamily);
    }
    step->Run();
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        K_ObjectNode* object = NodeAt(selection, i);
        object->UpdateViews(1);
        // Resize and skew also report each object as changed; a rotation reset relies on the view
        // update and the closing notice.
        if (tool != kToolRotate && window_) window_->ObjectChanged(object, kCodeLayerContents);
    }
    Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
}

// One routine serves two counts. With sides set, the count goes to objects of outline kind 3;
// otherwise it goes to prisms of form 4 or 5 as segments. Selected objects that do not qualify are
// passed over, so a mixed selection is edited in part.
void K_DesignView::SetSidesOrLevels(std::int32_t count, std::int32_t sides) {
    K_Array* selection = SelectionList();
    // The minimum of three holds for sides only: a count of 2 is turned away with sides set and
    // goes on without it.
    if (!selection || (sides && count < 3)) return;
    K_Array* targets = NewArray(0, kPointerSize, 4);
    if (!targets) return;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        K_ObjectNode* object = NodeAt(selection, i);
        const bool takes = sides
                               ? object->GetOutlineKind() == 3
                               : object->IsPrism() && (object->Form() == 4 || object->Form() == 5);
        if (takes) targets->AppendPointer(object);
    }
    // Without targets no step is begun: the previous edit stays undoable.
    if (targets->Count() > 0) {
        K_UndoStep* step = BeginStep();
        if (step)
            MakeRecord<K_CountUndoRecord>(step, sides ? ActSides : ActSegments)->SetCount(count);
        // A failure skips the edit rather than returning, because the targets list still has to be
        // destroyed at the end.
        if (step && !EndsWithoutEdit()) {
            for (std::int32_t i = 0; i < targets->Count(); ++i)
                step->AttachTargetToAll(NodeAt(targets, i), nullptr, kObjectFamily);
            step->Run();
            for (std::int32_t i = 0; i < targets->Count(); ++i) {
                NodeAt(targets, i)->UpdateViews(1);
                if (window_) window_->ObjectChanged(NodeAt(targets, i), kCodeObject);
            }
            Update(kUpdateFull);
            if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
        }
    }
    targets->Destroy();
}

// ---- colour, opacity, shading, lock and hide -------------------------------------------------

template <typename Record, typename Fill>
bool K_DesignView::EditSelection(std::int16_t code, const Fill& fill) {
    // The shared path of the colour, opacity, texture and shading edits: begin a step, let fill
    // put the values into its single record, attach the selection, run, refresh. False means that
    // nothing was edited, and callers then send no notice.
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0) return false;
    K_UndoStep* step = BeginStep();
    if (!step) return false;
    // One record serves every target: each takes the same values.
    auto* record = MakeRecord<Record>(step, code);
    record->SetIndex(-1);
    fill(record);
    if (EndsWithoutEdit()) return false;
    for (std::int32_t i = 0; i < selection->Count(); ++i)
        step->AttachTargetToAll(NodeAt(selection, i), nullptr, kObjectFamily);
    step->Run();
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        K_ObjectNode* object = NodeAt(selection, i);
        // Only the surfaces are refreshed, where the edits of transform and form call UpdateViews.
        object->UpdateSurfaces();
        if (window_) window_->ObjectChanged(object, kCodeObject);
    }
    Update(kUpdateFull);
    return true;
}

void K_DesignView::SetColour(const RgbColor& colour) {
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0) return;
    // The record takes colour and opacity together, so a colour edit has to supply an opacity as
    // well. It is read from the first selected object and shared by all targets.
    const std::uint16_t opacity = NodeAt(selection, 0)->GetOpacity();
    bool allByLayer = true;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        const K_Layer* layer = NodeAt(selection, i)->GetLayer();
        // One object without a layer, or on a layer without the flag, makes this false for the
        // whole selection. With three objects of which two are on flagged layers, the notice sent
        // is kCodeSelection, not kCodeAppearance.
        allByLayer = allByLayer && layer && (layer->GetFlags() & kLayerColourByLayer);
    }
    const bool done = EditSelection<K_ColourUndoRecord>(
        ActColour, [&](K_ColourUndoRecord* record) { record->SetColour(colour, opacity, 1); });
    if (done && window_)
        window_->ReceiveCommand(nullptr, kNoticeEdit, allByLayer ? kCodeAppearance : kCodeSelection,
                                0);
}

// The counterpart of SetColour: here the opacity is given and the colour is filled in from the
// first selected object.
void K_DesignView::SetOpacity(std::int32_t opacity) {
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0) return;
    // The colour the first object's outlines are drawn in.
    const RgbColor colour = NodeAt(selection, 0)->GetColour(2);
    const bool done = EditSelection<K_ColourUndoRecord>(ActColour, [&](K_ColourUndoRecord* record) {
        // The value has to lie between 0 and 65535, as the cast keeps only the low 16 bits: 65536
        // would become 0.
        record->SetColour(colour, static_cast<std::uint16_t>(opacity), 1);
    });
    if (done && window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeAppearance, 0);
}

void K_DesignView::SetTexture(K_Object* texture) {
    const bool done =
        EditSelection<K_TextureUndoRecord>(ActTexture, [&](K_TextureUndoRecord* record) {
            // An object that is not a TextureRecord turns into null in the cast, as a null texture
            // does, and the record is then given null.
            record->SetTexture(dynamic_cast<TextureRecord*>(texture), 1);
        });
    if (done && window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
}

void K_DesignView::SetShading(std::int32_t mode) {
    const bool done =
        EditSelection<K_ShadingUndoRecord>(ActShading, [&](K_ShadingUndoRecord* record) {
            // Only the low 8 bits of the mode are kept, so 256 would arrive as 0.
            record->SetShading(static_cast<std::uint8_t>(mode), 1);
        });
    if (done && window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
}

// Switching on and switching off work differently. On edits the selected objects through an undo
// step; off clears the flags through both roots and makes no step.
void K_DesignView::SetLockOrHide(std::int32_t which, std::int32_t modifiers, std::int32_t on) {
    // Ctrl (or the right button) works on the walk view's drawing of the objects' layers.
    const bool layerOption = (modifiers & kModifierCtrl) != 0;
    if (!on) {
        // Clearing starts from the roots because the selection cannot lead to these objects:
        // locking or hiding took them out of it.
        for (K_ObjectNode* root : {world_, traceRoot_})
            if (root) root->ClearOwnFlags(static_cast<std::uint8_t>(which), layerOption ? 1 : 0);
        Update(kUpdateFull);
        if (window_)
            window_->ReceiveCommand(nullptr, layerOption ? kNoticeEdit : kNoticeChange,
                                    layerOption ? kCodeAppearance : kCodeSelection, 0);
        return;
    }
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0) return;
    K_UndoStep* step = BeginStep();
    if (!step) return;
    // With Ctrl there is one record whatever the flags say. Otherwise each flag in the mask adds
    // its own, so hide and lock together make two records in one step, and every target is
    // attached to both.
    if (layerOption) {
        MakeRecord<K_NodeFlagsUndoRecord>(step, ActNoRender);
    } else {
        if (which & kNodeHidden) MakeRecord<K_NodeFlagsUndoRecord>(step, ActHide);
        if (which & kNodeLocked) MakeRecord<K_NodeFlagsUndoRecord>(step, ActLock);
        if (which & kNodeRigid) MakeRecord<K_NodeFlagsUndoRecord>(step, ActRigid);
    }
    if (EndsWithoutEdit()) return;
    // The targets are attached while the selection still lists them; both branches below clear it.
    for (std::int32_t i = 0; i < selection->Count(); ++i)
        step->AttachTargetToAll(NodeAt(selection, i), nullptr, kObjectFamily);
    if (layerOption) {
        SelectObject(nullptr, 1);
    } else {
        // A locked or hidden object cannot stay selected: a later delete, move or texture
        // would reach an object the user can neither see nor pick.  UNDO selects it again.
        RedrawMarks(nullptr, selection);
        selection->SetCount(0);
    }
    step->Run();
    ForgetDropTarget();
    Update(kUpdateFull);
    if (window_)
        window_->ReceiveCommand(nullptr, layerOption ? kNoticeEdit : kNoticeChange,
                                layerOption ? kCodeAppearance : kCodeSelection, 0);
}

template <typename Make>
void K_DesignView::EditSelectedPrisms(const Make& make) {
    EditSelectedPrisms(make, [](K_ObjectNode*) { return true; });
}

template <typename Make, typename Takes>
void K_DesignView::EditSelectedPrisms(const Make& make, const Takes& takes) {
    // Edits only the selected prisms that takes accepts. They are gathered first, so that a
    // selection without any leaves the current step alone; make then adds the records, and the
    // targets are attached after it because AttachTargetToAll works on records already in the
    // step.
    K_Array* selection = SelectionList();
    if (!selection) return;
    K_Array* prisms = NewArray(0, kPointerSize, 4);
    if (!prisms) return;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        K_ObjectNode* object = NodeAt(selection, i);
        if (object->IsPrism() && takes(object)) prisms->AppendPointer(object);
    }
    // Without prisms no step is begun: the previous edit stays undoable.
    K_UndoStep* step = prisms->Count() > 0 ? BeginUndoStep(kUndoKindObjects) : nullptr;
    if (step) {
        make(step);
        for (std::int32_t i = 0; i < prisms->Count(); ++i)
            step->AttachTargetToAll(NodeAt(prisms, i), nullptr, kObjectFamily);
        step->Run();
        for (std::int32_t i = 0; i < prisms->Count(); ++i) {
            NodeAt(prisms, i)->UpdateViews(1);
            EnsureOutlineInEveryView(NodeAt(prisms, i));
        }
        // The change is reported for the whole selection, including objects that were not prisms
        // or were not accepted.
        for (std::int32_t i = 0; i < selection->Count(); ++i)
            if (window_) window_->ObjectChanged(NodeAt(selection, i), kCodeObject);
        Update(kUpdateFull);
        if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
    }
    prisms->Destroy();
}

void K_DesignView::SetProfile(std::int32_t kind, std::int32_t form) {
    // The default is read once, before the step begins, so that all prisms get the same number of
    // levels.
    const std::int32_t levels = DefaultLevels();
    EditSelectedPrisms([&](K_UndoStep* step) { MakeProfileRecords(step, kind, form, levels); });
}

void K_DesignView::FlipPrisms(std::int32_t index) {
    EditSelectedPrisms([&](K_UndoStep* step) {
        // Without a record there is nothing to set, and the step runs on without it.
        if (auto* flip = static_cast<K_IndexUndoRecord*>(step->MakeRecord(ActFlipApex)))
            flip->SetIndexValue(static_cast<std::int16_t>(index));
    });
}

void K_DesignView::ApplyDepthRange(std::int32_t axis) {
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0 || axis < 1 || axis > 3) return;
    Fixed high = 0;
    Fixed low = 0;
    DesignRange(axis, &high, &low);
    FixedVector3 first{};
    FixedVector3 second{};
    // The axis counts from 1 and the vector components from 0. For axis 2 the points become (0,
    // high, 0) and (0, low, 0), and the other two components stay zero.
    first[axis - 1] = high;
    second[axis - 1] = low;
    EditSelectedPrisms(
        [&](K_UndoStep* step) {
            auto* ends = static_cast<K_PointEditUndoRecord*>(step->MakeRecord(ActExchangeExtents));
            if (!ends) return;
            ends->SetIndex(-1);
            ends->SetPoints(first.x, first.y, first.z, second.x, second.y, second.z);
        },
        [&](K_ObjectNode* object) {
            // Only prisms that lie along the chosen axis take the range, and those directly under
            // the trace root are left as they are.
            return object->GetAxis() == axis && object->Parent() != traceRoot_;
        });
}

// Answers 1 when the command was carried out and 0 when it was not. Deleting is handled here
// because it frees objects: the undo step, the selection, the document and the duplicates memory
// let go of them before DeleteLayerObjects runs. Other commands only need the selection.
std::int32_t K_DesignView::LayerCommand(K_Layer* layer, std::int32_t command) {
    if (!layer || !world_) return 0;
    if (command != kLayerCommandDelete) return SelectionTakesLayerCommand(layer, command);
    // The current step may target the objects about to go: it is discarded first, so that no
    // UNDO runs on freed objects.
    BeginUndoStep(kUndoKindObjects);
    // Only the objects that go leave the selection; the others stay selected.
    ApplyLayerCommandToSelection(SelectionList(), layer, command, traceRoot_,
                                 [this](K_ObjectNode* object) { RedrawMarks(object, nullptr); });
    if (document_) document_->SetDesignWord(nullptr);
    duplicates_.Forget();
    // The flag alone is not enough: without a trace root the deletion goes to the world.
    const bool trace = (layer->GetFlags() & kLayerTrace) && traceRoot_;
    // A template whose layer goes goes with it: the document must not keep its freed object.
    if (trace && document_) document_->DropTemplatesOnLayer(layer);
    (trace ? traceRoot_ : world_)->DeleteLayerObjects(layer);
    ForgetDropTarget();
    Update(kUpdateFull);
    return 1;
}

std::int32_t K_DesignView::SelectionTakesLayerCommand(K_Layer* layer, std::int32_t command) {
    if (!ApplyLayerCommandToSelection(
            SelectionList(), layer, command, traceRoot_,
            [this](K_ObjectNode* object) { RedrawMarks(object, nullptr); }))
        return 0;
    Update(kUpdateFull);
    // A move changes the objects (their colour by layer, their drawing in the walk view); a lock
    // or hide changes only the selection.
    if (window_)
        window_->ReceiveCommand(nullptr,
                                command == kLayerCommandMoveSelection ? kNoticeEdit : kNoticeChange,
                                kCodeSelection, 0);
    return 1;
}

// ---- grouping -------------------------------------------------------------------------------

void K_DesignView::DropTraceObjects() {
    K_Array* selection = SelectionList();
    if (!selection || !traceRoot_) return;
    // Deleting moves later entries down by one, so the walk runs from the end. Going forwards,
    // removing index 1 would bring the old index 2 into its place and step over it.
    for (std::int32_t i = selection->Count(); i-- > 0;)
        if (static_cast<K_ObjectNode*>(selection->PointerAt(i))->Parent() == traceRoot_)
            selection->Delete(i);
}

// A nonzero argument gathers the selection under one new group node; zero dissolves each selected
// group into its parent. Trace objects leave the selection first and take part in neither.
void K_DesignView::Group(std::int32_t group) {
    DropTraceObjects();
    K_Array* selection = SelectionList();
    if (!selection || selection->Count() == 0 || !world_) return;
    if (group) {
        // A group needs at least two members. Returning here keeps the previous step.
        if (selection->Count() < 2) return;
        K_ModelObject* made = world_->Owner() ? world_->Owner()->NewModelObject() : nullptr;
        if (!made) return;
        made->Init(world_->Owner());
        auto* node = static_cast<K_ObjectNode*>(made);
        if (window_) node->SetLayer(window_->CurrentLayer(), 0);
        node->MakeGroup();
        // The group is one more object for File > Open to read back: at the bound, grouping
        // fails as a command out of memory does, and the last edit stays undoable.
        if (DocumentGrowth growth(world_); !growth.Charge(node)) {
            node->Dispose();
            growth.Refuse();
            return;
        }
        // The step is begun only once the growth charge has gone through, since beginning one
        // gives up the last edit.
        BeginUndoStep(kUndoKindObjects);
        if (!node->MakeGroupOf(selection)) {
            node->Dispose();
            return;
        }
        EnsureOutlineInEveryView(node);
        SelectObject(nullptr, 1);
        SelectObject(node, 0);
        node->SetSelectionState(kPartObject);
        if (window_) window_->ReceiveCommand(node, kNoticeComing, kCodePlaceObject, 0);
    } else {
        BeginUndoStep(kUndoKindObjects);
        K_Array* groups = NewArray(0, kPointerSize, 4);
        if (!groups) return;
        // The loop removes groups from the selection and appends their children, so it walks a
        // copy. Child groups appended on the way are not in that copy, so one command dissolves
        // one level of nesting.
        selection->CopyTo(groups);
        for (std::int32_t i = 0; i < groups->Count(); ++i) {
            auto* node = static_cast<K_ObjectNode*>(groups->PointerAt(i));
            K_ModelObject* parent = node->Parent();
            // Selected objects that are not groups are passed over and stay selected.
            if (!node->IsGroup() || !parent) continue;
            K_Array* children = NewArray(0, kPointerSize, 4);
            if (!children) continue;
            // The children are copied before RemoveChildren changes the node's own list. They are
            // handed to the parent before the node is disposed of, so that it is empty by then.
            node->Children()->CopyTo(children);
            node->RemoveChildren(children);
            parent->AddChildren(children);
            parent->RemoveChild(node);
            // The group gives up its place to its children at the end of the list: with G holding
            // a and b, the selection G, c becomes c, a, b.
            selection->Delete(selection->FindPointer(node));
            for (std::int32_t c = 0; c < children->Count(); ++c) {
                auto* child = static_cast<K_ObjectNode*>(children->PointerAt(c));
                child->SetSelectionState(kPartObject);
                selection->AppendPointer(child);
            }
            children->Destroy();
            node->Dispose();
        }
        groups->Destroy();
        // The strips may have described a group that is gone.
        strips_.ForgetAll();
    }
    Update(kUpdateFull);
    if (window_) window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
}
