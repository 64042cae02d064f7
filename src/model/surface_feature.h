// K_SurfaceFeature: a flat polygon placed on one polygon of a model object.  It has its own 2-D
// outline, a plane placement (K_Transform) in its surface's frame, a colour and opacity, an
// optional texture with a Quake texture alignment, a name and a data block, an anchor and an
// attachment list.  A K_Surface keeps its features in three lists by side code (0 inner, 1 both,
// 2 outer) and owns them; adding a feature to a surface makes the surface its owner.
//
// From the outline and the placement a feature derives its outline in object and in world
// coordinates, its texture coordinates, its lit colours and shade rows, and, for a translucent
// feature on the both-sides list, which linked polygons (the surface's covering lists) cover it.
//
// The colour setter keeps black and opacity 0 whatever it is given: a feature normally shows
// what lies beyond its surface and is painted only when textured.  A feature made from points
// starts opaque until its colour is set.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "walk/texture_projection.h"

struct ShadingLevel;

class K_AttachmentList;
class K_Camera;
class K_ExportWriter;
class K_ClipRegion;
class K_ModelObject;
class K_Stream;
class K_Surface;
class K_Transform;
class K_WalkFace;
class TextureRecord;
struct WalkBox;
struct WalkNode;
struct WalkTint;

// Feature states.
enum FeatureState : std::int32_t {
    kFeatureHoldsPolygon = 6,
    kFeatureEmpty = 10,
};

// Outline kinds.
enum FeatureKind : std::int16_t {
    kFeatureNew = 0,
    kFeatureFreePolygon = 1,
    kFeatureRectangle = 2,
    kFeatureRegularPolygon = 3,
};

// What lies behind a feature seen in the walk view: the space it opens onto and the linked
// polygons, and the face through which the feature is seen.
struct WalkOpening {
    WalkNode* viewNode = nullptr;              // the space seen through the feature, or null
    WalkNode* sourceNode = nullptr;            // the node that space is seen from
    const K_Array* covering = nullptr;         // the surface's covering list of the seen side
    const K_Array* coveringIndices = nullptr;  // the feature's entries of that list
    std::int32_t linkCount = 0;
    std::int32_t uncovered = 1;
    K_WalkFace* startFace = nullptr;  // the face through which the feature is drawn
    std::int32_t startInside = 0;
};

class K_SurfaceFeature : public K_Object {
public:
    // ---- lifecycle ----
    // Empty (state 10, kind 0), owned by nobody, black, opacity 0, an identity placement, an
    // empty attachment list and outline, Quake alignment (0, 0, 0, 1.0, 1.0).
    virtual void Init();
    // Frees everything the feature owns, leaves its texture's users, then frees the feature.
    virtual void Dispose();
    virtual void SetKind(std::int16_t kind) { kind_ = kind; }
    // After every geometric edit: puts the outline in its standing order, brings the object and
    // world outlines and the texture coordinates up to date, widens the object's boxes and
    // refreshes the covering.
    virtual void Update();

    // The payload of the feature's 'FEAT' chunk after its list index, in the stream's
    // direction.  Reading reports the stream's position to the progress window (unless the
    // galleries suppress it).  0, or the first failure (a damaged payload, -2 cancelled, -3 /
    // -4 no memory).  A feature read from a file is clear (opacity 0), whatever was stored.
    std::int32_t ReadWrite(K_Stream* stream) override;

    // Makes the feature a free polygon of a copy of `points` (FixedPoint2) placed at (x, y),
    // black and opaque, then updates it.
    void InitFromPoints(const K_Array* points, Fixed x, Fixed y);
    std::int16_t GetKind() const { return kind_; }
    std::int32_t State() const { return state_; }
    // State 6 with more than two outline points.
    std::int32_t IsValid() const;
    std::int32_t IsRegularPolygon() const;
    std::int32_t HasScale() const;
    std::int32_t HasRotation() const;
    // Multiplies the outline and the placement's position by the factor (a units change), with
    // no update.
    void ScaleBy(Fixed factor);

    K_Surface* Owner() const { return owner_; }
    void SetOwner(K_Surface* owner) { owner_ = owner; }
    K_Array* Outline() const { return outline_; }
    K_Array* ObjectOutline() const { return objectOutline_; }
    K_Array* WorldOutline() const { return worldOutline_; }
    K_Transform* Placement() const { return placement_; }

    // ---- edits (each ends with Update) ----
    // Inserts before index i, 0 <= i <= count.
    void InsertPoint(std::int32_t i, const FixedPoint2& point);
    // Only while more than 3 points remain.
    void DeletePoint(std::int32_t i);
    void MovePoint(std::int32_t i, Fixed dx, Fixed dy);
    // Moves point i and the next one (the first after the last).
    void MoveEdge(std::int32_t i, Fixed dx, Fixed dy);
    void Translate(Fixed dx, Fixed dy);
    void SetPosition(Fixed x, Fixed y);
    void RotateAbout(Fixed angle, Fixed cx, Fixed cy);
    void SetRotation(Fixed angle);
    void ScaleAbout(Fixed sx, Fixed sy, Fixed cx, Fixed cy);
    void SetScale(Fixed sx, Fixed sy);
    // Outline changes without an update.
    void AppendCopiesOfLast(std::int32_t n);
    // Only when 0 <= n <= count - 3.
    void RemoveLastPoints(std::int32_t n);

    // ---- colour, texture, lighting ----
    // Stores black and opacity 0 whatever it is given; a translucent opacity refreshes the
    // covering; then relights.
    void SetColour(const RgbColor& colour, std::uint16_t opacity);
    RgbColor GetColour() const { return colour_; }
    std::uint16_t GetOpacity() const { return opacity_; }
    // Colour and opacity as they were stored (the file readers' form).
    void StoreColour(const RgbColor& colour, std::uint16_t opacity);
    RgbColor ShadedColour(std::int32_t side) const { return shadedColour_[side == 0 ? 0 : 1]; }
    const ShadingLevel* ShadingRow(std::int32_t side) const {
        return shadingRow_[side == 0 ? 0 : 1];
    }
    // Moves the feature's user registration to the new texture (null: untextured) and maps it;
    // nothing when it is the current one.
    void SetTexture(TextureRecord* texture);
    TextureRecord* GetTexture() const { return texture_; }
    // The texture's name (or the empty text) into `buffer` of `capacity` bytes, terminated.
    void GetTextureName(char* buffer, std::int32_t capacity) const;
    K_Array* GetTextureCoords() const { return textureCoords_; }
    K_Array* GetWalkTextureCoords() const { return walkTextureCoords_; }
    // The lit colours and shade rows of both sides from the lights of the surface's object.
    void Relight();
    void UpdateObjectOutline();
    void UpdateWorldOutline();
    void UpdateTextureMapping();

    // ---- Quake texture alignment ----
    const QuakeAlignment& GetQuakeAlignment() const { return quake_; }
    void SetQuakeAlignment(const QuakeAlignment& alignment) { quake_ = alignment; }

    // ---- attachments, anchor, name and data ----
    // A non-empty text sets the '!url' anchor, the empty text removes it.
    void SetAnchor(const char* text);
    // A copy of the anchor text without terminator, owned by the feature and replaced by the
    // next call; null when there is none.
    K_Array* GetAnchorText();
    std::int32_t HasAnchor() const;
    std::int32_t HasAttachments() const;
    K_AttachmentList* GetAttachments() const { return attachments_; }
    // Takes over `list` (not null), destroying the list held before.
    void TakeAttachments(K_AttachmentList* list);
    // A feature hands out no further attachment list.
    K_AttachmentList* GetSecondAttachments() const { return nullptr; }
    K_AttachmentList* GetOtherAttachments() const { return nullptr; }
    // Copy n bytes in (creating the block on first use): 0, or -4 without memory.
    std::int32_t SetName(const void* bytes, std::int32_t n);
    std::int32_t SetData(const void* bytes, std::int32_t n);
    // Copy the block out: its count, or -1 without a block or when `size` is too small.
    std::int32_t GetName(void* buffer, std::int32_t size) const;
    std::int32_t GetData(void* buffer, std::int32_t size) const;
    K_Array* GetNameArray() const { return name_; }
    K_Array* GetDataArray() const { return data_; }
    // No block at all (an empty one is still written).
    void FreeName();
    void FreeData();

    // ---- export ----
    // Makes the feature the writer's current feature and hands it the world outline with the
    // feature's colour and opacity as one polygon of `kind` (the list index) and `side`, then
    // ends it.  0.
    std::int32_t ExportTo(K_ExportWriter* writer, std::int32_t kind, std::int32_t side);

    // ---- drawing support ----
    void SetWalkHidden(std::int16_t flag) { walkHidden_ = flag; }
    std::int16_t IsWalkHidden() const { return walkHidden_; }
    // Widens the box by the object outline (which = 1) or the world outline (any other value).
    void GrowBox(WalkBox* box, std::int32_t which) const;

    // ---- covering (the owner's covering lists: 0 inner, 1 outer) ----
    // After entries first..last were inserted into covering list `list`.
    void CoveringInserted(std::int32_t first, std::int32_t last, std::int32_t list);
    // Before entries first..last are deleted from covering list `list`.
    void CoveringRemoved(std::int32_t first, std::int32_t last, std::int32_t list);
    // Recomputes both covering lists' index lists and uncovered flags from scratch.
    void RefreshCoverage();
    // 1 when part of the feature is not covered by the polygons of covering list `list`.
    std::int32_t Uncovered(std::int32_t list) const { return uncovered_[list == 0 ? 0 : 1]; }
    // The covering entries (32-bit indices) that cover part of the feature, or null.
    const K_Array* CoveringIndices(std::int32_t list) const {
        return coveringIndices_[list == 0 ? 0 : 1];
    }

    // ---- walk view ----
    // Takes the world outline into the camera's view once per change of the model; 1 when
    // something of it is visible.  `mirror`: the surface's walk node mirrors its object.
    std::int32_t PrepareWalkView(K_Camera* camera, std::int32_t mirror);
    // Draws the feature seen from the inner side (inside 1) or the outer side (0) into `clip`,
    // with what it opens onto; `listSide` is the side code of the list holding it.  Returns 0
    // when a clip region for what lies behind could not be made, else 1.
    std::int32_t DrawWalkView(K_Camera* camera, K_ClipRegion* clip, std::int32_t inside,
                              std::int32_t listSide, const WalkOpening& opening,
                              const WalkTint& tint);

protected:
    // The owner's object, or null.
    K_ModelObject* Object() const;
    // The owner's walk face, or null.
    K_WalkFace* Face() const;
    // The feature's polygon in the plane across `axis` (chosen from the face's world normal when
    // 0); null without a world outline or memory.  The caller destroys the array.
    K_Array* ProjectWorldOutline(std::int16_t* axis) const;
    void DestroyCoveringIndices();

    K_Surface* owner_ = nullptr;
    std::int32_t state_ = kFeatureEmpty;
    K_Array* name_ = nullptr;
    K_Array* data_ = nullptr;
    K_Array* textureCoords_ = nullptr;      // (u, v) per outline point
    K_Array* walkTextureCoords_ = nullptr;  // (u, v) per point of the clipped walk polygon
    TextureRecord* texture_ = nullptr;
    const ShadingLevel* shadingRow_[2] = {};
    K_Array* walkVertexData_ = nullptr;  // 14-byte projected vertex records
    std::int16_t walkHidden_ = 0;
    std::int16_t kind_ = kFeatureNew;
    K_Array* outline_ = nullptr;  // FixedPoint2 in the feature's own coordinates
    RgbColor colour_;
    std::uint16_t opacity_ = 0;
    RgbColor shadedColour_[2];
    K_Transform* placement_ = nullptr;
    K_Array* objectOutline_ = nullptr;  // FixedVector3
    K_Array* worldOutline_ = nullptr;   // FixedVector3
    std::uint16_t walkStamp_ = 0;
    std::uint16_t walkVisible_ = 0;
    K_Array* walkPoints_ = nullptr;  // 16-byte camera-space points of the clipped polygon
    K_Array* coveringIndices_[2] = {};
    std::int32_t uncovered_[2] = {1, 1};
    K_AttachmentList* attachments_ = nullptr;
    QuakeAlignment quake_;
    K_Array* anchorCache_ = nullptr;
};
