// The undo records of step kind 1: edits of document objects made by the design views and the
// tumble view.  Each record, once its target is attached, performs one action on one object and,
// after Invert, takes it back.  The point-edit family (moves, point and edge edits, rotation,
// scale, outline offsets) re-files the object afterwards; the attribute and structure records
// (colour, texture, shading, flags, blocks, insert and remove, links, forms, slices) exchange
// saved and current state (all but the texture re-file it too).
//
// ObjectUndoFamily is the family that RegisterUndoRecordFamily installs for kind 1.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "model/byte_block.h"
#include "model/undo.h"

class K_Array;
class K_ModelObject;
class K_ObjectNode;
class K_Slice;
class TextureRecord;

const UndoRecordFamily& ObjectUndoFamily();

// What a record that keeps `object` names: the object itself, and its model holder.
void NameObject(UndoNames* names, const K_ModelObject* object);

class K_ObjectUndoRecord : public K_UndoRecord {
public:
    // The base Init, then no target, container, children or face links, and mode 1.
    K_UndoRecord* Init() override;
    // Frees the saved face links, then the record.
    void Destroy() override;
    // Re-files the target and keeps the links of its faces that still touch.  0.
    std::int32_t AfterApply() override;
    // A plain record of the same mode.
    K_UndoRecord* Clone() override;
    // The target, the saved container, the detached children, the linked objects, and the
    // model holder of the target.
    void NameEach(UndoNames* names) const override;

    // Sets the target; a container equal to it is cleared.  0.
    std::int32_t AttachTarget(K_ObjectNode* object);
    void SetContainer(K_ObjectNode* object) { container_ = object; }
    K_ObjectNode* GetTarget() const { return target_; }
    // 1: the children follow an edit of the target; 0: they keep their place.
    void SetMode(std::int16_t mode) { mode_ = mode; }

protected:
    // Copies what every clone carries: code, sub-index, step kind, container and mode.
    K_UndoRecord* FinishClone(K_ObjectUndoRecord* copy) const;
    // The target's face links gathered into three new lists (null lists without memory).
    void GatherFaceLinks(K_Array* lists[3]) const;
    // Links the lists of the previous Apply again, frees them and keeps `gathered` instead.
    void RestoreFaceLinks(K_Array* gathered[3]);
    static void FreeFaceLinks(K_Array* lists[3]);
    // When a container is saved and differs from the target's, the target moves there and the
    // one it left is saved.
    void ApplyContainerRule();
    // The target's index among its parent's children (-1 without a parent), and the move of the
    // target back to such an index, so that UNDO keeps the children's (and the file's) order.
    std::int32_t PlaceInParent() const;
    void MoveToPlace(std::int32_t place) const;

    K_ObjectNode* target_ = nullptr;
    K_ObjectNode* container_ = nullptr;
    K_Array* detachedChildren_ = nullptr;
    K_Array* faceLinks_[3] = {};
    std::int16_t mode_ = 1;
};

// Codes 1, 6, 7, 8, 9, 11, 17, 18, 25: point and position edits.
class K_PointEditUndoRecord : public K_ObjectUndoRecord {
public:
    // Mode 0 takes the children off for the edit; Replay; the container rule; the children
    // back.  Replay's result.
    std::int32_t Apply() override;
    // 6 and 7 exchange (sub-index +1 and -1); 25 stays; others exchange the from and to points.
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    virtual std::int32_t Replay();

    void SetPoints(Fixed fromX, Fixed fromY, Fixed fromZ, Fixed toX, Fixed toY, Fixed toZ);

protected:
    K_UndoRecord* FinishPointClone(K_PointEditUndoRecord* copy) const;
    FixedVector3 from_;
    FixedVector3 to_;
};

// Codes 2 (rotate about the from point by the second triple) and 20 (set the rotation).
// A change about a centre (2, and 30 below) keeps, at its first Apply, the placements it
// replaces: the local transforms of the target and its children.  Every later Apply exchanges
// them with the current ones, so undo and redo give back the very values, which the
// inverse change through 16.16 rounding would not.  Without memory for them, or with a saved
// container, the inverse change undoes instead.
class K_TransformUndoRecord : public K_PointEditUndoRecord {
public:
    K_UndoRecord* Init() override;
    void Destroy() override;
    std::int32_t Apply() override;
    std::int32_t Replay() override;
    // 2 negates both triples; 20 exchanges them.
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    void NameEach(UndoNames* names) const override;
    void SetTransformValues(const FixedVector3& first, const FixedVector3& second);

protected:
    // Whether the action changes the placement about a centre (codes 2 and 30).
    bool ChangesAboutCentre() const;
    // The target and its children, each followed by a copy of its local transform (null without
    // memory).
    K_Array* CopyPlacements() const;
    // Puts the kept placements in and keeps the current ones instead.
    void ExchangePlacements();
    static void FreePlacements(K_Array* list);

    FixedVector3 first_;
    FixedVector3 second_;
    K_Array* placements_ = nullptr;  // node, owned K_Transform*, node, ...
};

// Codes 30 (scale by the first triple about the second) and 31 (set the scale and shear).
class K_TransformAxisUndoRecord : public K_TransformUndoRecord {
public:
    std::int32_t Replay() override;
    // The point-edit Invert.
    std::int32_t Invert() override { return K_PointEditUndoRecord::Invert(); }
    K_UndoRecord* Clone() override;

private:
    FixedVector3 shear_;  // code 31: the shear the next Apply restores
};

// Code 29: the prism's four outline offset values.
class K_OffsetsUndoRecord : public K_PointEditUndoRecord {
public:
    std::int32_t Replay() override;
    K_UndoRecord* Clone() override;
    void SetOffsets(Fixed a, Fixed b, Fixed c, Fixed d);

private:
    Fixed offsets_[4] = {};
};

// ---- attribute and structure records -----------------------------------------------------------

// Code 3: colour and opacity of a side.
class K_ColourUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetColour(const RgbColor& colour, std::uint16_t opacity, std::int16_t side);

private:
    RgbColor colour_;
    std::uint16_t opacity_ = 0;
    std::int16_t side_ = 0;
};

// Codes 4 and 5: the target into or out of its container.
class K_InsertRemoveUndoRecord : public K_ObjectUndoRecord {
public:
    // Disposes a target that is out of the model (removed, its container saved).
    void Destroy() override;
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;

private:
    std::int32_t place_ = -1;  // the index the removed target had among its parent's children
};

// Codes 12 and 19: a link between polygon sub-index and a polygon of another object.
class K_ConnectUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    void NameEach(UndoNames* names) const override;
    void SetOther(K_ObjectNode* object, std::int32_t polygon);

private:
    K_ObjectNode* other_ = nullptr;
    std::int32_t otherPolygon_ = 0;
};

// Code 13: the prism's form and segment count.
class K_PrismFormUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetValues(std::int8_t form, std::int16_t segments, std::int16_t request);

private:
    std::int16_t segments_ = 0;
    std::int8_t form_ = -1;
    std::int16_t request_ = -1;
};

// Codes 15, 26, 41, 42, 45, 46, 51: hide, show, lock, unlock, walk-view display, rigid.
class K_NodeFlagsUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    // Exchanges 15 and 26, 41 and 42, 45 and 46; 51 turns into the restore of the saved flags.
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;

private:
    std::uint8_t savedFlags_ = 0;
    std::uint8_t restoring_ = 0;  // code 51 after Invert: restore savedFlags_ and select
};

// Code 22: the outline kind.
class K_OutlineKindUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetOutlineKind(std::int16_t kind) { kind_ = kind; }

private:
    std::int16_t kind_ = 0;
};

// Code 23: the target filed under the saved container.
class K_RefileUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;

private:
    std::int32_t place_ = -1;  // the index to take in the saved container
};

// Code 27: the prism's ends exchanged (with a selector, only when the extent edit may apply).
// Inverted, it exchanges them back exactly when its last Apply did: after a conditional flip
// the condition no longer holds, so asking it again would leave the flip in place.
class K_IndexUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    void SetIndexValue(std::int16_t selector) { selector_ = selector; }

private:
    std::int16_t selector_ = -1;
    bool inverted_ = false;
    bool flipped_ = false;  // whether the last forward Apply exchanged the ends
};

// Codes 35 and 36: the name or data block exchanged with saved bytes.
class K_BlockUndoRecord : public K_ObjectUndoRecord {
public:
    void Destroy() override;
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    // Copies the bytes (none when null or count 0).
    void SetBlock(const void* bytes, std::int32_t count);

private:
    SavedBytes saved_;  // owned
};

// Codes 37 (change), 38 (flip), 39 (add) and 40 (remove) of a slice.
class K_SliceUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    std::int32_t Invert() override;
    K_UndoRecord* Clone() override;
    void NameEach(UndoNames* names) const override;
    void SetSlice(K_Slice* slice) { slice_ = slice; }
    K_Slice* GetSlice() const { return slice_; }
    void SetPosition(Fixed x, Fixed y, Fixed z) { position_ = {x, y, z}; }
    void SetPointPairs(Fixed a, Fixed b, Fixed c, Fixed d);
    void SetPlane(Fixed a, Fixed b, Fixed c, Fixed d);

private:
    std::int32_t ExchangeSlice();
    void SaveSlice(const K_Slice* slice);
    void LoadSlice(K_Slice* slice) const;

    K_Slice* slice_ = nullptr;
    FixedVector3 position_;
    FixedPoint2 first_;
    FixedPoint2 second_;
    Fixed plane_[4] = {};
};

// Codes 47 (points of a regular outline) and 48 (dome segments).
class K_CountUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetCount(std::int32_t count) { count_ = count; }

private:
    std::int32_t count_ = 0;
};

// Code 49: the texture of a side of the whole object.  Every face takes it: the faces' own
// textures of that side are dropped with the change and come back with it taken back.  A group
// (a brush entity of an imported level among them) passes it on to every object it holds.
class K_TextureUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    // A texture changes no shape: the target stays where it is filed (an imported brush that
    // holds another stays a child of the world, and solid).  0.
    std::int32_t AfterApply() override;
    K_UndoRecord* Clone() override;
    // Also the applied texture and every object and texture saved for the way back.
    void NameEach(UndoNames* names) const override;
    void SetTexture(TextureRecord* texture, std::int16_t side);

private:
    // A face's own textures of the record's side, as they were before the change.
    struct FaceTexture {
        std::int32_t polygon = 0;
        std::uint16_t bits = 0;           // the surface's texture bits of the side that were set
        TextureRecord* textures[2] = {};  // the inner and outer override, not owned
    };
    // What an object the texture reaches is to take at the next Apply: its texture of the side
    // and its faces' own.
    struct ObjectTexture {
        K_ObjectNode* object = nullptr;  // not owned
        TextureRecord* texture = nullptr;
        std::vector<FaceTexture> faces;
    };
    // The target, and when it is a group every object it holds, outer before inner.
    std::vector<K_ObjectNode*> ReachedObjects() const;
    // The object's face textures of the side, which are then dropped.
    std::vector<FaceTexture> TakeFaceTextures(K_ObjectNode* object) const;
    void GiveFaceTextures(K_ObjectNode* object, const std::vector<FaceTexture>& faces) const;

    TextureRecord* texture_ = nullptr;    // not owned
    std::vector<ObjectTexture> objects_;  // made at the first Apply
    std::int16_t side_ = 0;
};

// Code 50: the smooth-shading flag of a side.
class K_ShadingUndoRecord : public K_ObjectUndoRecord {
public:
    std::int32_t Apply() override;
    K_UndoRecord* Clone() override;
    void SetShading(std::uint8_t flag, std::int16_t side);

private:
    std::uint8_t flag_ = 0;
    std::int16_t side_ = 0;
};
