// K_Surface: what one polygon of a model object has of its own.  An object creates a surface
// for a polygon on first use (K_ModelObject::GetSurface) and keeps it in the polygon's slot; the
// surface falls back to its object for every side it does not override, so the rest of the
// program asks the surface when one exists and the object otherwise.
//
// A surface carries per-side colour, texture and smooth-shading overrides, the surface features
// placed on it (three lists: inner, both sides, outer), its anchor and label attachments, the
// Quake texture alignment, the frame and outline that bind it to its polygon with the per-vertex
// texture coordinates, the walk faces drawn from it, and its links to touching polygons of
// related objects (sibling, parent or child, kept on both sides) with the covering lists derived
// from them.
//
// Side codes: 0 the inner side, 2 the outer side, 1 both; getters that take a side treat 1 as 2.
// Opacity: 0xF000 and above counts as opaque, below as translucent (one colour on both sides).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "math/fixed.h"
#include "math/int_types.h"
#include "walk/texture_projection.h"

class K_AttachmentList;
class K_ModelObject;
class K_Stream;
class K_Surface;
class K_SurfaceFeature;
class K_Transform;
class K_WalkFace;
class TextureRecord;

// A linked polygon: its object and its surface.
struct SurfaceLink {
    K_ModelObject* object = nullptr;
    K_Surface* surface = nullptr;
    bool operator==(const SurfaceLink&) const = default;
};

// Relations of another object to a surface's owner.
enum SurfaceRelation : std::int32_t {
    kRelationNone = -1,
    kRelationSibling = 0,
    kRelationParent = 1,
    kRelationChild = 2,
};

// Bits of the override flag word.  For side code s: colour (1 << s), texture (0x200 << s),
// shading (0x1000 << s), feature list (8 << s); side 1 sets the side 0 and side 2 bits of
// colours, textures and shading together, while the both-sides feature list has its own bit.
enum SurfaceFlags : std::uint16_t {
    kSurfaceInnerColour = 0x0001,
    kSurfaceOuterColour = 0x0004,
    kSurfaceColourMask = 0x0007,
    kSurfaceInnerFeatures = 0x0008,
    kSurfaceBothFeatures = 0x0010,
    kSurfaceOuterFeatures = 0x0020,
    kSurfaceInnerTexture = 0x0200,
    kSurfaceOuterTexture = 0x0800,
    kSurfaceTextureMask = 0x0E00,
    kSurfaceInnerShading = 0x1000,
    kSurfaceOuterShading = 0x4000,
    kSurfaceShadingMask = 0x7000,
    kSurfaceSavedMask = 0x7E3F,
};

class K_Surface : public K_Object {
public:
    // ---- lifecycle ----
    // Binds the surface to `owner` with no overrides, an identity frame, empty attachment lists,
    // the Quake alignment (0, 0, 0, 1.0, 1.0) and both sides uncovered.
    virtual void Init(K_ModelObject* owner);
    // Frees what the surface owns (its features among it), then the surface.  The owner removes
    // its links first.
    virtual void Dispose();
    // Whether the owner must store the surface: any override or feature list, an anchor, an
    // attachment in either list, or a Quake alignment other than the default (an imported face
    // keeps its alignment when it takes the object's texture).
    std::int32_t NeedsSaving() const;
    // The surface's chunks (the payload of its object's 'SURF' chunk after the polygon index)
    // in the stream's direction: colour, texture and shading overrides, anchor, attachments,
    // the Quake alignment and one 'FEAT' chunk per feature.  A non-overridden side of a
    // surface that overrides the other side's texture travels as the object's texture there.
    // 0, or the first failure (a damaged payload, -2 cancelled, -3 / -4 no memory).
    std::int32_t ReadWrite(K_Stream* stream) override;
    // Reads the payload of one of those chunks, entered by the caller; other tags are passed
    // over.  0 or the failure, as ReadWrite.
    std::int32_t ReadChunk(K_Stream* stream, std::uint32_t tag);

    K_ModelObject* Owner() const { return owner_; }
    std::uint16_t Flags() const { return flags_; }
    // The polygon index: the surface's slot in its owner, or -1.
    std::int32_t PolygonIndex() const;
    // Tells the surface the slot it now stands in (kNoSlotYet while it is read, before its owner
    // places it), so that PolygonIndex need not search the owner's slots.
    static constexpr std::int32_t kNoSlotYet = -1;
    void NoteSlot(std::int32_t slot) const { slotSeen_ = slot; }

    // ---- colour and opacity ----
    // The colour of side 0 or 2 (1 counts as 2): the surface's own when overridden, else the
    // owner's.
    RgbColor GetColour(std::int32_t side) const;
    // The surface's opacity while it overrides a colour, else the owner's.
    std::uint16_t GetOpacity() const;
    // The opacity field itself, whether or not a colour is overridden.
    std::uint16_t OwnOpacity() const { return opacity_; }
    // Overrides the colour of side 0, 2 or both (1); a translucent opacity colours both sides.
    // Keeps the covering counts of linked surfaces in step when the surface turns translucent or
    // opaque, then relights the polygon's walk face.
    void SetColour(const RgbColor& colour, std::uint16_t opacity, std::int32_t side);
    // Drops the colour override of side 0, 2 or both (1; also whenever the surface's own opacity
    // is translucent); without any colour override left the opacity becomes 0.
    void ResetColour(std::int32_t side);
    // While the owner is translucent, a colour overridden on one side only is copied to the
    // other side.
    void MatchSideColours();

    // ---- textures ----
    // The texture of side 0 or 2 (1 counts as 2): the override while overridden (null then
    // means no texture on that side), else the owner's.
    TextureRecord* GetTexture(std::int32_t side) const;
    // The override texture of side 0 or 2 as stored, whether or not the side is overridden.
    TextureRecord* OverrideTexture(std::int32_t side) const { return textures_[Slot(side)]; }
    // Copies the effective texture's name (or the empty text) into `buffer` of `capacity` bytes,
    // cut to fit and terminated.
    void GetTextureName(std::int32_t side, char* buffer, std::int32_t capacity) const;
    // Sets the override of side 0, 2 or both (1) and refreshes the texture coordinates; nothing
    // when the texture is already the override and the owner's texture there.
    void SetTexture(TextureRecord* texture, std::int32_t side);
    // Stores the override, moving the surface's user registration between texture records; the
    // side stays overridden while the texture or the owner's texture there is set.
    void SetTextureOverride(TextureRecord* texture, std::int32_t side);
    // Forgets the override of side 0, 2 or both (1) and its registration.
    void ClearTextureOverride(std::int32_t side);
    // A side overridden with the owner's own texture there follows the owner instead.
    void FollowOwnerTextures();
    // The per-vertex texture coordinates of side 0 or 2 (alt: the second set), created empty on
    // first use (8-byte (u, v) pairs); null for any other side or without memory.
    K_Array* GetTextureCoords(std::int32_t side, std::int32_t alt);

    // ---- smooth shading ----
    // Stores the flag of side 0, 2 or both (1); the side stays overridden while the flag or the
    // owner's flag is set.
    void SetSmoothShading(std::uint8_t flag, std::int32_t side);
    // The surface's own flag: side 0 the inner, any other the outer.
    std::uint8_t GetSmoothShading(std::int32_t side) const { return smooth_[Slot(side)]; }

    // ---- features ----
    // Adds a feature to list 0, 1 or 2 and makes the surface its owner, then updates and
    // relights it.  0; -1 for an empty feature (state 10) or a bad side; -4 without memory.
    virtual std::int32_t AddFeature(K_SurfaceFeature* feature, std::int32_t side);
    // A new zero-filled feature of the class this surface uses, not yet initialised; null
    // without memory.
    virtual K_SurfaceFeature* NewFeature();
    // Takes the feature out of list `side` (nothing when it is not there) and clears its owner;
    // the feature is not freed.  An emptied list is dropped.
    void RemoveFeature(K_SurfaceFeature* feature, std::int32_t side);
    // Moves the feature within list `side` by `step` places, clamped to the list's ends.
    void MoveFeature(K_SurfaceFeature* feature, std::int32_t step, std::int32_t side);
    // The feature list of side code 0, 1 or 2 (K_SurfaceFeature pointers), null while empty.
    K_Array* FeatureList(std::int32_t side) const;
    // Where a feature list holds `feature`, or -1: looked for from the end, where the features
    // an edit has just added stand (the undo of a paste takes them away from the last on).
    static std::int32_t PlaceInList(const K_Array* list, const K_SurfaceFeature* feature);
    // The features on the surface, on all sides.
    std::int32_t FeatureCount() const;
    // Scales every feature by `factor` (a units change), and relights every feature.
    void ScaleFeatures(Fixed factor);
    void RelightFeatures();

    // ---- attachments ----
    // Sets (non-empty text) or removes (empty text) the '!url' anchor in both attachment lists;
    // the result of the second list's operation (1 done, 0 failed or nothing to remove).
    std::int32_t SetAnchor(const char* text);
    // A copy of the anchor text of the main list without terminator (its count is the length),
    // owned by the surface and replaced by the next call; null when there is none.
    K_Array* GetAnchorText();
    std::int32_t HasAnchor() const;
    std::int32_t HasAttachments() const;
    std::int32_t HasExtraAttachments() const;
    // The lists stay the surface's.
    K_AttachmentList* GetAttachments() const { return attachments_; }
    K_AttachmentList* GetExtraAttachments() const { return extraAttachments_; }
    K_AttachmentList* ReleaseAttachments() const { return nullptr; }
    K_AttachmentList* ReleaseExtraAttachments() const { return nullptr; }
    // Take over `list` (not null) as the first or second list, destroying the list held before.
    void TakeAttachments(K_AttachmentList* list);
    void TakeExtraAttachments(K_AttachmentList* list);

    // ---- walk faces ----
    // Records a walk face drawn from this surface.
    void AddFace(K_WalkFace* face);
    // Forgets one walk face (a face dropped by its node).
    void RemoveFace(K_WalkFace* face);
    // Forgets every walk face (before the owner rebuilds them).
    void ClearFaces();
    std::int32_t FaceCount() const;
    K_WalkFace* FaceAt(std::int32_t i) const;

    // ---- frame, outline and texture coordinates ----
    // Binds the surface to its polygon: the frame from the first vertex and the normal, the
    // outline in frame coordinates, then every feature's update and the texture coordinates.
    // `vertexIndices` holds 16-bit indices into `vertices` (12-byte points).
    void SetGeometry(const std::int16_t normal[3], const K_Array* vertexIndices,
                     const K_Array* vertices);
    // The frame: identity, tilted and turned so that its z axis follows the normal, then moved
    // to the origin.
    void SetFrame(Fixed x, Fixed y, Fixed z, const std::int16_t normal[3]);
    // The polygon in frame coordinates, moved so that its smallest x and y are 0 (the frame's
    // origin moves to that corner).
    void BuildOutline(const K_Array* vertexIndices, const K_Array* vertices);
    // Recomputes the texture coordinates of both sides of the surface's walk face from the
    // textures in effect there; with a texture, the scene's change stamp moves on
    // (K_ModelObject::TextureCoordsChanged).
    void RefreshTextureCoords();
    K_Transform* Frame() const { return frame_; }
    K_Array* Outline() const { return outline_; }

    // ---- Quake texture alignment ----
    const QuakeAlignment& GetQuakeAlignment() const { return quake_; }
    void SetQuakeAlignment(const QuakeAlignment& alignment) { quake_ = alignment; }

    // ---- links ----
    // RelationTo: 0 sibling, 1 parent, 2 child or -1 (tested in that order).
    std::int32_t RelationTo(const K_ModelObject* object) const;
    // Whether a link exists: to `object` (or the surface's owner when only a surface is given)
    // and `surface` when given, in `relation` when it is 0 or more.  With neither, whether a
    // list of that relation (any relation when below 0) exists.
    std::int32_t IsConnected(const K_ModelObject* object, const K_Surface* surface,
                             std::int32_t relation) const;
    // Links this surface with `surface` of `object`, on both sides, and brings the linked
    // polygons into the covering lists; nothing for an unrelated object.  Callers check
    // IsConnected first.
    void Connect(K_ModelObject* object, K_Surface* surface);
    // Removes the links of `relation` (all when below 0) that match the object and the surface
    // given (every link of the relation when neither is given), on both sides, with their
    // covering entries.
    void Disconnect(const K_ModelObject* object, const K_Surface* surface, std::int32_t relation);
    // Removes the links of `relation` (all when below 0) whose object is not in `objects` (a
    // list of object pointers).
    void DisconnectMissing(const K_Array* objects, std::int32_t relation);
    // The links of one relation, or null while there are none.
    const K_Array* Connections(std::int32_t relation) const;
    // Writes this surface's records of its parent's 'CONN' data: one per parent link (-1, the
    // parent's polygon, `ownIndex`, `ownPolygon`) and one per sibling link to a sibling with a
    // higher index in `siblings` (ownIndex, ownPolygon, sibling index, sibling polygon), each as
    // four 16-bit values; `*counter` grows by one per record.  0 or the stream's result.
    std::int32_t WriteConnections(K_Stream* stream, std::int32_t ownIndex, std::int32_t ownPolygon,
                                  const K_Array* siblings, std::int32_t* counter) const;

    // While a batch of links is made (the links a read brings, those a command restores), each
    // surface they reach finds what its covering leaves uncovered once, when the batch ends,
    // instead of once for every link from all its links.  Batches nest; the outermost ends it.
    class LinkBatch {
    public:
        LinkBatch();
        ~LinkBatch();
        LinkBatch(const LinkBatch&) = delete;
        LinkBatch& operator=(const LinkBatch&) = delete;
    };

    // ---- covering ----
    // The linked surfaces seen beyond the inner (0) or outer (1) side, each preceded by what lies
    // beyond it in turn; null while empty.
    const K_Array* Covering(std::int32_t list) const;
    // The leading entries of the inner covering list that came through sibling links.
    std::int32_t InnerLinkCount() const { return innerLinkCount_; }
    // 1 while part of the inner (0) or outer (1) side is not covered by its covering list.
    std::int32_t Uncovered(std::int32_t list) const { return uncovered_[list == 0 ? 0 : 1]; }
    // Whether the surface shows something on side code s: its feature list s, a translucent
    // colour of its own (s = 1), or a translucent owner (any s, no colour override).
    std::int32_t ShowsOnSide(std::int32_t side) const;
    // The counter of side code `side` and covering list `list`, plus 1 when ShowsOnSide(side).
    std::int32_t SideCount(std::int32_t list, std::int32_t side) const;
    std::int16_t SideCounter(std::int32_t side, std::int32_t list) const {
        return sideCounts_[side][list];
    }
    // Tells every surface of both covering lists that this one starts (delta +1) or stops (-1)
    // showing something on side code `side`.
    void AdjustCoveringCounts(std::int32_t side, std::int32_t delta);
    // The object from which the inner side is seen and the object seen through it.
    void UpdateViewpoints();
    // UpdateViewpoints of every child-linked surface and of its object.
    void UpdateLinkedViewpoints();
    K_ModelObject* ViewObject() const { return viewObject_; }
    K_ModelObject* ViewSource() const { return viewSource_; }

private:
    struct Propagation;

    static std::int32_t Slot(std::int32_t side) { return side == 0 ? 0 : 1; }
    // Removes every link to `surface`, in all relations, on both sides.
    void RemoveLinksTo(const K_Surface* surface);
    void RemoveLinksWhere(std::int32_t relation, const K_ModelObject* object,
                          const K_Surface* surface, const K_Array* keep);
    void InsertCovering(std::int32_t list, const SurfaceLink& own, const SurfaceLink& link,
                        std::int32_t theirList, const Propagation* path);
    void RemoveCovering(std::int32_t list, const SurfaceLink& link, std::int32_t theirList,
                        const Propagation* path);
    void AddSideCounts(std::int32_t list, const K_Surface* theirs, std::int32_t theirList,
                       std::int32_t sign);
    // Passes a covering change on to the linked surfaces it reaches (see InsertCovering).
    template <typename Change>
    void PassOn(std::int32_t list, const Propagation* path, const Change& change);
    void RefreshUncovered(std::int32_t list);
    void ClearCovering();
    // Whether a link of the relation goes to `object` (and `surface`, when given): through the
    // relation's index once it holds more than a few links, so that asking for each link of a
    // read costs no walk of those before.
    bool HasLink(std::int32_t relation, const K_ModelObject* object,
                 const K_Surface* surface) const;
    // The index of a relation's links, dropped when links leave (made again when next asked).
    struct LinkIndex;
    void DropLinkIndex(std::int32_t relation);
    // Frees the link indexes and leaves an open batch of links (the surface is going).
    void ReleaseLinkState();
    // Notes an entry that enters (+1) or leaves (-1) a covering list: how many of the list's
    // entries are this surface's own, so that an insertion before its own entry searches the
    // list only when it holds one.
    void CountOwnEntry(std::int32_t list, const SurfaceLink& entry, std::int32_t sign);

    K_ModelObject* owner_ = nullptr;
    K_Array* connections_[3] = {};  // SurfaceLink lists by relation
    K_Transform* frame_ = nullptr;
    std::uint16_t flags_ = 0;
    RgbColor colour_[2];  // inner, outer
    std::uint16_t opacity_ = 0;
    K_Array* outline_ = nullptr;  // FixedPoint2 points in frame coordinates
    K_AttachmentList* attachments_ = nullptr;
    K_AttachmentList* extraAttachments_ = nullptr;
    TextureRecord* textures_[2] = {};  // override textures, registered as their users
    K_Array* textureCoords_[2] = {};
    K_Array* textureCoordsAlt_[2] = {};
    std::uint8_t smooth_[2] = {};
    K_Array* features_[3] = {};    // by side code 0 inner, 1 both, 2 outer
    K_Array* faceList_ = nullptr;  // walk faces, from the second one on
    K_WalkFace* face_ = nullptr;   // the one walk face while there is only one
    K_Array* covering_[2] = {};    // SurfaceLink lists of the inner and outer side
    std::int16_t innerLinkCount_ = 0;
    K_ModelObject* viewObject_ = nullptr;
    K_ModelObject* viewSource_ = nullptr;
    std::int16_t sideCounts_[3][2] = {};  // [side code][covering list]
    std::int32_t uncovered_[2] = {1, 1};
    QuakeAlignment quake_;
    K_Array* anchorText_ = nullptr;
    // Where the surface stood in its owner's slots when last looked for: tried first, as a
    // surface's slot changes only when its owner's polygons are renumbered (kNoSlotYet: in none).
    mutable std::int32_t slotSeen_ = 0;
    mutable LinkIndex* linkIndex_[3] = {};  // by relation, while it holds many links
    std::int32_t ownEntries_[2] = {};       // entries of each covering list that are this surface
    std::uint8_t uncoveredLeft_[2] = {};    // a batch of links has yet to refresh the list
};

// The frame that SetGeometry gives a surface bound to a polygon, for a polygon that has no
// surface: `frame` is reset, tilted and turned so that its z axis follows `normal`, and moved to
// the polygon's smallest x and y in its own plane; `outline` (may be null) takes the polygon in
// that frame after what it holds.  False, with `frame` the identity, when the polygon has no
// first vertex.
bool BindPolygonFrame(const std::int16_t normal[3], const K_Array* vertexIndices,
                      const K_Array* vertices, K_Transform* frame, K_Array* outline);

// Appends the polygon of `link`'s surface in 2-D to `points` (FixedPoint2): its walk face's
// world vertices in the plane across `*axis` (chosen from the face's world normal when 0, and
// written back).  0; -1 when the surface has no walk face; otherwise the projection's result.
std::int32_t ProjectSurfaceToDominantPlane(const SurfaceLink& link, K_Array* points,
                                           std::int16_t* axis);
