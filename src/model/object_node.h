// K_ObjectNode: the model object of a document's scene.  Beside the shared model it keeps the
// object's layer, its own lock, hide and rigid flags, its selection state in the design views and
// the projected outlines those views keep for it (one slot per view), and it adds its own chunks
// to the object forms: 'LOCK', 'RIGD' and 'LNUM' before the common chunks, 'ELGT' and 'ESLC'
// after them.  Only documents make object nodes (through their holder's factory); previews,
// galleries and the clipboard keep plain K_ModelObjects.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"
#include "model/model_object.h"

class K_FixedPlane;
class K_Offscreen;
class K_ExportWriter;
class K_Layer;
class K_Slice;
class K_WalkFace;
struct ScreenOutline;
struct ViewRecord;

// The object's own state bits.
enum ObjectNodeFlags : std::uint8_t {
    kNodeLocked = 0x01,
    kNodeHidden = 0x02,
    kNodeRigid = 0x04,
};

// Selection states (ObjectPart codes).
enum ObjectPart : std::int16_t {
    kPartNone = 0,
    kPartVertex = 1,
    kPartEdge = 2,
    kPartObjectOnEdge = 4,
    kPartObject = 8,
};

class K_ObjectNode : public K_ModelObject {
public:
    // The model object's defaults, an empty outline list, no layer, not selected, no selected
    // part or hit face, no own flags, outline kind 1.
    void Init(K_ModelHolder* owner) override;
    // Frees the outlines, then everything else (the node included).
    void Dispose() override;
    // The model object's rebuild, then every outline is built again.
    void Rebuild() override;
    // The model object's update, then every outline is refreshed (built again when tilted).
    void UpdateTransform() override;
    // A new zero-filled K_Slice; null without memory.
    K_FixedPlane* NewSlicePlane() override;
    // A new zero-filled K_EditableSurface; null without memory.
    K_Surface* NewSurface() override;

    // ---- layer and flags ----
    // Stores the layer; a group (or any object when `recurse` is 1) passes it to every child.
    void SetLayer(K_Layer* layer, std::int32_t recurse);
    K_Layer* GetLayer() const { return layer_; }
    // When the object is on `layer`, the walk view draws it (display word 0) only if the layer
    // renders; then every child does the same, whatever this object's layer.
    void ApplyLayerVisibility(const K_Layer* layer);
    // A group passes the flags to every child and stores them; a prism or mesh stores them; the
    // world root and unbuilt objects ignore them.
    void SetOwnFlags(std::uint8_t flags);
    std::uint8_t OwnFlags() const { return ownFlags_; }
    // On every object of the subtree but the world root: with `renderSwitch` the objects of a
    // rendering layer are drawn by the walk view again; without it the own flags lose `mask`.
    void ClearOwnFlags(std::uint8_t mask, std::int32_t renderSwitch);
    // The design views' flags: 3 for the world root, the layer's lock and hide bits, and the own
    // flags (1 locked, 2 hidden, 4 rigid).  Not the walk view's display word of K_ModelObject.
    std::int32_t GetDisplayFlags() const;

    // ---- selection ----
    void SetSelectionState(std::int16_t state) { selectionState_ = state; }
    std::int16_t GetSelectionState() const { return selectionState_; }
    void SetSelectedPart(std::int16_t part) { selectedPart_ = part; }
    std::int16_t SelectedPart() const { return selectedPart_; }
    void SetHitFace(std::int16_t face) { hitFace_ = face; }
    std::int16_t GetSecondSelectedIndex() const { return hitFace_; }
    // The selected vertex or edge as the view sees the outline: the bottom, front and left
    // views see the outline points in reverse order.
    std::int32_t GetSelectedPointForView(const ViewRecord* view) const;

    // ---- per-view outlines (the design views' projected outlines, owned by the node) ----
    // The outline of view `number`, or null.
    ScreenOutline* ViewOutline(std::int32_t number) const;
    // Stores the outline for view `number`, freeing one that was there.  0, -2 for a negative
    // number, -4 without memory (the outline is then freed).
    std::int32_t SetViewOutline(std::int32_t number, ScreenOutline* outline);
    // The subtree's outlines for the view: children first; null slots up to the view's number;
    // an outline built when the slot is empty; the features of the surfaces get theirs.  The
    // world root keeps none.
    void EnsureViewOutline(ViewRecord* view);
    // Frees the subtree's outlines of the view (when the view closes), features' too.
    void FreeViewOutline(const ViewRecord* view);
    // Every outline: built again when `all` is set or it shows a box, then its bounds from the
    // world box, then flagged for rebuilding.
    void RefreshOutlines(std::int32_t all);
    // 1 for groups and meshes, and for a prism turned about an axis other than its extrusion
    // axis: the views show it by its box.
    std::int32_t IsTilted() const;
    // The subtree's outlines refreshed (built again with mode 2) and its features' items.
    void UpdateViews(std::int32_t mode);
    std::int32_t RefreshViewsAction();

    // ---- drawing in a design view ----
    void DrawOutline(ViewRecord* view);
    // The display flags when locked or hidden (nothing drawn); else the outline's answer.
    std::int32_t DrawSelected(ViewRecord* view);
    void FrameVertexHandles(const ViewRecord* view, std::int32_t style);
    void PaintVertexHandles(const ViewRecord* view, std::int32_t style);
    std::int32_t OutlineShapeKind(const ViewRecord* view) const;

    // ---- picking (points in the view's world pixels) ----
    // The object picked at the point, marking selection states on the way: a pick inside nested
    // groups gives the outermost group below the world root.  Locked or hidden layers refuse;
    // `filter` takes only own-locked (1), own-hidden (2), neither (4, and every other mode) or
    // all (7) prisms and meshes.  `context` is handed down unchanged.
    K_ObjectNode* SelectAtPoint(IntPoint* point, ViewRecord* view, K_ObjectNode* context,
                                std::int32_t filter);
    // The same search without marking.
    K_ObjectNode* FindAtPoint(IntPoint* point, ViewRecord* view, K_ObjectNode* context,
                              std::int32_t filter);
    // The object under the point while `excluded` and the objects of `excludedList` are
    // dragged: never one of them, nor a prism whose parent group is the excluded object.
    K_ObjectNode* FindAtPointExcluding(K_ObjectNode* excluded, ViewRecord* view, IntPoint* point,
                                       const K_Array* excludedList);
    // The part of the object under the point (an ObjectPart code), recording the selected part,
    // the hit face and the selection state; the snap point (view-plane units) moves onto a hit
    // vertex or edge.
    std::int32_t HitPart(IntPoint* point, FixedPoint2* snap, ViewRecord* view);
    // The face whose edge (or, for HitTestFace, whose inside) lies under the point, or -1.
    std::int32_t HitTestFaceEdge(IntPoint* point, ViewRecord* view);
    std::int32_t HitTestFace(IntPoint* point, ViewRecord* view);
    // Appends the objects that the rectangle (horizontal low, vertical high, horizontal high,
    // vertical low) strictly encloses, all of one parent: `*firstParent` is that parent once one
    // was taken.
    void CollectInRect(K_Array* list, const IntRect& rect, K_ModelObject** firstParent,
                       ViewRecord* view, std::int32_t filter);

    // ---- drag feedback (pane pixels) ----
    std::int32_t DrawMoveFeedback(IntPoint current, IntPoint start, std::int32_t value,
                                  std::int32_t flags, ViewRecord* view);
    // 0 when a rigid object's vertex or edge is dragged; else as the drag asks.
    std::int32_t DrawDragFeedback(IntPoint current, IntPoint start, std::int32_t value,
                                  std::int32_t flags, ViewRecord* view);
    std::int32_t DrawRotateFeedback(IntPoint centre, Fixed angle, ViewRecord* view);
    std::int32_t DrawResizeFeedback(IntPoint anchor, const Fixed factors[2], std::int32_t value,
                                    ViewRecord* view);
    std::int32_t DrawNeighbourEdges(IntPoint point, std::int32_t, std::int32_t, ViewRecord* view);
    // Which way a resize drag on the selected side works: 1, 2, or 3 for either.
    std::int32_t ResizeDirection(const ViewRecord* view) const;
    // Which end of a prism the grabbed part (the selected part) belongs to: 1 the first extent,
    // 2 the second, 3 neither (a side's vertex or edge of the silhouette, other than at 0 and 2,
    // for forms other than 2 and 4).  In an end view the end facing the viewer.  The same rule
    // as the resize direction.
    std::int32_t HitEnd(const ViewRecord* view) const { return ResizeDirection(view); }
    // Exclusive-or drawing of the prism with the end HitEnd names moved by (point - start) (in
    // an end view the profile ring seen); without Ctrl (8 in `modifiers`) the children that are
    // not groups are drawn moved by the whole offset as well.  Nothing for a part of neither
    // end.  1.
    std::int32_t DrawSkewFeedback(IntPoint start, IntPoint point, Fixed angle,
                                  std::int32_t modifiers, ViewRecord* view);
    IntPoint* ReferenceOffset(IntPoint* out, const ViewRecord* view, std::int32_t reset);

    // ---- point and shape edits (world offsets and positions) ----
    // Moves the object by a world offset.  0.
    std::int32_t MoveBy(const FixedVector3& offset);
    // Inserts a point after outline point i (a rectangle becomes a free polygon, a circle is
    // regenerated); the index of the inserted point's predecessor or the reshape's index.
    std::int32_t InsertPoint(const FixedVector3& position, std::int32_t i);
    // -1 when fewer than 4 points; the deleted point's world position goes to `out`.
    std::int32_t DeletePoint(FixedVector3* out, std::int32_t i);
    std::int32_t MoveEdge(const FixedVector3& offset, std::int32_t i);
    std::int32_t MovePoint(const FixedVector3& offset, std::int32_t i);
    // Moves the first corner (offset1 at extent1) and the second (offset2 at extent2).  0.
    std::int32_t MoveCorners(const FixedVector3& first, const FixedVector3& second);
    // Moves the object's origin while its shape stays where it was.
    void MoveReference(const FixedVector3& offset);
    // The extents take the depths of the two points, which receive the corners' world
    // positions.  0.
    std::int32_t ExchangeExtents(FixedVector3* first, FixedVector3* second);
    // Applies a point move by outline kind (2 rectangle, 3 circle), then reverses an outline
    // that ends up counter-clockwise; the index of the moved point afterwards.
    std::int32_t ReshapeOutline(Fixed u, Fixed v, std::int32_t i);
    // A local vector's outline coordinates and its depth along the extrusion axis.
    FixedPoint2 ToOutlinePlane(const FixedVector3& vector, Fixed* depth) const;
    // Makes this new group the parent of the listed objects, placed at the centre of their box.
    std::int32_t MakeGroupOf(const K_Array* list);
    // A prism or mesh becomes the rectangle around its surfaces' features (unchanged without
    // any); a group passes it on.
    void FitToFeatures();
    // A feature of `points` on the cap the position's depth names (white, opaque surface).
    std::int32_t AddOutlineFeature(const K_Array* points, const FixedVector3& position,
                                   const RgbColor& colour, std::int16_t kind);
    // A feature showing the picture on that cap; the outline becomes the picture's rectangle.
    std::int32_t AddPictureFeature(K_Offscreen* picture, const FixedVector3& position,
                                   std::int16_t kind);
    // The point moved onto face i's plane; unchanged without the face or when its vertices give
    // no plane.
    FixedVector3* ProjectOntoFace(FixedVector3* out, const FixedVector3& point, std::int32_t i);
    // The face's world normal (length 256) as whole units; (0, 0, 0) without the face.
    FixedVector3* FaceNormal(FixedVector3* out, std::int32_t i) const;
    // Whether an extent edit of `kind` may be applied: 1 and 2 refuse an extent order.
    std::int32_t CanApply(std::int32_t kind) const;

    // ---- export ----
    // Walks this object and its subtree into the writer.  0.
    std::int32_t ExportTo(K_ExportWriter* writer);
    std::int32_t ExportFace(K_ExportWriter* writer, K_WalkFace* face);

    // ---- containment and touching faces ----
    // Moves the object (which has a parent) to the new parent.
    void Reparent(K_ModelObject* parent);
    // The child list of the nearest ancestor that is not a group, or null.
    K_Array* ContainerChildren() const;
    // Along one axis: 3 other's extent lies within this one's, 1 apart, 2 overlapping; 1 for
    // this object itself; 2 for another axis code.
    std::int32_t DepthRelation(const K_ModelObject* other, std::int32_t axis) const;
    // Whether the boxes meet and the walk nodes' bounding spheres overlap.
    std::int32_t BoundsTouch(const K_ModelObject* other) const;
    // 1 other lies outside this object, 2 straddles its boundary, 3 inside.
    std::int32_t Classify(const K_ModelObject* other) const;
    // Whether the object came from a .MAP file (a brush that keeps a plane it was read with, or
    // an entity that keeps the key lines it came with), or is a group that holds one.  Such an
    // object stays filed where the import (or the user) put it, whatever is edited, and holds
    // nothing by containment: a brush that took children would be written hollow, and a point
    // entity filed under a brush entity would become one of its brushes.
    bool KeepsImportedFiling() const;
    // The object that should hold this one, or null.
    K_ModelObject* FindContainer();
    // Hands children that left this object to its parent and takes in siblings now inside;
    // nothing for an object that keeps its imported filing, and no such sibling is taken in.
    void RefileContents();
    // Moves the object under the container that holds it, then refiles its contents; nothing
    // for an object that keeps its imported filing.
    void UpdateContainer();
    // Hands the children of a solid to its container.
    void RehomeChildren();
    // Whether own polygon i and polygon j of `other` touch: opposed (or, one inside the other,
    // aligned) normals, within 2.0 units, overlapping in the plane.
    std::int32_t FacesTouch(K_ModelObject* other, std::int32_t j, std::int32_t i);
    // Keeps the links whose faces still touch.
    void RelinkFaces();
    // The links of the object's surfaces as SelectionRef pointers, by relation (sibling,
    // parent, child).  -1 without a surface list, else 0.
    std::int32_t CollectFaceLinks(K_Array* lists[3]);
    // Connects every record of the lists.  0.
    std::int32_t LinkFaceList(K_Array* lists[3]);
    // Links every own polygon with the touching polygons of the parent, the walk node's
    // neighbours and the children.
    void LinkTouchingFaces();
    // Widens the box (two 16.16 corners) to hold every object; 1 when it grew, else 0.
    std::int32_t GrowBoxToWorldBounds(FixedVector3* minimum, FixedVector3* maximum) const;

    // ---- deletion ----
    // Deletes the subtree's objects of the layer; their remaining children go to the deleted
    // objects' containers.
    void DeleteLayerObjects(const K_Layer* layer);

    // ---- deletion ----
    // Reports the subtree, children first, to the scene's host as going away (through the
    // holder's ObjectChanged).  1.
    std::int32_t NotifyRemoved();
    // Takes the object out of its parent (kept for undo), reports it and deselects it.  0.
    std::int32_t Detach();
    // Takes the object out of its parent, reports it and disposes it.
    void DeleteFromParent();

    // ---- chunks ----
    // 'LOCK', 'RIGD' and 'LNUM' (all but the world root), each one 16-bit value.  The hidden bit
    // is not stored.  0 or the stream's result.
    std::int32_t WriteStateChunks(K_Stream* stream) override;
    // 'ELGT' (the own lights' on flags; not for groups) and 'ESLC' (the slices' entries; not for
    // the world root and groups).  0 or the first failure.
    std::int32_t WriteLightChunks(K_Stream* stream) override;
    // 'LOCK', 'RIGD', 'LNUM', 'ELGT' and 'ESLC'; any other tag is skipped.  A layer number that
    // names no layer gives the first layer (the holder's LayerAt answers).  0 or the stream's
    // failure.
    std::int32_t ReadExtraChunk(K_Stream* stream, std::uint32_t tag) override;
    // The 'ESLC' payload: a 16-bit count, then one entry per slice.  Reading fills the slices
    // in order and leaves entries beyond the last slice unread.
    std::int32_t TransferSliceStates(K_Stream* stream);

protected:
    // The slice at index i when it is a K_Slice, else null.
    K_Slice* SliceAt(std::int32_t i) const;
    void ReadLayerNumber(std::int16_t number);

    // Builds the outline for the object's shape and placement.
    void BuildOutline(ScreenOutline* outline);
    // The record the outlines draw from.
    void FillDrawContext(struct OutlineDrawContext* context, ViewRecord* view) const;
    // The features of every created surface that has features.
    template <typename Action>
    void ForEachFeature(const Action& action) const;
    K_ObjectNode* Pick(IntPoint* point, ViewRecord* view, K_ObjectNode* context,
                       std::int32_t filter, bool mark);
    std::int32_t PickFilterTakes(std::int32_t filter) const;
    FixedVector3 LocalOffset(const FixedVector3& worldOffset) const;

    K_Array* viewOutlines_ = nullptr;  // ScreenOutline pointers by view number, owned
    K_Layer* layer_ = nullptr;
    std::uint8_t ownFlags_ = 0;
    std::int16_t selectionState_ = kPartNone;
    std::int16_t selectedPart_ = -1;
    std::int16_t hitFace_ = -1;
};

// The offset from the point to its foot on the plane (doubles, truncated back to Fixed); zero for
// a plane without a normal.
FixedVector3 FixedPlaneFootOffset(const FixedVector3& point, const K_FixedPlane& plane);

// A new zero-filled K_ObjectNode, not yet initialised; null without memory.
K_ObjectNode* NewObjectNode();
