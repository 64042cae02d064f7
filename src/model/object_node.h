// K_ObjectNode: the model object of a document's scene.  Beside the shared model it keeps the
// object's layer, its own lock, hide and rigid flags, its selection state in the design views and
// the projected outlines those views keep for it (one slot per view), and it adds its own chunks
// to the object forms: 'LOCK', 'RIGD' and 'LNUM' before the common chunks, 'ELGT' and 'ESLC'
// after them.  Only documents make object nodes (through their holder's factory); previews,
// galleries and the clipboard keep plain K_ModelObjects.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "model/model_object.h"

class K_Layer;
class K_Slice;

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
    // A new zero-filled K_Slice; null without memory.
    K_FixedPlane* NewSlicePlane() override;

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
    // The selected vertex or edge as a view of `viewKind` sees the outline: kinds 2 (bottom),
    // 3 (front) and 6 (left) see the outline points in reverse order.
    std::int32_t GetSelectedPointForView(std::int32_t viewKind) const;

    // ---- per-view outlines (the design views' projected outlines, owned by the node) ----
    // The outline of view `number`, or null.
    K_Object* ViewOutline(std::int32_t number) const;
    // Stores the outline for view `number`, freeing one that was there.  0, -2 for a negative
    // number, -4 without memory (the outline is then freed).
    std::int32_t SetViewOutline(std::int32_t number, K_Object* outline);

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

    K_Array* viewOutlines_ = nullptr;  // K_Object pointers by view number, owned
    K_Layer* layer_ = nullptr;
    std::uint8_t ownFlags_ = 0;
    std::int16_t selectionState_ = kPartNone;
    std::int16_t selectedPart_ = -1;
    std::int16_t hitFace_ = -1;
};

// A new zero-filled K_ObjectNode, not yet initialised; null without memory.
K_ObjectNode* NewObjectNode();
