// K_ModelObject: one node of a scene's tree.  One class serves every kind; the kind code picks
// the behaviour: the world root (0xFF02) at the top of a scene, groups (512) that only hold
// children, prisms (256: a 2-D outline extruded along an axis, flat or domed) and meshes (768:
// vertices and polygons as index lists), and an unbuilt object (0xFF01) that has no shape yet.
//
// Every object belongs to a K_ModelHolder, whose virtual factory makes the objects of a scene.
// An object owns its children, lights, units, blocks, attachments, shape arrays, surfaces,
// transforms, vertices and walk nodes; Dispose frees all of it.
//
// Polygons are numbered in a fixed order (the faces of the shape, then one polygon per slice),
// and that number names a polygon everywhere: in the surface slots, the walk faces and the files.
// Every shape edit keeps the slot list exactly as long as the polygon count, each surface on its
// polygon.  Placement: a local transform relative to the parent and a world transform derived
// from it; units and lights are inherited from the nearest ancestor that has them.
//
// An operation that does not apply to an object's kind does nothing and reports nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/chunk_framing_check.h"
#include "core/object.h"
#include "core/read_meter.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "model/read_cost.h"
#include "walk/walk_node.h"

class K_AttachmentList;
class K_FixedPlane;
class K_LightList;
class K_ModelHolder;

// Lets the texture records reach their users (objects, surfaces and features) for refreshing
// and replacing; the model holder installs it when a scene starts.
void InstallTextureUserHooks();
class K_Scale;
class K_Stream;
class K_Surface;
class K_Transform;
class K_WalkFace;
class TextureRecord;
struct SourcePlane;

enum ModelKind : std::uint16_t {
    kKindPrism = 0x0100,
    kKindGroup = 0x0200,
    kKindMesh = 0x0300,
    kKindUnbuilt = 0xFF01,
    kKindWorld = 0xFF02,
};

// Prism forms.
enum PrismForm : std::int8_t {
    kFormFlat = 1,
    kFormDome = 2,        // single dome of one segment
    kFormDoubleDome = 3,  // double dome of one segment
    kFormSegmentedDome = 4,
    kFormSegmentedDoubleDome = 5,
};

// Counters of CollectStatistics, in this order.
struct ModelStatistics {
    std::int32_t objects = 0;
    std::int32_t worldRoots = 0;
    std::int32_t groups = 0;
    std::int32_t prisms = 0;
    std::int32_t meshes = 0;
    std::int32_t polygons = 0;
    std::int32_t faces = 0;
    std::int32_t slices = 0;
    std::int32_t features = 0;
};

// What the prism vertex builders hand to the face builder.
struct PrismRingLayout {
    std::int32_t pointsPerRing = 0;
    std::int32_t bands = 0;  // rows of quads between consecutive rings
    std::uint8_t topCap = 0;
    std::uint8_t bottomCap = 0;
};

// The most vertices (and polygons) a built shape may have: indices are 16-bit signed values.
inline constexpr std::int32_t kMaxShapeVertices = 32767;

// Tells every free listener (model/free_notice.h) that `part` (the object itself, or one of its
// surfaces or features) is about to be freed; nothing while the object's whole model goes, as the
// holder told about all of it.
void TellFreeingPartOf(const K_ModelObject* object, const void* part);

class K_ModelObject : public K_Object {
public:
    // ---- creation and disposal ----
    // An unbuilt object of `owner` with identity transforms and an empty attachment list.
    virtual void Init(K_ModelHolder* owner);
    // Whether Init got every block the object keeps (transforms, vertex lists, outline,
    // attachment list): 0 only when memory ran out, and then the object can only be disposed.
    std::int32_t HasStorage() const;
    // Frees the object, its subtree and everything it owns.
    virtual void Dispose();
    // Rebuilds geometry, faces, bounds and registrations after a change of shape.
    virtual void Rebuild();
    // Recomputes the world placement after a change of placement.
    virtual void UpdateTransform();
    // A new zero-filled slice plane, or surface, of the class this object uses; null without
    // memory.
    virtual K_FixedPlane* NewSlicePlane();
    virtual K_Surface* NewSurface();
    // The object form of the chunk transfer (prisms and meshes, each in a 'PRSM' chunk of its
    // parent), in the stream's direction; see ReadWriteWorld.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // Hooks of the chunk forms: a chunk the common reader refuses, and the object's own chunks
    // before and after the common ones.  The base reads and writes nothing and returns 0.
    virtual std::int32_t ReadExtraChunk(K_Stream* stream, std::uint32_t tag);
    virtual std::int32_t WriteStateChunks(K_Stream* stream);
    virtual std::int32_t WriteLightChunks(K_Stream* stream);

    // Makes the object a prism: `points` (FixedPoint2 elements) are copied as the outline,
    // colours black, opacity opaque, one segment; then Rebuild.  0, or -1 when the shape is not
    // valid (the object then holds the shape but builds no faces).
    std::int32_t InitPrism(std::int32_t axis, std::int32_t form, const K_Array* points,
                           Fixed extent1, Fixed extent2);
    // Makes the object a mesh that takes over `vertices` (FixedVector3 elements) and `polygons`
    // (pointers to arrays of 16-bit vertex indices); then Rebuild.  0, or -1 when the mesh is not
    // valid (kept, but no faces are built).
    std::int32_t InitMesh(K_Array* vertices, K_Array* polygons);
    void MakeWorld();
    void MakeGroup();

    // ---- chunk transfer (documents, object libraries, the clipboard) ----
    // The world form (a document's world root) and the item form (groups, each in a 'PGRP'
    // chunk, and the top object of a library item or of the clipboard, which is always read as
    // a group).  Writing reports one progress step per object; reading reports the stream's
    // position (unless gSuppressReadProgress is set).  The progress window must be open.
    //
    // Results: 0; -2 when the user cancelled in the progress window; -3 or -4 when memory ran
    // out; -1 when the stream failed (a write the storage could not take, or a damaged chunk
    // structure) or, reading, when this object's own payload is damaged.  A child whose payload
    // is damaged, or that cannot be built, is left out (its links too) and the rest is read.
    std::int32_t ReadWriteWorld(K_Stream* stream);
    std::int32_t ReadWriteItem(K_Stream* stream);
    // What the containers the model reads may hold, for checking a body as it arrives: the world
    // (in a chunk `worldTag`), objects, groups, surfaces and features, each with the chunks its
    // reader takes.
    static std::vector<ChunkContainerRule> ChunkRules(std::uint32_t worldTag);
    // What the name, data and anchor blocks of the whole scene may hold together (their chunks are
    // pooled in ChunkRules), in every compressed part of a read.  The program makes no name or
    // data block of its own, only carries those it read, and an anchor is a URL typed by the
    // user: 16 MB is an anchor of 256 bytes on each of 65,536 objects, while a body that claims
    // more is refused before its blocks are read.
    static constexpr std::int64_t kMostBlockBytes = std::int64_t{16} << 20;
    // What the attachment lists of the whole scene may hold together, pooled the same way, so
    // that a body of nothing but lists is refused before it is all inflated.  An imported entity
    // carries a Quake record of about 2 KB and its kept keys, some 2.3 KB of lists: 128 MB is
    // over 55,000 entities, where a Quake level has at most a few thousand; the cost share below
    // ends a read of as many such entities first.
    static constexpr std::int64_t kMostAttachmentBytes = std::int64_t{128} << 20;
    // The memory one read of a document or a library item may hold (ReadLimits::memoryBytes):
    // what the reading thread takes while the read lasts, counted where memory is taken
    // (core/read_meter.h), whatever reader takes it, the inflated body included.  Measured,
    // 100,000 boxes drawn apart hold about 470 MB and 40,000 brushes and entities of an imported
    // level with their keys about 320 MB (LibreQuake's lqdm5 holds 7,149 objects), while every
    // hostile form tried is refused at this bound within some 640 MB of the process, so that
    // one read keeps inside the 32-bit program's address space.  A command that grows a
    // document is held to the same bound by the estimate of model/read_cost.h, which never says
    // less than the read of the same document holds.
    static constexpr std::int64_t kMostReadCost = kMostOneReadBytes;
    // What all the compressed parts of one read may inflate to together, whether they come one
    // after another or one inside another.  An imported brush takes about 2 KB of the body (its
    // mesh and each face's texture, alignment and kept plane), so this holds the cost bound of
    // such objects with room.
    static constexpr std::int64_t kMostInflatedBytesRead = std::int64_t{256} << 20;
    // Compressed parts open one inside another: the program writes one part a document and
    // never nests one, and each level holds its inflated body while the next one is read.
    static constexpr std::int32_t kMostCompressedPartDepth = 8;
    // The budget of one read of a document or a library item (core/read_budget.h): the bytes
    // all its compressed parts inflate to, the blocks and lists above, the memory it holds
    // (metered) and how deep its compressed parts may nest.  Objects are counted, not bounded:
    // the memory holds them, and the estimate's share is left open (a document that grows is
    // held to kMostReadCost by it: model/document_growth.h).
    static ReadLimits ReadLimitsOfOneRead();
    // Narrows ReadLimitsOfOneRead while it lasts, so that a test meets the bound with a small
    // document.
    class ScopedReadLimits {
    public:
        explicit ScopedReadLimits(const ReadLimits& limits);
        ~ScopedReadLimits();
        ScopedReadLimits(const ScopedReadLimits&) = delete;
        ScopedReadLimits& operator=(const ScopedReadLimits&) = delete;

    private:
        const ReadLimits* saved_;
        ReadLimits limits_;
    };
    // The object's texture chunk 'PLTX': the transfer numbers of its inner and outer textures
    // (each only when set).  0 or the first failure.
    std::int32_t ReadWriteTextures(K_Stream* stream);

    // ---- kind ----
    std::uint16_t Kind() const { return kind_; }
    K_ModelHolder* Owner() const { return owner_; }
    std::int32_t IsUnbuilt() const { return kind_ == kKindUnbuilt; }
    // The world root or an unbuilt object.
    std::int32_t IsNonGeometric() const { return (kind_ >> 8) == 0xFF; }
    std::int32_t IsWorld() const { return kind_ == kKindWorld; }
    std::int32_t IsGroup() const { return kind_ == kKindGroup; }
    std::int32_t IsPrism() const { return kind_ == kKindPrism; }
    std::int32_t IsMesh() const { return kind_ == kKindMesh; }
    std::int32_t IsFlatPrism() const;
    std::int32_t IsSingleSegmentDome() const;
    std::int32_t IsMultiSegmentDome() const;
    std::int32_t IsSegmented() const { return IsMultiSegmentDome(); }
    // 0 when not a prism, 2 for double domes, else 1.
    std::int32_t DomeCount() const;
    std::int32_t HasOutlineKind3() const;
    std::int32_t HasShapeOffsets() const;
    std::int32_t HasScale() const;
    std::int32_t HasRotation() const;
    // The shape can be built: the world root and groups always; a prism with axis 1 to 3, form
    // 1 to 5, at least 3 outline points, at least one segment and at most 32767 vertices; a mesh
    // whose every polygon has at least 3 indices, all within its vertices.  0 otherwise.
    std::int32_t IsValid() const;

    // ---- colours, opacity, shading ----
    // Nothing on an unbuilt object.  Side 1 or a translucent opacity colours both sides, side 0
    // the inner, side 2 the outer; the opacity is stored in every case; then UpdateSurfaces.
    void SetColour(const RgbColor& colour, std::uint16_t opacity, std::int32_t side);
    // Black for a non-geometric object; side 0 the inner, any other side the outer colour.
    RgbColor GetColour(std::int32_t side) const;
    // 0 for a non-geometric object.
    std::uint16_t GetOpacity() const;
    void SetSmoothShading(std::uint8_t flag, std::int32_t side);
    std::uint8_t GetSmoothShading(std::int32_t side) const;
    // The texture of side 0, or of the outer side for any other side; null for the world root and
    // unbuilt objects.
    TextureRecord* GetTexture(std::int32_t side) const;
    // Sets the texture of side 0, 2 or both (1), moving the object's user registration from the
    // old record to the new one.  Ignored for an unbuilt object.
    void StoreTexture(TextureRecord* texture, std::int32_t side);
    // StoreTexture, then the texture coordinates.  Ignored for an unbuilt object.
    void SetTexture(TextureRecord* texture, std::int32_t side);
    // Copies the name of the side's texture (or the empty text) into `buffer` of `capacity`
    // bytes, terminated; nothing for the world root or an unbuilt object.
    void GetTextureName(std::int32_t side, char* buffer, std::int32_t capacity) const;
    // Recomputes the texture coordinates of every face side whose texture has an image
    // (K_WalkFace::RefreshTextureCoords); a polygon without a surface gets none for it.  When a
    // face has a texture, the scene's change stamp moves on (TextureCoordsChanged).
    void RefreshTextureCoords();
    // The walk view clips each face with its texture coordinates and keeps the result until the
    // scene's change stamp moves: new coordinates move it, so that the next frame draws them.
    void TextureCoordsChanged();
    // Model units to metres for texture coordinates: the effective units record's factor, or
    // 0.0254 without one.
    double TextureUnitsScale() const;

    // ---- name and data blocks (opaque bytes, never terminated) ----
    // 0, or -4 without memory.
    std::int32_t SetNameBlock(const void* bytes, std::int32_t length);
    std::int32_t SetDataBlock(const void* bytes, std::int32_t length);
    K_Array* GetNameBlock() const { return nameBlock_; }
    K_Array* GetDataBlock() const { return dataBlock_; }
    // No block at all (an empty one is still written).
    void FreeNameBlock();
    void FreeDataBlock();
    // The block's count with its bytes copied; -1 without a block or when it does not fit.
    std::int32_t CopyNameBlock(void* buffer, std::int32_t capacity) const;
    std::int32_t CopyDataBlock(void* buffer, std::int32_t capacity) const;

    // ---- display flags (the walk view draws only objects whose word is 0) ----
    // Stores the word; a group passes it to all its descendants.
    void SetDisplayFlags(std::int16_t flags);
    std::int16_t GetDisplayFlags() const { return displayFlags_; }

    // ---- anchor and attachments ----
    // An empty text removes the anchor; any other text is stored as the '!url' attachment.
    void SetAnchor(const char* text);
    // A copy of the anchor text without terminator (its count is the length), owned by the
    // object and replaced by the next call; null when there is no anchor.
    K_Array* GetAnchorText();
    std::int32_t HasAnchor() const;
    std::int32_t HasAttachments() const;
    K_AttachmentList* GetAttachments() const { return attachments_; }
    K_AttachmentList* GetAttachmentsForEdit() const { return attachments_; }
    // Takes over `list` (not null), destroying the list held before.
    void TakeAttachments(K_AttachmentList* list);

    // ---- statistics ----
    void CollectStatistics(ModelStatistics* record, std::int32_t clear, std::int32_t recurse) const;
    void GetStatistics(ModelStatistics* record) const { CollectStatistics(record, 1, 1); }
    // With 0 the prisms and meshes of the subtree; otherwise every node, this one included.
    std::int32_t CountObjects(std::int32_t includeGroups) const;

    // ---- geometry (counts are -1 where they do not apply) ----
    std::int32_t CapCount() const;
    std::int32_t RowCount() const;
    std::int32_t SideFaceCount() const;
    std::int32_t FaceCount() const;
    std::int32_t SliceCount() const;
    std::int32_t PolygonCount() const;
    // The top (end > 0) or bottom cap's face index, -1 when that end has no cap.
    std::int32_t CapFaceIndex(std::int32_t end) const;
    // The side face of row `row` that spans outline points i - 1 and i.
    std::int32_t SideFaceIndex(std::int32_t i, std::int32_t row) const;
    std::int32_t SlicePolygonIndex(std::int32_t j) const;
    // The normal that follows from the shape alone (not normalised), or (0, 0, 0) when it must
    // be computed from the vertices.
    FixedVector3 GetPolygonNormal(std::int32_t index) const;
    // Outline coordinates (u, v) and extrusion coordinate w to model coordinates by the axis.
    FixedVector3 ToOutlineAxes(Fixed u, Fixed v, Fixed w) const;
    FixedPoint2 FromOutlineAxes(Fixed x, Fixed y, Fixed z) const;
    // The walk face of a polygon, or null.
    K_WalkFace* GetFace(std::int32_t index) const;
    // Rebuilds vertices, the walk node, faces and the local box from the shape.
    void BuildGeometry();
    // The local box from the walk nodes' local boxes and the world box from their world boxes
    // (each node brought to the world placement first); faces' features widen both.  While
    // deferred (DeferredBoxes), only noted, and made once when the last deferral ends.
    void UpdateBoxes();
    // Each feature placed or updated updates its object's boxes, which looks at every feature of
    // the object and relights them all: a batch of them defers the update to its end, so that
    // placing n features takes time linear in n.  Deferrals nest.
    void DeferBoxes() { ++boxesDeferred_; }
    void EndDeferredBoxes();

    // ---- shape fields ----
    std::int32_t OutlinePointCount() const { return outline_ ? outline_->Count() : 0; }
    FixedPoint2 OutlinePoint(std::int32_t i) const;
    K_Array* Outline() const { return outline_; }
    std::int32_t GetAxis() const { return axis_; }
    void SetAxis(std::int32_t axis);
    std::int32_t Form() const { return form_; }
    std::int32_t Segments() const { return segments_; }
    Fixed Extent1() const { return extent1_; }
    Fixed Extent2() const { return extent2_; }
    FixedPoint2 Offset1() const { return offset1_; }
    FixedPoint2 Offset2() const { return offset2_; }
    void SetOutlineKind(std::int16_t kind) { outlineKind_ = kind; }
    std::int16_t GetOutlineKind() const { return outlineKind_; }
    K_Array* MeshVertices() const { return meshVertices_; }
    K_Array* MeshPolygons() const { return meshPolygons_; }
    K_Array* SlicePlanes() const { return slicePlanes_; }
    K_Array* LocalVertices() const { return localVertices_; }
    // The walk view's projected vertex records of the current frame (14 bytes each).
    K_Array* ProjectedPoints() const { return projectedPoints_; }
    K_Array* WorldVertices() const { return worldVertices_; }
    // The walk view's camera-space points of the current frame (16 bytes each).
    K_Array* CameraVertices() const { return cameraVertices_; }
    const WalkBox& LocalBounds() const { return localBounds_; }
    const WalkBox& WorldBounds() const { return worldBounds_; }
    K_Transform* LocalTransform() const { return localTransform_; }
    K_Transform* WorldTransform() const { return worldTransform_; }
    std::int32_t WalkNodeCount() const;
    WalkNode* WalkNodeAt(std::int32_t i) const;

    // ---- shape edits (prisms only unless said otherwise; they rebuild unless said otherwise) --
    void AddToExtents(Fixed d1, Fixed d2);
    void AddToShapeValues(Fixed a, Fixed b, Fixed c, Fixed d);
    void MoveOutlinePoint(std::int32_t i, Fixed du, Fixed dv);
    void MoveOutlineEdge(std::int32_t i, Fixed du, Fixed dv);
    // Splits the side face before point i (0 <= i <= n); the new face starts without a surface.
    void InsertOutlinePoint(std::int32_t i, const FixedPoint2& point);
    // Only while more than 3 points remain; the merged face keeps the surface of the face that
    // began at the deleted point.
    void DeleteOutlinePoint(std::int32_t i);
    // Copies of the last point, and removal of the last points; no rebuild.
    void AppendOutlinePoints(std::int32_t count);
    void RemoveTrailingOutlinePoints(std::int32_t count);
    // Moves a single dome's apex to the other end, its cap surface with it.
    void FlipApex();
    // Changes the form and the segment count one step at a time, keeping every surface on its
    // polygon.  Forms 1 to 3 take one segment.
    void SetPrismForm(std::int32_t form, std::int32_t segments);
    // SetPrismForm with the current form, for segmented domes only.
    void SetDomeSegments(std::int32_t segments);

    // What the shape makes once built, as a read charges it (model/read_cost.h): nothing for a
    // prism whose counts leave it unbuilt, a group or the world.
    ShapeCounts ShapeCountsOfRead() const;
    // A prism of this one's form with `points` outline points.
    ShapeCounts PrismShapeCounts(std::int64_t points) const;
    // Whether polygon i's slot is written as a 'SURF' chunk; *saved: its surface when that is
    // written too, else null.
    bool WritesSurfaceChunk(std::int32_t i, K_Surface** saved) const;
    // How many slots WritesSurfaceChunk looks at.
    std::int32_t SurfaceChunkSlots() const;

    // ---- surface slots ----
    // Sets the slot count, the new slots null; creates the list when missing.  0 or -4.
    std::int32_t EnsureSurfaceSlots(std::int32_t count);
    K_Array* SurfaceSlots() const { return surfaces_; }
    // The surface in slot i, or null; never creates one.
    K_Surface* FindSurface(std::int32_t i) const;
    // The surface of polygon i, created and bound to its face on first use; null for a
    // non-geometric object, a bad index or without memory.
    K_Surface* GetSurface(std::int32_t i);

    // ---- planes of faces read from a .MAP file ----
    // Whether polygon i's face keeps the plane it was read with, which the .MAP writer gives
    // back while the face lies on it; the plane into *plane when given.  False for a face drawn
    // here or a bad index.  The planes are kept apart from the surfaces, since an imported face
    // rarely needs a surface of its own, and move with the surface slots; they travel in the
    // polygon's 'SURF' chunk.
    bool GetSourcePlane(std::int32_t i, SourcePlane* plane) const;
    // Whether any polygon keeps the plane it was read with: the object is a brush of a .MAP.
    bool KeepsSourcePlanes() const;
    // Keeps `plane` for polygon i.  0, -2 for a bad index, -4 without memory.
    std::int32_t SetSourcePlane(std::int32_t i, const SourcePlane& plane);

    // ---- slices (nothing on a non-geometric object) ----
    std::int32_t EnsureSliceList();
    // Takes over `plane` as the object's next slice, with a slot for its polygon.
    void AddSlice(K_FixedPlane* plane);
    // Takes the slice out (the caller owns the plane again), dropping its polygon's surface.
    void RemoveSlice(K_FixedPlane* plane);

    // ---- tree ----
    K_ModelObject* Parent() const { return parent_; }
    K_Array* Children() const { return children_; }
    std::int32_t ChildCount() const { return children_ ? children_->Count() : 0; }
    // How many children its last read left out (damaged, or not valid objects).
    std::int32_t ChildrenLeftOut() const { return childrenLeftOut_; }
    K_ModelObject* ChildAt(std::int32_t i) const;
    // Nothing when either object is unbuilt.  The child takes this object's units and keeps its
    // world placement.
    void AddChild(K_ModelObject* child);
    // The child keeps its world placement and gets its own copy of the units; its links to this
    // object and to its siblings are removed.
    void RemoveChild(K_ModelObject* child);
    void RemoveChildKeepingLinks(K_ModelObject* child);
    // The same for every object of a list of object pointers; links among the listed objects
    // survive their removal together.
    void AddChildren(const K_Array* list);
    void RemoveChildren(const K_Array* list);
    // The nearest ancestor that is not a group, or null.
    K_ModelObject* GetContainer() const;
    // This object's place among its parent's children (-1 without a parent).
    std::int32_t PlaceInParent() const;
    // A count that changes whenever any tree changes: a child added, taken out, freed or moved
    // among its siblings, or an object in a tree moved or reshaped.  What is found by walking
    // a tree holds while the count stays.
    static std::uint64_t FilingGeneration();
    static void NoteFilingChange();
    // The count this object's last joining of a parent made.
    std::uint64_t JoinedAt() const { return joinedAt_; }
    // The object, or the highest ancestor reached through groups only.
    K_ModelObject* GetOutermostGroup();

    // ---- placement (nothing on a non-geometric object; all end with UpdateTransform) ----
    void Translate(Fixed dx, Fixed dy, Fixed dz);
    void SetPosition(Fixed x, Fixed y, Fixed z);
    void SetRotation(Fixed a, Fixed b, Fixed c);
    void SetScale(Fixed kx, Fixed ky, Fixed kz);
    // The centre is given in world coordinates.
    void RotateAbout(const FixedVector3& angles, const FixedVector3& centre);
    void ScaleAbout(const FixedVector3& factors, const FixedVector3& centre);

    // ---- units and lights ----
    // The own record, else the nearest ancestor's, else null.
    K_Scale* GetUnits() const;
    K_Scale* OwnUnits() const { return units_; }
    // Takes the factor of `units`, rescaling the object when its effective factor differs by
    // more than 1 in 10000.  A factor that is not a positive number is refused.
    void SetUnits(const K_Scale* units);
    void ClearUnits();
    // Tells the units found by GetUnits that this object's record or place changed.
    void NoteUnitsMoved() const;
    // Multiplies the shape, the slices and the position by `factor`, then the children.
    void Rescale(Fixed factor);
    K_LightList* GetLights() const;
    K_LightList* OwnLights() const { return lights_; }
    // The effective list, or a new empty own list when there is none; null without memory.
    K_LightList* GetOrCreateLights();
    // Disposes the own list and takes over `list` (null allowed).
    void SetLights(K_LightList* list);
    // Whether the faces' lighting waits for the object, or one it is being read into, to join
    // its parent: set while a child is read into a parent with lights, which lights it again
    // whole, both sides and every vertex, on joining (AttachChild).
    bool LightingDeferred() const;
    void SetLightingDeferred(bool deferred);

    // ---- rebuild and update steps ----
    void UpdateSurfaces();
    void UpdateViewpoints();
    void UpdateWorldGeometry();
    void RefreshSurfaceGeometry();
    void UpdateGroupBounds();
    // The registration and linking steps answer 0, or -3 when memory ran out on the way (the
    // object is then left out of the container's records, or linked with only some siblings).
    static std::int32_t RegisterInContainer(K_ModelObject* container, K_ModelObject* object);
    static void UnregisterFromContainer(K_ModelObject* container, K_ModelObject* object);
    // Links each walk node of `object` (a group: of every prism and mesh below it) with the
    // nodes it touches among the others filed in `container`, in the order of the container's
    // children.  Only the siblings near the object are tested: they are found through the
    // container's index of its nodes by place.
    static std::int32_t LinkWithSiblings(K_ModelObject* container, K_ModelObject* object);
    static void UnlinkFromSiblings(K_ModelObject* container, K_ModelObject* object);
    // The children that have a walk node near `box` (found through this object's index), in
    // the children's order: the only ones that can hold or lie in an object within `box` when
    // no child is a group.  False when a child is a group or there is no index (then every
    // child must be tried).
    bool ChildrenNear(const WalkBox& box, std::vector<K_ModelObject*>* children) const;
    void UnlinkNodes();

    // ---- links between polygons of related objects ----
    void ConnectSurfaces(std::int32_t i, K_ModelObject* other, std::int32_t j);
    // i -1 for every polygon; other null and j -1 for any link; relation -1 for all relations.
    void DisconnectSurfaces(std::int32_t i, K_ModelObject* other, std::int32_t j,
                            std::int32_t relation);
    void DisconnectMissing(std::int32_t i, const K_Array* objects, std::int32_t relation);
    std::int32_t HasConnections(const K_ModelObject* other, std::int32_t relation) const;

    // Visits the world vertex of every index of every face of the walk nodes, in face order,
    // until `visit` answers true.
    void ForEachFaceVertex(bool (*visit)(const FixedVector3& vertex, void* context),
                           void* context) const;
    // The box over the faces' world vertices (a group: over its children's), not rounded;
    // minimum (32767.0, ...) and maximum (-32767.0, ...) when there is none.
    void GetBounds(FixedVector3* minimum, FixedVector3* maximum) const;

    // ---- point location (16-bit walk coordinates) ----
    // 1 inside, 2 on the boundary, 3 outside; 1 for the world root, 3 for an unbuilt object.
    std::int32_t ContainsPoint(std::int16_t x, std::int16_t y, std::int16_t z) const;
    // The walk node among the children (searching groups) that holds the point, or null; nodes
    // on whose boundary the point lies are appended to `collector` (node pointers) when given.
    WalkNode* FindWalkNodeAt(std::int16_t x, std::int16_t y, std::int16_t z,
                             K_Array* collector) const;

protected:
    // ---- chunk transfer steps ----
    enum TransferForm : std::int32_t { kObjectForm, kWorldForm, kItemForm };
    std::int32_t WriteForm(K_Stream* stream, TransferForm form);
    std::int32_t ReadForm(K_Stream* stream, TransferForm form);
    // The chunk's payload in form `form`, once the gate accepted it; 0 or the failure.
    std::int32_t ReadFormChunk(K_Stream* stream, TransferForm form, std::uint32_t tag,
                               K_Array** skipList);
    // The read gate: whether the object takes the chunk of `tag` now (see the .cpp); `flags`
    // is the read state of the object.
    std::int32_t AcceptChunk(std::uint32_t tag, std::uint16_t* flags);
    // Builds the object read so far (its surfaces' texture sides settled first).
    void BuildAfterRead();
    std::int32_t ReadWriteColours(K_Stream* stream);
    std::int32_t ReadWriteShading(K_Stream* stream);
    std::int32_t ReadWriteOutline(K_Stream* stream);
    std::int32_t ReadWriteMesh(K_Stream* stream);
    std::int32_t ReadWriteSlices(K_Stream* stream);
    std::int32_t ReadUnitsChunk(K_Stream* stream);
    std::int32_t ReadLightsChunk(K_Stream* stream);
    std::int32_t WriteSurfaces(K_Stream* stream);
    std::int32_t ReadSurface(K_Stream* stream);
    std::int32_t ReadWritePosition(K_Stream* stream);
    // Writing needs no skip list; reading renumbers the records past the children left out.
    std::int32_t ReadWriteConnections(K_Stream* stream, const K_Array* skipList);
    std::int32_t WriteChildren(K_Stream* stream);
    // Reads one child ('PRSM': object form; 'PGRP': item form) and adds it when it is valid;
    // otherwise notes its place in `*skipList` (made on first use) and disposes it.
    std::int32_t ReadChild(K_Stream* stream, K_Array** skipList, std::int32_t asGroup);

    // Steps of the builders and the slot edits.
    void FreeWalkNodes();
    std::int32_t AddWalkNode(WalkNode* node);
    std::int32_t BuildFlatVertices(PrismRingLayout* layout);
    std::int32_t BuildDomeVertices(PrismRingLayout* layout);
    void PlaceRing(std::int32_t destination, const FixedPoint2& offset, Fixed height, Fixed scale);
    void BuildPrismFaces(const PrismRingLayout& layout);
    void BuildMeshFaces();
    std::int32_t HasTopCap() const;
    std::int32_t Extent1OnTop() const { return extent1_ > extent2_; }
    std::int32_t ShapeVertexCount() const;
    std::int32_t IsValidMesh() const;
    void InsertNullSlots(std::int32_t at, std::int32_t count);
    void RemoveSlots(std::int32_t at, std::int32_t count);
    // The kept planes' part of the slot edits: polygons from `at` on move by `count` places
    // (back when negative, the planes of the polygons passed over dropped); the planes of
    // polygons from `count` on are dropped.
    void ShiftSourcePlanes(std::int32_t at, std::int32_t count);
    void DropSourcePlanesFrom(std::int32_t count);
    std::int32_t WriteSourcePlaneChunk(K_Stream* stream, std::int32_t i);
    // Reads a 'SURF' chunk's plane for polygon i; a damaged plane is dropped.
    std::int32_t ReadSourcePlaneChunk(K_Stream* stream, std::int32_t i);
    void SetCapForm(std::int32_t flat);
    void SetDoubleDome(std::int32_t isDouble);
    void SetSegments(std::int32_t segments);
    void DisconnectPolygon(std::int32_t polygon);
    void DisposeSurfaces();
    // Frees the own list of lights, told as a part of the object's tree.
    void DisposeLights();
    // Frees the mesh vertices and every index list of the mesh polygons.
    void FreeMesh();
    void DetachChild(K_ModelObject* child, std::int32_t linkMode, const K_Array* list);
    void AttachChild(K_ModelObject* child);
    void RescaleShape(Fixed factor);
    // Applies `change` to the local transform, then UpdateTransform; nothing on a non-geometric
    // object.
    template <typename Change>
    void ChangePlacement(const Change& change);
    // A world point in the parent's coordinates (unchanged without a parent).
    FixedVector3 CentreInParent(const FixedVector3& centre) const;
    void ForEachWalkNode(void (*action)(WalkNode* node, void* context), void* context) const;
    // RegisterInContainer and LinkWithSiblings without their guard against a lack of memory.
    static void FileInContainer(K_ModelObject* container, K_ModelObject* object);
    static void LinkMembersWithSiblings(K_ModelObject* container, K_ModelObject* object);
    // The objects filed in `container` that may touch `member`: those with a node near one of
    // its nodes, in the order of the container's children.  False when the container keeps no
    // index, or when the member is near most of the others (then every sibling is tested).
    static bool NearbySiblings(const K_ModelObject* container, const K_ModelObject* member,
                               std::vector<K_ModelObject*>* siblings);

    std::uint16_t kind_ = 0;
    K_ModelHolder* owner_ = nullptr;
    K_ModelObject* parent_ = nullptr;
    K_Array* children_ = nullptr;  // K_ModelObject pointers, owned
    K_LightList* lights_ = nullptr;
    K_Scale* units_ = nullptr;
    K_Array* nameBlock_ = nullptr;
    K_Array* dataBlock_ = nullptr;
    std::int16_t displayFlags_ = 0;
    std::int16_t outlineKind_ = 0;
    std::uint8_t axis_ = 0;
    std::int8_t form_ = 0;
    std::int16_t segments_ = 0;
    Fixed extent1_ = 0;
    Fixed extent2_ = 0;
    FixedPoint2 offset1_;
    FixedPoint2 offset2_;
    K_Array* outline_ = nullptr;       // FixedPoint2
    K_Array* meshVertices_ = nullptr;  // FixedVector3
    K_Array* meshPolygons_ = nullptr;  // pointers to K_Arrays of 16-bit indices
    K_Array* slicePlanes_ = nullptr;   // K_FixedPlane pointers, owned
    RgbColor innerColour_;
    RgbColor outerColour_;
    std::uint16_t opacity_ = 0;
    K_Array* surfaces_ = nullptr;      // K_Surface pointers, one slot per polygon, owned
    K_Array* sourcePlanes_ = nullptr;  // one plane record per polygon, made on first use
    std::uint8_t innerSmooth_ = 0;
    std::uint8_t outerSmooth_ = 0;
    TextureRecord* innerTexture_ = nullptr;
    TextureRecord* outerTexture_ = nullptr;
    K_Array* projectedPoints_ = nullptr;  // 14-byte work records of the walk view
    K_Transform* localTransform_ = nullptr;
    K_Transform* worldTransform_ = nullptr;
    WalkBox localBounds_;
    WalkBox worldBounds_;
    K_Array* localVertices_ = nullptr;   // FixedVector3
    K_Array* worldVertices_ = nullptr;   // FixedVector3
    K_Array* walkNodeList_ = nullptr;    // WalkNode pointers while there are several
    WalkNode* walkNode_ = nullptr;       // the walk node while there is exactly one
    K_Array* cameraVertices_ = nullptr;  // 16-byte work records of the walk view
    K_AttachmentList* attachments_ = nullptr;
    K_Array* anchorCache_ = nullptr;
    // The walk nodes filed inside this object as their container, by place; made with the first
    // one filed.  Failing to make it leaves it null for good (then linking tests every sibling).
    WalkNodeIndex* nodeIndex_ = nullptr;
    bool nodeIndexFailed_ = false;
    std::int32_t boxesDeferred_ = 0;          // DeferBoxes not yet ended
    bool boxesPending_ = false;               // UpdateBoxes asked for while deferred
    bool lightingDeferred_ = false;           // while read as a child into a parent with lights
    std::int32_t groupChildren_ = 0;          // how many children are groups
    std::int32_t childrenLeftOut_ = 0;        // by its last read
    mutable std::int32_t placeHint_ = 0;      // where PlaceInParent last found this object
    std::uint64_t joinedAt_ = 0;              // the filing generation its last AttachChild made
    mutable K_Scale* unitsFound_ = nullptr;   // what GetUnits last found above this object,
    mutable std::uint64_t unitsFoundAt_ = 0;  // while the units' layout is this (see GetUnits)
};

// A new zero-filled plain model object (not yet initialised); null without memory.
K_ModelObject* NewPlainModelObject();

// Puts an outline (FixedPoint2) of a prism or a surface feature in its standing order: reversed
// when the orientation test finds it counter-clockwise.  An outline that the test finds
// counter-clockwise both ways round (a self-crossing one can be) is left as it is, so that it
// does not turn over at every build.  1 when the outline was reversed, else 0.
std::int32_t PutOutlineInStandingOrder(K_Array* outline);

// Defers the boxes of `object` (K_ModelObject::DeferBoxes) while the scope lasts.
class DeferredBoxes {
public:
    explicit DeferredBoxes(K_ModelObject* object) : object_(object) {
        if (object_) object_->DeferBoxes();
    }
    ~DeferredBoxes() {
        if (object_) object_->EndDeferredBoxes();
    }
    DeferredBoxes(const DeferredBoxes&) = delete;
    DeferredBoxes& operator=(const DeferredBoxes&) = delete;

private:
    K_ModelObject* object_;
};
