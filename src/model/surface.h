// K_Surface: what one polygon of a model object has of its own.  An object creates a surface
// for a polygon on first use (K_ModelObject::GetSurface) and keeps it in the polygon's slot; the
// surface falls back to its object for every side it does not override.
//
// So far a surface carries its colour overrides, its attachment lists, the frame and outline
// that bind it to its polygon, the walk faces drawn from it, and its links to touching polygons
// of related objects (sibling, parent or child, kept on both sides).
//
// Side codes: 0 the inner side, 2 the outer side, 1 both; getters that take a side treat 1 as 2.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "math/fixed.h"
#include "math/int_types.h"

class K_AttachmentList;
class K_ModelObject;
class K_Surface;
class K_Transform;
class K_WalkFace;
class TextureRecord;

// A linked polygon: its object and its surface.
struct SurfaceLink {
    K_ModelObject* object = nullptr;
    K_Surface* surface = nullptr;
};

// Relations of another object to a surface's owner.
enum SurfaceRelation : std::int32_t {
    kRelationNone = -1,
    kRelationSibling = 0,
    kRelationParent = 1,
    kRelationChild = 2,
};

// Bits of the override flag word.
enum SurfaceFlags : std::uint16_t {
    kSurfaceInnerColour = 0x0001,
    kSurfaceOuterColour = 0x0004,
    kSurfaceColourMask = 0x0007,
};

class K_Surface : public K_Object {
public:
    // Binds the surface to `owner` with no overrides, an identity frame, empty attachment lists
    // and both sides uncovered.
    virtual void Init(K_ModelObject* owner);
    // Frees what the surface owns, then the surface.  The owner removes its links first.
    virtual void Dispose();

    K_ModelObject* Owner() const { return owner_; }
    std::uint16_t Flags() const { return flags_; }

    // The colour of side 0 or 2 (1 counts as 2): the surface's own when overridden, else the
    // owner's.
    RgbColor GetColour(std::int32_t side) const;
    // The surface's opacity while it overrides a colour, else the owner's.
    std::uint16_t GetOpacity() const;
    // While the owner is translucent, a colour overridden on one side only is copied to the
    // other side.
    void MatchSideColours();

    K_AttachmentList* GetAttachments() const { return attachments_; }
    K_AttachmentList* GetExtraAttachments() const { return extraAttachments_; }

    // The features on the surface, on all sides.
    std::int32_t FeatureCount() const;
    // Scales the features by `factor` after a units change.  Surfaces carry no features yet.
    void ScaleFeatures(Fixed factor);

    // Records a walk face drawn from this surface.
    void AddFace(K_WalkFace* face);
    // Forgets one walk face (a face dropped by its node).
    void RemoveFace(K_WalkFace* face);
    // Forgets every walk face (before the owner rebuilds them).
    void ClearFaces();
    std::int32_t FaceCount() const;
    K_WalkFace* FaceAt(std::int32_t i) const;

    // Binds the surface to its polygon: the frame from the first vertex and the normal, then the
    // outline in frame coordinates.  `vertexIndices` holds 16-bit indices into `vertices`
    // (12-byte points).
    void SetGeometry(const std::int16_t normal[3], const K_Array* vertexIndices,
                     const K_Array* vertices);
    // The frame: identity, tilted and turned so that its z axis follows the normal, then moved
    // to the origin.
    void SetFrame(Fixed x, Fixed y, Fixed z, const std::int16_t normal[3]);
    // The polygon in frame coordinates, moved so that its smallest x and y are 0 (the frame's
    // origin moves to that corner).
    void BuildOutline(const K_Array* vertexIndices, const K_Array* vertices);
    K_Transform* Frame() const { return frame_; }
    K_Array* Outline() const { return outline_; }

    // Links.  RelationTo: 0 sibling, 1 parent, 2 child or -1 (tested in that order).
    std::int32_t RelationTo(const K_ModelObject* object) const;
    // Whether a link exists: to `object` (or the surface's owner when only a surface is given)
    // and `surface` when given, in `relation` when it is 0 or more.  With neither, whether a
    // list of that relation (any relation when below 0) exists.
    std::int32_t IsConnected(const K_ModelObject* object, const K_Surface* surface,
                             std::int32_t relation) const;
    // Links this surface with `surface` of `object`, on both sides; nothing for an unrelated
    // object.  Callers check IsConnected first.
    void Connect(K_ModelObject* object, K_Surface* surface);
    // Removes the links of `relation` (all when below 0) that match the object and the surface
    // given (every link of the relation when neither is given), on both sides.
    void Disconnect(const K_ModelObject* object, const K_Surface* surface, std::int32_t relation);
    // Removes the links of `relation` (all when below 0) whose object is not in `objects` (a
    // list of object pointers).
    void DisconnectMissing(const K_Array* objects, std::int32_t relation);
    // The links of one relation, or null while there are none.
    const K_Array* Connections(std::int32_t relation) const;

    // The object from which the inner side is seen and the object seen through it.
    void UpdateViewpoints();
    // UpdateViewpoints of every child-linked surface and of its object.
    void UpdateLinkedViewpoints();
    K_ModelObject* ViewObject() const { return viewObject_; }
    K_ModelObject* ViewSource() const { return viewSource_; }

private:
    // Removes every link to `surface`, in all relations, on both sides.
    void RemoveLinksTo(const K_Surface* surface);
    void RemoveLinksWhere(std::int32_t relation, const K_ModelObject* object,
                          const K_Surface* surface, const K_Array* keep);

    K_ModelObject* owner_ = nullptr;
    K_Array* connections_[3] = {};  // SurfaceLink lists by relation
    K_Transform* frame_ = nullptr;
    std::uint16_t flags_ = 0;
    RgbColor colour_[2];  // inner, outer
    std::uint16_t opacity_ = 0;
    K_Array* outline_ = nullptr;  // FixedPoint2 points in frame coordinates
    K_AttachmentList* attachments_ = nullptr;
    K_AttachmentList* extraAttachments_ = nullptr;
    TextureRecord* textures_[2] = {};  // override textures, not owned
    std::uint8_t smooth_[2] = {};
    K_Array* features_[3] = {};    // by side code 0 inner, 1 both, 2 outer
    K_Array* faceList_ = nullptr;  // walk faces, from the second one on
    K_WalkFace* face_ = nullptr;   // the one walk face while there is only one
    K_Array* covering_[2] = {};    // SurfaceLink lists of the inner and outer side
    std::int16_t innerLinkCount_ = 0;
    K_ModelObject* viewObject_ = nullptr;
    K_ModelObject* viewSource_ = nullptr;
    std::int16_t sideCounts_[3][2] = {};
    std::int32_t uncovered_[2] = {1, 1};
    std::int32_t quakeOffsetX_ = 0;
    std::int32_t quakeOffsetY_ = 0;
    std::int32_t quakeRotation_ = 0;
    double quakeScaleX_ = 1.0;
    double quakeScaleY_ = 1.0;
    K_Array* anchorText_ = nullptr;
};
