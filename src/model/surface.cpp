// K_Surface: lifecycle, colours, textures, smooth shading, features, attachments and walk faces.
// The frame and texture coordinates are in surface_frame.cpp, links and covering in
// surface_links.cpp.
#include "model/surface.h"

#include <cstring>
#include <initializer_list>

#include "core/result.h"
#include "math/transform.h"
#include "model/attachment.h"
#include "model/model_object.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "textures/texture_record.h"

namespace {

// Below this a surface counts as translucent. The limit differs from the hit test's 0x1000: a
// value of 0x8000 is translucent here and filled there.
constexpr std::uint16_t kOpaque = 0xF000;

std::uint16_t ColourBit(std::int32_t side) {
    return side == 0 ? kSurfaceInnerColour : kSurfaceOuterColour;
}

// The bits of side 0, 2 or both (1) among the inner and outer bit of one kind.
std::uint16_t SideBits(std::int32_t side, std::uint16_t inner, std::uint16_t outer) {
    if (side == 0) return inner;
    if (side == 2) return outer;
    return static_cast<std::uint16_t>(inner | outer);
}

// Relies on the flag bits for sides 0, 1 and 2 lying next to each other in that order.
std::uint16_t FeatureBit(std::int32_t side) {
    return static_cast<std::uint16_t>(kSurfaceInnerFeatures << side);
}

// 0 is the inner side, 2 the outer and 1 both.
bool IsSideCode(std::int32_t side) {
    return side >= 0 && side <= 2;
}

void DestroyArray(K_Array*& array) {
    if (array) array->Destroy();
    array = nullptr;
}

K_SurfaceFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_SurfaceFeature*>(list->PointerAt(i));
}

}  // namespace

// Overwrites the pointers without releasing anything, so it is for a newly made surface. frame_
// stays null when memory runs out, which Dispose allows for.
void K_Surface::Init(K_ModelObject* owner) {
    owner_ = owner;
    for (K_Array*& list : connections_)
        list = nullptr;
    frame_ = new (std::nothrow) K_Transform;
    if (frame_) frame_->Init();
    flags_ = 0;
    colour_[0] = colour_[1] = RgbColor{};
    opacity_ = 0;
    outline_ = nullptr;
    for (std::int32_t k = 0; k < 2; ++k) {
        textures_[k] = nullptr;
        textureCoords_[k] = textureCoordsAlt_[k] = nullptr;
        smooth_[k] = 0;
        covering_[k] = nullptr;
        uncovered_[k] = 1;
        ownEntries_[k] = 0;
        uncoveredLeft_[k] = 0;
    }
    for (K_Array*& list : features_)
        list = nullptr;
    faceList_ = nullptr;
    face_ = nullptr;
    innerLinkCount_ = 0;
    viewObject_ = viewSource_ = nullptr;
    for (auto& row : sideCounts_)
        row[0] = row[1] = 0;
    extraAttachments_ = NewAttachmentList("");
    attachments_ = NewAttachmentList("");
    quake_ = QuakeAlignment{};
    anchorText_ = nullptr;
    MatchSideColours();
}

// TellFreeingPartOf runs first, while the surface is still whole. The surface deletes itself last,
// so it must come from new and the caller's pointer is dead afterwards.
void K_Surface::Dispose() {
    TellFreeingPartOf(owner_, this);
    ReleaseLinkState();
    for (K_Array*& list : connections_)
        DestroyArray(list);
    if (frame_) frame_->Free();
    frame_ = nullptr;
    DestroyArray(outline_);
    if (extraAttachments_) extraAttachments_->Destroy();
    if (attachments_) attachments_->Destroy();
    extraAttachments_ = attachments_ = nullptr;
    for (std::int32_t k = 0; k < 2; ++k) {
        DestroyArray(textureCoords_[k]);
        DestroyArray(textureCoordsAlt_[k]);
    }
    // Each slot registered the surface as a user once, so a texture held in both slots is given
    // back twice.
    for (TextureRecord*& texture : textures_) {
        if (texture) texture->RemoveSurfaceUser(this);
        texture = nullptr;
    }
    for (K_Array*& list : features_) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i) {
            if (K_SurfaceFeature* feature = FeatureAt(list, i)) feature->Dispose();
        }
        DestroyArray(list);
    }
    ClearFaces();
    for (K_Array*& list : covering_)
        DestroyArray(list);
    DestroyArray(anchorText_);
    delete this;
}

std::int32_t K_Surface::NeedsSaving() const {
    return (flags_ & kSurfaceSavedMask) != 0 || HasAnchor() || HasAttachments() ||
           HasExtraAttachments() || !(quake_ == QuakeAlignment{});
}

std::int32_t K_Surface::PolygonIndex() const {
    const K_Array* slots = owner_ ? owner_->SurfaceSlots() : nullptr;
    if (!slots || slotSeen_ == kNoSlotYet) return -1;
    // slotSeen_ is a remembered place, checked before use because slots can shift. If the surface
    // was seen at 7 and now stands at 6, the search finds 6 and remembers it; if it is not found,
    // the result is -1 and the old place is kept.
    if (slots->PointerAt(slotSeen_) == this) return slotSeen_;
    const std::int32_t slot = slots->FindPointer(this);
    if (slot >= 0) slotSeen_ = slot;
    return slot;
}

// ---- colour and opacity ----------------------------------------------------------------------

RgbColor K_Surface::GetColour(std::int32_t side) const {
    if (flags_ & ColourBit(side)) return colour_[Slot(side)];
    return owner_ ? owner_->GetColour(side) : RgbColor{};
}

std::uint16_t K_Surface::GetOpacity() const {
    // One opacity serves both sides, so an own colour on either side makes the surface's value
    // count.
    if (flags_ & kSurfaceColourMask) return opacity_;
    return owner_ ? owner_->GetOpacity() : 0;
}

void K_Surface::SetColour(const RgbColor& colour, std::uint16_t opacity, std::int32_t side) {
    const std::uint16_t current = GetOpacity();
    const bool turnsTranslucent = current >= kOpaque && opacity < kOpaque;
    const bool turnsOpaque = current < kOpaque && opacity >= kOpaque;
    // ShowsOnSide is asked while the opacity is the opaque one: here before the new value is
    // stored, below after it. This keeps the +1 and the -1 a matching pair.
    if (turnsTranslucent && !ShowsOnSide(1)) AdjustCoveringCounts(1, +1);
    // A translucent colour goes to both sides whichever was named: 0x8000 for side 0 sets both
    // colours and both flags.
    if (side == 1 || opacity < kOpaque) {
        colour_[0] = colour_[1] = colour;
        flags_ |= kSurfaceInnerColour | kSurfaceOuterColour;
    } else if (side == 0 || side == 2) {
        colour_[Slot(side)] = colour;
        flags_ |= ColourBit(side);
    }
    opacity_ = opacity;
    MatchSideColours();
    if (turnsOpaque && !ShowsOnSide(1)) AdjustCoveringCounts(1, -1);
    if (K_WalkFace* face = owner_ ? owner_->GetFace(PolygonIndex()) : nullptr)
        face->ComputeLighting();
}

void K_Surface::ResetColour(std::int32_t side) {
    if (side == 1 || opacity_ < kOpaque) {
        colour_[0] = colour_[1] = RgbColor{};
        flags_ &= static_cast<std::uint16_t>(~(kSurfaceInnerColour | kSurfaceOuterColour));
    } else if (side == 0 || side == 2) {
        colour_[Slot(side)] = RgbColor{};
        flags_ &= static_cast<std::uint16_t>(~ColourBit(side));
    }
    // The opacity belongs to both sides, so it goes with the last own colour.
    if (!(flags_ & kSurfaceColourMask)) opacity_ = 0;
    // Under a translucent owner, a side cleared alone takes the other side's colour again here.
    MatchSideColours();
}

// Keeps a rule: under an owner below kOpaque, either both sides have an own colour or neither has.
// The owner's opacity decides, not the surface's. One of the two copies runs, since the flags
// differ by then.
void K_Surface::MatchSideColours() {
    if (!owner_ || owner_->GetOpacity() >= kOpaque) return;
    const bool inner = flags_ & kSurfaceInnerColour;
    const bool outer = flags_ & kSurfaceOuterColour;
    if (inner == outer) return;
    if (inner) colour_[1] = colour_[0];
    if (outer) colour_[0] = colour_[1];
    flags_ |= kSurfaceInnerColour | kSurfaceOuterColour;
}

// ---- textures --------------------------------------------------------------------------------

TextureRecord* K_Surface::GetTexture(std::int32_t side) const {
    const std::uint16_t bit = side == 0 ? kSurfaceInnerTexture : kSurfaceOuterTexture;
    // A set bit with a null texture is a valid state: the surface is bare although its owner may
    // have a texture.
    if (flags_ & bit) return textures_[Slot(side)];
    return owner_ ? owner_->GetTexture(side) : nullptr;
}

void K_Surface::GetTextureName(std::int32_t side, char* buffer, std::int32_t capacity) const {
    CopyTextureName(GetTexture(side), buffer, capacity);
}

void K_Surface::SetTexture(TextureRecord* texture, std::int32_t side) {
    // A matching stored texture is not enough to skip the work. With null stored and null wanted
    // under a textured owner, the flag bit may still have to be set.
    const auto settled = [&](std::int32_t s) {
        return textures_[Slot(s)] == texture &&
               (owner_ ? owner_->GetTexture(s) : nullptr) == texture;
    };
    if (side == 1 ? settled(0) && settled(2) : settled(side)) return;
    SetTextureOverride(texture, side);
    RefreshTextureCoords();
}

void K_Surface::SetTextureOverride(TextureRecord* texture, std::int32_t side) {
    if (!IsSideCode(side)) return;
    for (const std::int32_t s : {0, 2}) {
        if (side != 1 && side != s) continue;
        TextureRecord*& stored = textures_[Slot(s)];
        // An unchanged slot is skipped, so the surface is not registered twice for it.
        if (stored == texture) continue;
        if (stored) stored->RemoveSurfaceUser(this);
        stored = texture;
        if (stored) stored->AddSurfaceUser(this);
    }
    // Side 1 follows the owner's outer texture for both bits.
    const TextureRecord* ownerTexture = owner_ ? owner_->GetTexture(side) : nullptr;
    const std::uint16_t bits = SideBits(side, kSurfaceInnerTexture, kSurfaceOuterTexture);
    // Null under a textured owner still sets the bit, which records that this surface has no
    // texture. When the owner has none either, the bit is cleared and the surface follows its
    // owner.
    if (texture || ownerTexture) {
        flags_ |= bits;
    } else {
        flags_ &= static_cast<std::uint16_t>(~bits);
    }
}

// Unlike setting null through SetTextureOverride, this clears the bits in every case, so the
// owner's texture shows again.
void K_Surface::ClearTextureOverride(std::int32_t side) {
    if (!IsSideCode(side)) return;
    for (const std::int32_t s : {0, 2}) {
        if (side != 1 && side != s) continue;
        TextureRecord*& stored = textures_[Slot(s)];
        if (stored) stored->RemoveSurfaceUser(this);
        stored = nullptr;
    }
    flags_ &=
        static_cast<std::uint16_t>(~SideBits(side, kSurfaceInnerTexture, kSurfaceOuterTexture));
}

K_Array* K_Surface::GetTextureCoords(std::int32_t side, std::int32_t alt) {
    if (side != 0 && side != 2) return nullptr;
    K_Array*& coords = alt ? textureCoordsAlt_[Slot(side)] : textureCoords_[Slot(side)];
    // Made on first request and kept by the surface, which destroys it in Dispose.
    if (!coords) coords = NewArray(0, sizeof(FixedPoint2), 4);
    return coords;
}

// ---- smooth shading --------------------------------------------------------------------------

void K_Surface::SetSmoothShading(std::uint8_t flag, std::int32_t side) {
    if (!IsSideCode(side)) return;
    if (side != 2) smooth_[0] = flag;
    if (side != 0) smooth_[1] = flag;
    // The bit means that the surface decides for itself. Flag 0 under a shading owner sets it, to
    // record that shading is off; flag 0 under an owner without shading clears it.
    const bool owners = owner_ && owner_->GetSmoothShading(side);
    const std::uint16_t bits = SideBits(side, kSurfaceInnerShading, kSurfaceOuterShading);
    if (flag || owners) {
        flags_ |= bits;
    } else {
        flags_ &= static_cast<std::uint16_t>(~bits);
    }
}

// ---- features --------------------------------------------------------------------------------

std::int32_t K_Surface::AddFeature(K_SurfaceFeature* feature, std::int32_t side) {
    if (!feature || !IsSideCode(side) || feature->State() == kFeatureEmpty) return kResultFailed;
    K_Array*& list = features_[side];
    if (!list) {
        // Asked before the list and its flag exist, so that the counts rise when the surface
        // begins to show on this side. RemoveFeature asks in mirrored order, after both are gone.
        const bool showed = ShowsOnSide(side);
        list = NewArray(0, kPointerSize, 4);
        if (!list) return kArrayNoMemory;
        flags_ |= FeatureBit(side);
        if (!showed) AdjustCoveringCounts(side, +1);
    }
    // The owner is set after the append, so a failure leaves the feature's owner as it was.
    if (list->AppendPointer(feature) < 0) return kArrayNoMemory;
    feature->SetOwner(this);
    feature->Update();
    feature->Relight();
    return 0;
}

K_SurfaceFeature* K_Surface::NewFeature() {
    return new (std::nothrow) K_SurfaceFeature;
}

void K_Surface::RemoveFeature(K_SurfaceFeature* feature, std::int32_t side) {
    if (!IsSideCode(side) || !features_[side]) return;
    K_Array*& list = features_[side];
    const std::int32_t at = PlaceInList(list, feature);
    if (at < 0) return;
    list->Delete(at);
    // The feature is released, not disposed of; whoever removed it has to keep or free it.
    feature->SetOwner(nullptr);
    if (list->Count() > 0) return;
    DestroyArray(list);
    flags_ &= static_cast<std::uint16_t>(~FeatureBit(side));
    if (!ShowsOnSide(side)) AdjustCoveringCounts(side, -1);
}

void K_Surface::MoveFeature(K_SurfaceFeature* feature, std::int32_t step, std::int32_t side) {
    K_Array* list = FeatureList(side);
    const std::int32_t at = PlaceInList(list, feature);
    if (at < 0) return;
    // In 64 bits a huge step cannot overflow before the clamp. In a list of four, step 10 from
    // place 1 ends at 3 and step -5 at 0.
    const std::int64_t wanted = static_cast<std::int64_t>(at) + step;
    const auto target = static_cast<std::int32_t>(
        wanted < 0 ? 0 : (wanted > list->Count() - 1 ? list->Count() - 1 : wanted));
    if (target == at) return;
    // The target is the final place, counted after the delete: moving B by 2 in A B C D leaves A C
    // D, and inserting at 3 gives A C D B.
    list->Delete(at);
    list->Insert(target, &feature);
}

std::int32_t K_Surface::PlaceInList(const K_Array* list, const K_SurfaceFeature* feature) {
    // Searching from the end finds the last of several equal entries; a null list gives -1.
    for (std::int32_t i = list ? list->Count() - 1 : -1; i >= 0; --i) {
        if (list->PointerAt(i) == feature) return i;
    }
    return -1;
}

K_Array* K_Surface::FeatureList(std::int32_t side) const {
    return IsSideCode(side) ? features_[side] : nullptr;
}

std::int32_t K_Surface::FeatureCount() const {
    std::int32_t count = 0;
    for (const K_Array* list : features_)
        count += list ? list->Count() : 0;
    return count;
}

void K_Surface::ScaleFeatures(Fixed factor) {
    for (const K_Array* list : features_) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            FeatureAt(list, i)->ScaleBy(factor);
    }
}

void K_Surface::RelightFeatures() {
    for (const K_Array* list : features_) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            FeatureAt(list, i)->Relight();
    }
}

// ---- attachments -----------------------------------------------------------------------------

std::int32_t K_Surface::SetAnchor(const char* text) {
    // The text goes into both lists and the result is that of the extra one; HasAnchor and
    // GetAnchorText read the other.
    SetAnchorText(attachments_, text);
    return SetAnchorText(extraAttachments_, text);
}

K_Array* K_Surface::GetAnchorText() {
    // The surface owns the copy and frees it at the next call or in Dispose, so callers must not
    // keep or free it.
    DestroyArray(anchorText_);
    anchorText_ = CopyAnchorText(attachments_);
    return anchorText_;
}

std::int32_t K_Surface::HasAnchor() const {
    return HoldsAnchor(attachments_);
}

std::int32_t K_Surface::HasAttachments() const {
    return HoldsAttachments(attachments_);
}

std::int32_t K_Surface::HasExtraAttachments() const {
    return HoldsAttachments(extraAttachments_);
}

void K_Surface::TakeAttachments(K_AttachmentList* list) {
    // From here on the surface owns the list. Without the check for the same list, it would be
    // destroyed and then kept.
    if (!list || list == attachments_) return;
    if (attachments_) attachments_->Destroy();
    attachments_ = list;
}

void K_Surface::TakeExtraAttachments(K_AttachmentList* list) {
    if (!list || list == extraAttachments_) return;
    if (extraAttachments_) extraAttachments_->Destroy();
    extraAttachments_ = list;
}

// ---- walk faces ------------------------------------------------------------------------------

void K_Surface::AddFace(K_WalkFace* face) {
    // One face sits in face_; a second moves both into a list and empties face_, so the two forms
    // are not in use together. If the list cannot be made, the first face stays and the second is
    // not recorded.
    if (faceList_) {
        faceList_->AppendPointer(face);
        return;
    }
    if (!face_) {
        face_ = face;
        return;
    }
    faceList_ = NewArray(0, kPointerSize, 4);
    if (!faceList_) return;
    faceList_->AppendPointer(face_);
    faceList_->AppendPointer(face);
    face_ = nullptr;
}

void K_Surface::RemoveFace(K_WalkFace* face) {
    if (face_ == face) face_ = nullptr;
    if (!faceList_) return;
    // Repeats until no entry is left, so a face added twice goes completely. The list itself
    // stays, even when empty.
    for (std::int32_t at = faceList_->FindPointer(face); at >= 0; at = faceList_->FindPointer(face))
        faceList_->Delete(at);
}

void K_Surface::ClearFaces() {
    if (faceList_) {
        faceList_->Destroy();
        faceList_ = nullptr;
    } else {
        face_ = nullptr;
    }
}

std::int32_t K_Surface::FaceCount() const {
    if (faceList_) return faceList_->Count();
    return face_ ? 1 : 0;
}

K_WalkFace* K_Surface::FaceAt(std::int32_t i) const {
    // Index 0 works in both forms; the segment hit test uses it to reach a covering surface's
    // face.
    if (faceList_) return static_cast<K_WalkFace*>(faceList_->PointerAt(i));
    return i == 0 ? face_ : nullptr;
}
