// K_ObjectNode: the per-view outlines of the design views (making, refreshing and freeing them),
// drawing the tree, picking objects and their parts at a point or in a rectangle under the lock,
// hide and rigid rules, and routing the editing tools' drag feedback to the outline.
#include "math/plane_geometry.h"
#include "math/transform.h"
#include "model/editable_feature.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model/screen_outline.h"
#include "model/surface.h"
#include "model/view_record.h"

namespace {

constexpr std::uint16_t kFeatureListBits =
    kSurfaceInnerFeatures | kSurfaceBothFeatures | kSurfaceOuterFeatures;

// The cast is unchecked and relies on the tree holding K_ObjectNode objects alone.
K_ObjectNode* NodeOf(K_ModelObject* object) {
    return static_cast<K_ObjectNode*>(object);
}

// The offset the screen outline's drag figures take: press minus current, which they subtract
// from every point they move, so that the figure goes where the pointer goes.
IntPoint DragOffset(IntPoint current, IntPoint start) {
    // A press at h = 100 with the pointer now at 130 gives -30, and subtracting that moves the
    // figure 30 to the right.
    return IntPoint{start.h - current.h, start.v - current.v};
}

}  // namespace

template <typename Action>
void K_ObjectNode::ForEachFeature(const Action& action) const {
    for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
        const auto* surface = static_cast<const K_Surface*>(surfaces_->PointerAt(i));
        // The flag test passes over surfaces that have none of the three feature lists. A node
        // without surfaces_ makes no calls to the action.
        if (!surface || !(surface->Flags() & kFeatureListBits)) continue;
        ForEachEditableFeature(surface, action);
    }
}

// ---- outline upkeep --------------------------------------------------------------------------

std::int32_t K_ObjectNode::IsTilted() const {
    if (IsGroup() || IsMesh()) return 1;
    if (!IsPrism() || !worldTransform_) return 0;
    const FixedVector3 r = worldTransform_->GetRotation();
    // A turn about the prism's own axis does not tilt it. With axis 3, r[2] may have any value and
    // the answer stays 0, while a nonzero r[0] or r[1] gives 1.
    switch (axis_) {
        case 1:
            return r[0] != 0 || r[2] != 0;
        case 2:
            return r[1] != 0 || r[2] != 0;
        case 3:
            return r[0] != 0 || r[1] != 0;
        default:
            return 0;
    }
}

void K_ObjectNode::BuildOutline(ScreenOutline* outline) {
    outline->Build(worldVertices_, IsTilted(), axis_, OutlinePointCount(), form_, segments_,
                   extent1_, extent2_);
}

void K_ObjectNode::RefreshOutlines(std::int32_t all) {
    for (std::int32_t i = 0; viewOutlines_ && i < viewOutlines_->Count(); ++i) {
        ScreenOutline* outline = ViewOutline(i);
        if (!outline) continue;
        // Box outlines are built again on each refresh, the other shapes just when all is set. The
        // bounds and the rebuild flag are renewed for every outline in either case.
        if (all || outline->shapeKind == kOutlineBox) BuildOutline(outline);
        outline->SetBoundsFromBox(worldBounds_.minimum, worldBounds_.maximum);
        outline->SetRebuild(1);
    }
}

void K_ObjectNode::EnsureViewOutline(ViewRecord* view) {
    // Children come first, ahead of the early returns below, so they get their outlines even where
    // this node is the world or has no outline list.
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        NodeOf(ChildAt(i))->EnsureViewOutline(view);
    if (IsWorld() || !viewOutlines_) return;
    const std::int32_t n = view->Number();
    const void* none = nullptr;
    // The view's number is the index into the list, so empty slots are added until that index
    // exists. For view 2 an empty list grows to three slots. If an append fails, the node stays
    // without an outline for this view.
    while (viewOutlines_->Count() <= n)
        if (viewOutlines_->Append(&none) < 0) return;
    // A slot that is already filled ends the work here, which makes repeated calls harmless but
    // also skips the features' outlines below.
    if (ViewOutline(n)) return;
    ScreenOutline* outline = NewScreenOutline();
    if (!outline) return;
    // If Init fails, the slot is still empty, so a later call for the same view tries again.
    if (outline->Init() != 0) {
        outline->Free();
        return;
    }
    outline->SetView(view);
    // From here on the slot is what keeps the outline reachable, and FreeViewOutline frees it
    // through the same index.
    viewOutlines_->Set(n, &outline);
    BuildOutline(outline);
    outline->SetBoundsFromBox(worldBounds_.minimum, worldBounds_.maximum);
    ForEachFeature([&](K_EditableFeature* feature) { feature->AddViewOutline(view); });
}

void K_ObjectNode::FreeViewOutline(const ViewRecord* view) {
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        NodeOf(ChildAt(i))->FreeViewOutline(view);
    if (IsWorld()) return;
    if (ScreenOutline* outline = ViewOutline(view->Number())) {
        outline->Free();
        const void* none = nullptr;
        // The slot is emptied and not removed, because the other views find their outlines by
        // number and would be shifted. Clearing it also keeps a freed outline from being used or
        // freed again.
        viewOutlines_->Set(view->Number(), &none);
    }
    ForEachFeature([&](K_EditableFeature* feature) { feature->FreeViewOutline(view); });
}

void K_ObjectNode::UpdateViews(std::int32_t mode) {
    // Mode 2 builds every outline again, and another mode just the boxes. The features and
    // children receive the mode itself and not this reduced flag.
    if (!IsWorld()) RefreshOutlines(mode == 2 ? 1 : 0);
    ForEachFeature([&](K_EditableFeature* feature) { feature->UpdateSubItems(mode); });
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        NodeOf(ChildAt(i))->UpdateViews(mode);
}

std::int32_t K_ObjectNode::RefreshViewsAction() {
    UpdateViews(1);
    return 0;
}

// ---- drawing ---------------------------------------------------------------------------------

void K_ObjectNode::FillDrawContext(OutlineDrawContext* context, ViewRecord* view) const {
    // The context borrows the node's arrays and its layer by pointer, so it is filled afresh for
    // each drawing call and should not be kept after it.
    context->vertices = worldVertices_;
    context->layer = layer_;
    context->walkNodeList = walkNodeList_;
    context->walkNode = walkNode_;
    context->view = view;
    // The layer's colour wins when the layer has its colour flag set. Without a layer or that
    // flag, the object's outer colour is used.
    context->colour =
        layer_ && (layer_->GetFlags() & kLayerColourByLayer) ? layer_->Colour() : outerColour_;
    // Without a transform the position and rotation keep the values the context was created with.
    if (worldTransform_) {
        context->position = worldTransform_->GetPosition();
        context->rotation = worldTransform_->GetRotation();
    }
    for (std::int32_t i = 0; i < 3; ++i) {
        context->boxMinimum[i] = worldBounds_.minimum[i];
        context->boxMaximum[i] = worldBounds_.maximum[i];
    }
    context->outlineKind = outlineKind_;
    context->editable = (GetDisplayFlags() & kNodeLocked) ? 0 : 1;
}

void K_ObjectNode::DrawOutline(ViewRecord* view) {
    ScreenOutline* outline = ViewOutline(view->Number());
    // A node whose high kind byte is 0xFF is not drawn, nor is one without an outline in this
    // view. Both still pass the call on to their children.
    if ((kind_ >> 8) != 0xFF && outline) {
        OutlineDrawContext context;
        FillDrawContext(&context, view);
        if (GetDisplayFlags() & kNodeHidden) {
            // Hidden: kept up to date while on screen, not drawn.
            if (view->IntersectsClip(outline->boxRect) && outline->rebuild)
                outline->Rebuild(context);
        } else if (!IsGroup()) {
            outline->Draw(context);
        }
    }
    // Children are drawn after their parent and from first to last, even under a hidden node. Pick
    // walks them the other way round, so the one drawn last is found first.
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        NodeOf(ChildAt(i))->DrawOutline(view);
}

std::int32_t K_ObjectNode::DrawSelected(ViewRecord* view) {
    const std::int32_t flags = GetDisplayFlags();
    // A refusal returns the display flags, which are nonzero here, so a nonzero result does not by
    // itself mean that something was drawn.
    if (flags & (kNodeLocked | kNodeHidden)) return flags;
    ScreenOutline* outline = ViewOutline(view->Number());
    if (!outline) return 0;
    OutlineDrawContext context;
    FillDrawContext(&context, view);
    return outline->DrawSelected(context, selectedPart_, ownFlags_);
}

void K_ObjectNode::FrameVertexHandles(const ViewRecord* view, std::int32_t style) {
    ScreenOutline* outline = IsNonGeometric() ? nullptr : ViewOutline(view->Number());
    if (outline) outline->FrameVertexHandles(style);
}

void K_ObjectNode::PaintVertexHandles(const ViewRecord* view, std::int32_t style) {
    ScreenOutline* outline = IsNonGeometric() ? nullptr : ViewOutline(view->Number());
    if (outline) outline->PaintVertexHandles(style);
}

std::int32_t K_ObjectNode::OutlineShapeKind(const ViewRecord* view) const {
    const ScreenOutline* outline = ViewOutline(view->Number());
    return outline ? outline->shapeKind : 0;
}

// ---- picking ---------------------------------------------------------------------------------

std::int32_t K_ObjectNode::PickFilterTakes(std::int32_t filter) const {
    // The filters read the node's own flags, not the display flags that drawing uses. Filter 1
    // takes locked objects, filter 2 hidden ones, filter 7 takes everything, and the rest take
    // objects that are neither locked nor hidden.
    switch (filter) {
        case 1:
            return (ownFlags_ & kNodeLocked) ? 1 : 0;
        case 2:
            return (ownFlags_ & kNodeHidden) ? 1 : 0;
        case 7:
            return 1;
        default:  // 4, and modes the views do not use
            return (ownFlags_ & (kNodeLocked | kNodeHidden)) ? 0 : 1;
    }
}

K_ObjectNode* K_ObjectNode::Pick(IntPoint* point, ViewRecord* view, K_ObjectNode* context,
                                 std::int32_t filter, bool mark) {
    std::int16_t local = kPartNone;
    // With mark set, state is the node's own selectionState_. Otherwise it is a local, and the
    // same steps run without recording this node's state there.
    std::int16_t& state = mark ? selectionState_ : local;
    K_ObjectNode* result = nullptr;
    if (IsWorld()) {
        result = this;
        state = kPartObject;
    } else if (IsGroup()) {
        // A group has no hit test of its own. It counts as hit for now so that the loop below
        // visits its children, and it is settled after the loop.
        state = kPartObject;
    } else if (IsPrism() || IsMesh()) {
        ScreenOutline* outline = ViewOutline(view->Number());
        if (!outline || outline->HitTest(walkNodeList_, walkNode_, point, 12, 0) == -1) {
            state = kPartNone;
        } else {
            if (mark) selectedPart_ = static_cast<std::int16_t>(view->MappedKind(axis_));
            result = this;
            state = kPartObject;
        }
    } else {
        state = kPartNone;
    }
    // Children are searched only under a node that was hit, so a miss on a prism or mesh cuts off
    // its whole branch.
    if (ChildCount() > 0 && state != kPartNone) {
        for (std::int32_t i = ChildCount() - 1; i >= 0; --i) {
            if (K_ObjectNode* found =
                    NodeOf(ChildAt(i))->Pick(point, view, context, filter, mark)) {
                // A child's hit replaces this node's, and clearing the state also makes the lock
                // and filter test at the end pass this node by.
                state = kPartNone;
                result = found;
                break;
            }
        }
    }
    if (IsWorld()) {
        state = kPartNone;
    } else if (IsGroup()) {
        // A hit on a direct child is handed over to the group, so a group is picked as a whole and
        // nested groups pass the hit up level by level. An object deeper below one of the children
        // is returned as it is.
        if (!result) {
            state = kPartNone;
        } else if (result->Parent() == this) {
            result->selectionState_ = kPartNone;
            state = kPartObject;
            result = this;
        }
    } else if ((IsPrism() || IsMesh()) && state == kPartObject) {
        // This test comes after the children's search, so a locked or filtered object can still
        // lead to a child that may be picked. It applies when the object itself is the hit.
        const bool layerRefuses = layer_ && (layer_->GetFlags() & (kLayerLock | kLayerHide));
        if (layerRefuses || !PickFilterTakes(filter)) {
            state = kPartNone;
            result = nullptr;
        }
    }
    return result;
}

// The search leaves its mark: nodes on the way get a new selectionState_, and a prism or mesh that
// is hit gets a new selectedPart_.
K_ObjectNode* K_ObjectNode::SelectAtPoint(IntPoint* point, ViewRecord* view, K_ObjectNode* context,
                                          std::int32_t filter) {
    return Pick(point, view, context, filter, true);
}

K_ObjectNode* K_ObjectNode::FindAtPoint(IntPoint* point, ViewRecord* view, K_ObjectNode* context,
                                        std::int32_t filter) {
    return Pick(point, view, context, filter, false);
}

K_ObjectNode* K_ObjectNode::FindAtPointExcluding(K_ObjectNode* excluded, ViewRecord* view,
                                                 IntPoint* point, const K_Array* excludedList) {
    // Leaving here cuts off the whole branch, so nothing below an excluded object can be found
    // either.
    if (this == excluded || (excludedList && excludedList->FindPointer(this) >= 0)) return nullptr;
    K_ObjectNode* candidate = nullptr;
    if (IsWorld()) {
        candidate = this;
    } else if (IsPrism() || IsMesh()) {
        if (excluded && DepthRelation(excluded, view->DepthAxis()) == 1) return nullptr;
        ScreenOutline* outline = ViewOutline(view->Number());
        if (!outline || outline->HitTest(walkNodeList_, walkNode_, point, 12, 6) == -1)
            return nullptr;
        if (parent_ && parent_->IsGroup() && parent_ == excluded) return nullptr;
        candidate = this;
    } else if (!IsGroup()) {
        return nullptr;
    }
    // Children are tried from first to last and the first hit wins, unlike in Pick. A group has no
    // candidate of its own, so it gives null unless a child is found. Lock, hide and layer flags
    // are not consulted.
    for (std::int32_t i = 0; i < ChildCount(); ++i) {
        if (K_ObjectNode* found =
                NodeOf(ChildAt(i))->FindAtPointExcluding(excluded, view, point, excludedList)) {
            candidate = found;
            break;
        }
    }
    return candidate;
}

std::int32_t K_ObjectNode::HitTestFaceEdge(IntPoint* point, ViewRecord* view) {
    if (IsGroup() || (GetDisplayFlags() & kNodeHidden)) return -1;
    ScreenOutline* outline = ViewOutline(view->Number());
    return outline ? outline->HitTest(walkNodeList_, walkNode_, point, 2, 0) : -1;
}

std::int32_t K_ObjectNode::HitTestFace(IntPoint* point, ViewRecord* view) {
    // The test with 2 goes first and its face wins. The one with 12 runs after a miss, and the
    // group and hidden checks are repeated because those cases also return -1.
    const std::int32_t face = HitTestFaceEdge(point, view);
    if (face != -1 || IsGroup() || (GetDisplayFlags() & kNodeHidden)) return face;
    ScreenOutline* outline = ViewOutline(view->Number());
    return outline ? outline->HitTest(walkNodeList_, walkNode_, point, 12, 0) : -1;
}

std::int32_t K_ObjectNode::HitPart(IntPoint* point, FixedPoint2* snap, ViewRecord* view) {
    if (IsWorld() || IsGroup()) {
        // A group has no single part or face to edit, so both are cleared. It then asks its
        // children, and a hit on one of them counts as a hit on the whole object.
        selectedPart_ = hitFace_ = -1;
        if (IsWorld()) return 0;
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            if (NodeOf(ChildAt(i))->SelectAtPoint(point, view, this, 4)) return kPartObject;
        return 0;
    }
    ScreenOutline* outline = ViewOutline(view->Number());
    if ((GetDisplayFlags() & (kNodeLocked | kNodeHidden)) || !outline || !worldVertices_) return 0;
    // The part test works on a copy, so the face tests below still see the point as the caller
    // gave it.
    IntPoint probe = *point;
    std::int16_t scratch = 0;
    const std::int32_t part = outline->HitPart(&probe, &selectedPart_, &scratch, form_);
    auto projected = [&](std::int32_t position) {
        FixedVector3 vertex;
        const std::int32_t index = outline->VertexAt(position);
        if (index >= 0 && index < worldVertices_->Count()) worldVertices_->Get(index, &vertex);
        return view->ProjectPointFlat(0, vertex);
    };
    std::int32_t result = part;
    switch (part) {
        case 0:
        case 8:
            selectionState_ = kPartObject;
            hitFace_ = static_cast<std::int16_t>(HitTestFaceEdge(point, view));
            // A hit from the first test marks the object as taken on an edge, except for shape
            // kind 3. The second test, with 12, just supplies a face and leaves the state as a
            // plain object hit.
            if (hitFace_ != -1 && outline->shapeKind != 3) selectionState_ = kPartObjectOnEdge;
            if (hitFace_ == -1)
                hitFace_ = static_cast<std::int16_t>(
                    outline->HitTest(walkNodeList_, walkNode_, point, 12, 0));
            result = hitFace_ == -1 ? 0 : selectionState_;
            break;
        case 1:
            hitFace_ = static_cast<std::int16_t>(HitTestFaceEdge(point, view));
            selectionState_ = kPartVertex;
            *snap = projected(selectedPart_);
            break;
        case 2:
        case 4: {
            hitFace_ = static_cast<std::int16_t>(HitTestFaceEdge(point, view));
            // The edge runs from the selected position to the next one. In this case snap is read
            // as well as written: it must hold a position in the view on entry and is moved onto
            // the edge's line.
            const FixedPoint2 a = projected(selectedPart_);
            const FixedPoint2 b = projected(selectedPart_ + 1);
            const FixedPoint2 foot = FixedOffsetToLine(snap->x, snap->y, a.x, a.y, b.x, b.y);
            *snap = {FixedAdd(snap->x, foot.x), FixedAdd(snap->y, foot.y)};
            selectionState_ = static_cast<std::int16_t>(part);
            break;
        }
        // Other parts are returned at once, with hitFace_, selectionState_ and snap as they were
        // and without the group rule below.
        default:
            return part;
    }
    // An object in a group is not edited by its parts, so its state is cleared. The result was
    // taken before this, so the caller still learns what was hit.
    if (parent_ && parent_->IsGroup()) selectionState_ = kPartNone;
    return result;
}

void K_ObjectNode::CollectInRect(K_Array* list, const IntRect& rect, K_ModelObject** firstParent,
                                 ViewRecord* view, std::int32_t filter) {
    const ScreenOutline* outline = IsWorld() ? nullptr : ViewOutline(view->Number());
    if (outline) {
        const IntRect& b = outline->boxRect;
        const bool layerRefuses = layer_ && (layer_->GetFlags() & (kLayerLock | kLayerHide));
        // Top is greater than bottom in these rectangles. A box from 10 to 20 across and 30 to 40
        // up is enclosed by one from 5 to 25 and 25 to 45. The comparisons are strict, so a shared
        // edge does not enclose.
        const bool enclosed = rect.left < b.left && rect.top > b.top && rect.right > b.right &&
                              rect.bottom < b.bottom;
        if (!layerRefuses && !(parent_ && parent_->IsGroup()) && enclosed) {
            // Filters 1 and 2 are passed on and every other value counts as 4, so filter 7 does
            // not take locked or hidden objects here.
            const std::int32_t mode = filter == 1 || filter == 2 ? filter : 4;
            if (PickFilterTakes(mode)) {
                // The first object taken fixes the parent for the whole collection, and later ones
                // join the list only if they are its siblings.
                if (!*firstParent) *firstParent = parent_;
                if (parent_ == *firstParent) list->AppendPointer(this);
            }
            // An enclosed object ends the walk here even when the filter refuses it, so its
            // children are not offered one by one.
            return;
        }
        // A box wholly outside the rectangle drops the node together with its branch. Boxes that
        // overlap or touch go on to their children.
        if (b.right < rect.left || rect.right < b.left || rect.top < b.bottom ||
            rect.bottom > b.top)
            return;
    }
    // Once a parent is fixed there is no need to go deeper, since objects further down have other
    // parents and would be turned away.
    if (*firstParent) return;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
        NodeOf(ChildAt(i))->CollectInRect(list, rect, firstParent, view, filter);
}

// ---- drag feedback ---------------------------------------------------------------------------

std::int32_t K_ObjectNode::DrawMoveFeedback(IntPoint current, IntPoint start, std::int32_t value,
                                            std::int32_t flags, ViewRecord* view) {
    ScreenOutline* outline = ViewOutline(view->Number());
    if (!outline) return 1;
    const IntPoint offset = DragOffset(current, start);
    // In a side view just an edge drag follows the pointer. For other parts the outline is drawn
    // with a zero offset, that is, where it stands.
    if (outline->shapeKind == kOutlineSideView) {
        if (selectionState_ == kPartEdge)
            return outline->DrawEdgeDrag(offset, value, selectedPart_, form_, flags);
        outline->DrawMoveOutline({0, 0});
        return 1;
    }
    outline->DrawMoveOutline(offset);
    // Bit 8 in flags leaves the children out. A group does not pass the call on either and shows
    // its own outline alone.
    if (!(flags & 8) && !IsGroup()) {
        for (std::int32_t i = 0; i < ChildCount(); ++i)
            NodeOf(ChildAt(i))->DrawDragFeedback(current, start, value, flags, view);
    }
    return 1;
}

std::int32_t K_ObjectNode::DrawDragFeedback(IntPoint current, IntPoint start, std::int32_t value,
                                            std::int32_t flags, ViewRecord* view) {
    const bool partDrag = selectionState_ == kPartVertex || selectionState_ == kPartEdge;
    // A rigid object refuses vertex and edge drags with 0 and draws nothing, but it can still be
    // dragged as a whole.
    if (partDrag && (ownFlags_ & kNodeRigid)) return 0;
    ScreenOutline* outline = ViewOutline(view->Number());
    // Kinds 2 and 3 have their own figures just in the end view and without bit 8. Otherwise the
    // drag is drawn as for kind 1, whatever the outline's kind.
    if (!outline) return 1;
    const std::int32_t editKind =
        !(flags & 8) && outline->shapeKind == kOutlineEndView ? outlineKind_ : 1;
    const FixedVector3 angles = worldTransform_ ? worldTransform_->GetRotation() : FixedVector3{};
    const Fixed depth = view->DepthValue(angles.x, angles.y, angles.z, 1);
    const std::int32_t points = OutlinePointCount();
    switch (selectionState_) {
        case kPartObjectOnEdge:
        case kPartObject: {
            outline->DrawMoveOutline(DragOffset(current, start));
            // Each child acts on its own selectionState_, so a child whose state is none of the
            // cases here draws nothing.
            if (!(flags & 8) && !IsGroup()) {
                for (std::int32_t i = 0; i < ChildCount(); ++i)
                    NodeOf(ChildAt(i))->DrawDragFeedback(current, start, value, flags, view);
            }
            return 1;
        }
        case kPartVertex:
            if (editKind == 2) return outline->DrawVertexDepthDrag(start, depth, selectedPart_);
            if (editKind == 3)
                return outline->DrawReferenceDrag(start, value, points, selectedPart_);
            return outline->DrawVertexDrag(start, flags, selectedPart_);
        case kPartEdge: {
            if (editKind == 2) return outline->DrawEdgeDepthDrag(start, depth, selectedPart_);
            if (editKind == 3) return outline->DrawEdgeReferenceDrag(start, points, selectedPart_);
            IntPoint offset = DragOffset(current, start);
            if (outline->shapeKind == kOutlineSideView) {
                // An edge seen from the side moves one way on the screen. Axis 1 keeps the
                // horizontal part, axis 3 the vertical part, and axis 2 the vertical part when the
                // view's depth axis is 3 and the horizontal part otherwise.
                const bool clearVertical = axis_ == 1 || (axis_ == 2 && view->DepthAxis() != 3);
                if (clearVertical)
                    offset.v = 0;
                else
                    offset.h = 0;
            }
            return outline->DrawEdgeDrag(offset, value, selectedPart_, form_, flags);
        }
        default:
            return 1;
    }
}

std::int32_t K_ObjectNode::DrawRotateFeedback(IntPoint centre, Fixed angle, ViewRecord* view) {
    ScreenOutline* outline = ViewOutline(view->Number());
    return outline ? outline->DrawRotateOutline(centre, angle) : 1;
}

std::int32_t K_ObjectNode::DrawResizeFeedback(IntPoint anchor, const Fixed factors[2],
                                              std::int32_t value, ViewRecord* view) {
    ScreenOutline* outline = ViewOutline(view->Number());
    return outline ? outline->DrawResizeOutline(anchor, factors, value) : 1;
}

std::int32_t K_ObjectNode::DrawNeighbourEdges(IntPoint point, std::int32_t, std::int32_t,
                                              ViewRecord* view) {
    ScreenOutline* outline = ViewOutline(view->Number());
    return outline ? outline->DrawNeighbourEdges(point, selectedPart_,
                                                 selectionState_ == kPartEdge ? 1 : 0)
                   : 1;
}

std::int32_t K_ObjectNode::ResizeDirection(const ViewRecord* view) const {
    // Exchanged extents swap the answers 1 and 2. On side 1, extents 0 and 64 give 2, and extents
    // 64 and 0 give 1.
    const bool reversed = extent1_ > extent2_;
    const std::int32_t side = view->MappedKind(axis_);
    if (side == 1) return reversed ? 1 : 2;
    if (side == 2) return reversed ? 2 : 1;
    // For these two forms the selected part alone decides and the order of the extents does not
    // count.
    if (form_ == 2 || form_ == 4) return selectedPart_ == 2 ? 1 : 2;
    if (selectedPart_ == 0) return reversed ? 1 : 2;
    if (selectedPart_ == 2) return reversed ? 2 : 1;
    return 3;
}

std::int32_t K_ObjectNode::DrawSkewFeedback(IntPoint start, IntPoint point, Fixed,
                                            std::int32_t modifiers, ViewRecord* view) {
    ScreenOutline* outline = ViewOutline(view->Number());
    const IntPoint offset = DragOffset(point, start);
    if (!outline) return 1;
    const std::int32_t end = HitEnd(view);
    // Without a hit on one of the two ends there is no figure to draw, and the call still reports
    // 1.
    if (end != 1 && end != 2) return 1;
    if (outline->shapeKind == kOutlineEndView) {
        outline->DrawMoveOutline(offset);
    } else {
        // Flat prisms keep each end's ring together: the first extent's ring first when it lies
        // above the second.
        const std::int32_t n = OutlinePointCount();
        const bool firstRingFirst = Extent1OnTop();
        // The ring is named by its first index. With four points and the first extent on top, end
        // 1 starts at 0 and end 2 at 4. With the second extent on top, the two change places.
        const std::int32_t ring = (end == 1) == firstRingFirst ? 0 : n;
        outline->DrawEndMoveOutline(offset, ring, n);
    }
    if (!(modifiers & 8)) {
        // Direct children are shown moving by the full offset, whichever end is dragged. Child
        // groups are passed over, and so are children without an outline in this view.
        for (std::int32_t i = 0; i < ChildCount(); ++i) {
            K_ObjectNode* child = NodeOf(ChildAt(i));
            if (child->IsGroup()) continue;
            if (ScreenOutline* own = child->ViewOutline(view->Number()))
                own->DrawMoveOutline(offset);
        }
    }
    return 1;
}

IntPoint* K_ObjectNode::ReferenceOffset(IntPoint* out, const ViewRecord* view, std::int32_t reset) {
    // The reset changes the object's outline kind for good and comes first, so the offset is then
    // worked out for kind 1. Without an outline in this view, out keeps the caller's value.
    if (reset) outlineKind_ = 1;
    if (const ScreenOutline* outline = ViewOutline(view->Number()))
        *out = outline->ReferenceOffset(outlineKind_, selectedPart_);
    return out;
}
