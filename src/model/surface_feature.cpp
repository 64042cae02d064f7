// K_SurfaceFeature: lifecycle, geometry and its edits, colour, texture, lighting, attachments,
// name and data.  The covering is in surface_feature_cover.cpp, the walk view's drawing in
// surface_feature_walk_view.cpp.
#include "model/surface_feature.h"

#include "core/cursor.h"
#include "math/plane_geometry.h"
#include "math/transform.h"
#include "model/attachment.h"
#include "model/byte_block.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/walk_face.h"
#include "quake/writer/export_writer.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "walk/texture_projection.h"
#include "walk/walk_node.h"

namespace {

// An opacity below this counts as translucent, so 0xEFFF brings the covering into play and 0xF000
// does not. surface_feature_cover.cpp has its own constant of this name and value; change both
// together, or the two files disagree on which features have a covering.
constexpr std::uint16_t kOpaque = 0xF000;
// The last shading row, used by Relight for a side that has no light list.
constexpr std::int32_t kNoLightRow = kShadingLevelCount - 1;

// Takes the pointer by reference so that the member itself becomes null and a second call on it
// does nothing.
void DestroyArray(K_Array*& array) {
    if (array) array->Destroy();
    array = nullptr;
}

// Callers edit the outline in place through the returned pointer. The index is not checked here,
// so they check it first.
FixedPoint2* PointAt(K_Array* outline, std::int32_t i) {
    return static_cast<FixedPoint2*>(outline->ElementAt(i));
}

}  // namespace

// ---- lifecycle -------------------------------------------------------------------------------

void K_SurfaceFeature::Init() {
    // The pointers are overwritten without freeing what they held, so Init is meant for a feature
    // that holds nothing yet.
    owner_ = nullptr;
    state_ = kFeatureEmpty;
    kind_ = kFeatureNew;
    walkHidden_ = 0;
    colour_ = RgbColor{};
    opacity_ = 0;
    shadedColour_[0] = shadedColour_[1] = RgbColor{};
    shadingRow_[0] = shadingRow_[1] = nullptr;
    name_ = data_ = anchorCache_ = nullptr;
    texture_ = nullptr;
    // The second argument is the element size. InitFromPoints compares it before copying, and the
    // other methods cast or copy elements on the strength of it.
    textureCoords_ = NewArray(0, sizeof(FixedPoint2), 8);
    walkTextureCoords_ = NewArray(0, sizeof(FixedPoint2), 8);
    walkVertexData_ = NewArray(0, 14, 8);
    walkPoints_ = NewArray(0, 16, 8);
    outline_ = NewArray(0, sizeof(FixedPoint2), 4);
    objectOutline_ = NewArray(0, sizeof(FixedVector3), 8);
    worldOutline_ = NewArray(0, sizeof(FixedVector3), 8);
    // A failed allocation leaves placement_ null. The placement edits check for that and return
    // without an update.
    placement_ = new (std::nothrow) K_Transform;
    if (placement_) placement_->Init();
    attachments_ = NewAttachmentList("");
    coveringIndices_[0] = coveringIndices_[1] = nullptr;
    // No index lists and both sides uncovered is the state of a feature without known coverers,
    // the same one RefreshCoverage leaves for an opaque feature.
    uncovered_[0] = uncovered_[1] = 1;
    walkStamp_ = walkVisible_ = 0;
    quake_ = QuakeAlignment{};
}

void K_SurfaceFeature::Dispose() {
    // Goes out before anything is freed, while the feature and its owner pointer are still whole.
    TellFreeingPartOf(owner_ ? owner_->Owner() : nullptr, this);
    DestroyArray(name_);
    DestroyArray(data_);
    if (attachments_) attachments_->Destroy();
    attachments_ = nullptr;
    // The list holds the addresses of the members, so that DestroyArray can null the members and
    // not copies of them.
    for (K_Array** array : {&outline_, &objectOutline_, &worldOutline_, &walkPoints_,
                            &walkVertexData_, &walkTextureCoords_, &textureCoords_, &anchorCache_})
        DestroyArray(*array);
    if (placement_) placement_->Free();
    placement_ = nullptr;
    // The texture belongs to others and is not freed here. The feature must leave its user list
    // before the delete, or the texture would keep a pointer to a freed feature.
    if (texture_) texture_->RemoveFeatureUser(this);
    texture_ = nullptr;
    DestroyCoveringIndices();
    // Nothing may touch a member after this, and the feature must have been made with new.
    delete this;
}

void K_SurfaceFeature::InitFromPoints(const K_Array* points, Fixed x, Fixed y) {
    state_ = kFeatureHoldsPolygon;
    kind_ = kFeatureFreePolygon;
    // The outline is later read as FixedPoint2, so elements of another size are refused. Then, as
    // with null points, the outline stays as it was, though state and kind are already set.
    if (outline_ && points && points->ElementSize() == outline_->ElementSize())
        points->CopyTo(outline_);
    if (placement_) placement_->SetPosition2D(x, y);
    colour_ = RgbColor{};
    // Full opacity is above kOpaque, so the RefreshCoverage at the end of Update drops the index
    // lists and marks both sides uncovered.
    opacity_ = 0xFFFF;
    Update();
}

std::int32_t K_SurfaceFeature::IsValid() const {
    return state_ == kFeatureHoldsPolygon && outline_ && outline_->Count() > 2;
}

std::int32_t K_SurfaceFeature::IsRegularPolygon() const {
    return state_ == kFeatureHoldsPolygon && kind_ == kFeatureRegularPolygon;
}

// One axis differing from 1.0 is enough, so a pure mirroring such as (-1, 1) counts as a scale
// too.
std::int32_t K_SurfaceFeature::HasScale() const {
    if (!placement_) return 0;
    const FixedPoint2 scale = placement_->GetScale2D();
    return scale.x != kFixedOne || scale.y != kFixedOne;
}

std::int32_t K_SurfaceFeature::HasRotation() const {
    return placement_ && !(placement_->GetRotation() == FixedVector3{});
}

// Outline and position take the same factor, while the placement's own scale and rotation stay.
// With an otherwise plain placement, point (2, 3) at position (10, 0) lies at (12, 3); factor 2
// gives (4, 6) at (20, 0), which is (24, 6). The derived outlines stay old until Update runs.
void K_SurfaceFeature::ScaleBy(Fixed factor) {
    for (std::int32_t i = 0; outline_ && i < outline_->Count(); ++i) {
        FixedPoint2* point = PointAt(outline_, i);
        *point = {FixedMul(point->x, factor), FixedMul(point->y, factor)};
    }
    if (!placement_) return;
    const FixedPoint2 position = placement_->GetPosition2D();
    placement_->SetPosition2D(FixedMul(position.x, factor), FixedMul(position.y, factor));
}

K_ModelObject* K_SurfaceFeature::Object() const {
    return owner_ ? owner_->Owner() : nullptr;
}

// A non-null object implies a non-null owner_, which is why owner_ is used here without a check.
K_WalkFace* K_SurfaceFeature::Face() const {
    K_ModelObject* object = Object();
    return object ? object->GetFace(owner_->PolygonIndex()) : nullptr;
}

// ---- geometry --------------------------------------------------------------------------------

void K_SurfaceFeature::Update() {
    // The order matters: the object outline is built from the ordered outline, the world outline
    // from the object outline, and the texture coordinates may need the world outline. The boxes
    // and the covering come last because GrowBox and ProjectWorldOutline read the finished
    // outlines.
    PutOutlineInStandingOrder(outline_);
    UpdateObjectOutline();
    UpdateWorldOutline();
    UpdateTextureMapping();
    if (K_ModelObject* object = Object()) object->UpdateBoxes();
    RefreshCoverage();
}

void K_SurfaceFeature::UpdateObjectOutline() {
    const K_Transform* frame = owner_ ? owner_->Frame() : nullptr;
    if (!frame || !placement_ || !outline_ || !objectOutline_) return;
    // The array is sized first, so that Set writes to elements that exist. If that fails, the
    // update stops here.
    if (objectOutline_->SetCount(outline_->Count()) != kArrayOk) return;
    for (std::int32_t i = 0; i < outline_->Count(); ++i) {
        // Two steps: the placement takes the point into the surface's plane, then the frame takes
        // it, with z = 0, into object coordinates.
        const FixedPoint2 placed = placement_->LocalToWorld2D(*PointAt(outline_, i));
        const FixedVector3 point = frame->LocalToWorld({placed.x, placed.y, 0});
        objectOutline_->Set(i, &point);
    }
    const FixedPoint2 scale = placement_->GetScale2D();
    // One negative factor mirrors the polygon and turns its winding round, which the reversal
    // undoes. Two negative factors amount to a half turn and keep the winding, so (-1, 1) reverses
    // and (-1, -1) does not.
    if ((scale.x < 0) != (scale.y < 0)) objectOutline_->Reverse();
}

void K_SurfaceFeature::UpdateWorldOutline() {
    const K_ModelObject* object = Object();
    // The node supplies the mirror flag. Without one the world outline is left as it was.
    const WalkNode* node = object ? object->WalkNodeAt(0) : nullptr;
    if (!node || !objectOutline_ || !worldOutline_) return;
    if (worldOutline_->SetCount(objectOutline_->Count()) != kArrayOk) return;
    for (std::int32_t i = 0; i < objectOutline_->Count(); ++i) {
        FixedVector3 point;
        objectOutline_->Get(i, &point);
        point = object->WorldTransform()->LocalToWorld(point);
        worldOutline_->Set(i, &point);
    }
    // A mirroring node turns the winding round once more. This reversal comes on top of one
    // already made in the object outline.
    if (node->mirror) worldOutline_->Reverse();
}

void K_SurfaceFeature::UpdateTextureMapping() {
    K_ModelObject* object = Object();
    if (!texture_ || !outline_ || !object) return;
    IntRect rect;
    IntRect bounds;
    texture_->GetImageRect(&rect, 0);
    texture_->GetImageBounds(&bounds, 0);
    const K_WalkFace* face = owner_->FaceAt(0);
    // Two ways to map: with a fill option and a face, the Quake alignment is applied to the world
    // outline; otherwise the feature's own 2-D outline is mapped, independent of its placement.
    if (face && texture_->settings.fillOption != 0) {
        // SetTexture comes here without going through Update, so the world outline is brought up
        // to date first.
        UpdateWorldOutline();
        QuakeMapping mapping;
        FillQuakeMapping(&mapping, owner_->Frame(), object->WorldTransform(), face->WorldNormal(),
                         quake_);
        ComputeTextureCoords(worldOutline_, &textureCoords_, rect, bounds, texture_,
                             object->TextureUnitsScale(), &mapping);
        return;
    }
    ComputeTextureCoords(outline_, &textureCoords_, rect, bounds, texture_,
                         object->TextureUnitsScale(), nullptr);
}

// A missing or empty outline leaves the box unchanged.
void K_SurfaceFeature::GrowBox(WalkBox* box, std::int32_t which) const {
    const K_Array* points = which == 1 ? objectOutline_ : worldOutline_;
    for (std::int32_t i = 0; points && i < points->Count(); ++i) {
        FixedVector3 point;
        points->Get(i, &point);
        WidenBox(box, point);
    }
}

// ---- edits -----------------------------------------------------------------------------------

void K_SurfaceFeature::InsertPoint(std::int32_t i, const FixedPoint2& point) {
    // An index equal to the count is accepted and adds the point at the end.
    if (!outline_ || i < 0 || i > outline_->Count()) return;
    outline_->Insert(i, &point);
    Update();
}

void K_SurfaceFeature::DeletePoint(std::int32_t i) {
    // Three points are the least a polygon can have: with 4 points one may go, with 3 the call
    // does nothing.
    if (!outline_ || i < 0 || i >= outline_->Count() || outline_->Count() <= 3) return;
    outline_->Delete(i);
    Update();
}

void K_SurfaceFeature::MovePoint(std::int32_t i, Fixed dx, Fixed dy) {
    if (!outline_ || i < 0 || i >= outline_->Count()) return;
    FixedPoint2* point = PointAt(outline_, i);
    *point = {FixedAdd(point->x, dx), FixedAdd(point->y, dy)};
    // Update puts the outline in its standing order, so an index kept from before the edit need
    // not name the same point afterwards.
    Update();
}

void K_SurfaceFeature::MoveEdge(std::int32_t i, Fixed dx, Fixed dy) {
    if (!outline_ || i < 0 || i >= outline_->Count()) return;
    // The edge after the last point closes the polygon: with 4 points, i = 3 moves points 3 and 0.
    for (const std::int32_t k : {i, i + 1 < outline_->Count() ? i + 1 : 0}) {
        FixedPoint2* point = PointAt(outline_, k);
        *point = {FixedAdd(point->x, dx), FixedAdd(point->y, dy)};
    }
    Update();
}

// This and the placement edits below leave outline_ untouched. They change the placement, and
// Update carries it into the derived outlines.
void K_SurfaceFeature::Translate(Fixed dx, Fixed dy) {
    if (!placement_) return;
    placement_->Translate2D(dx, dy);
    Update();
}

void K_SurfaceFeature::SetPosition(Fixed x, Fixed y) {
    if (!placement_) return;
    placement_->SetPosition2D(x, y);
    Update();
}

void K_SurfaceFeature::RotateAbout(Fixed angle, Fixed cx, Fixed cy) {
    if (!placement_) return;
    placement_->RotateAbout2D(angle, cx, cy);
    Update();
}

void K_SurfaceFeature::SetRotation(Fixed angle) {
    if (!placement_) return;
    placement_->SetRotation2D(angle);
    Update();
}

void K_SurfaceFeature::ScaleAbout(Fixed sx, Fixed sy, Fixed cx, Fixed cy) {
    if (!placement_) return;
    placement_->ScaleAbout2D(sx, sy, cx, cy);
    Update();
}

// A negative factor on one axis mirrors the feature; UpdateObjectOutline then corrects the
// winding.
void K_SurfaceFeature::SetScale(Fixed sx, Fixed sy) {
    if (!placement_) return;
    placement_->SetScale2D(sx, sy);
    Update();
}

void K_SurfaceFeature::AppendCopiesOfLast(std::int32_t n) {
    if (!outline_ || outline_->Count() == 0) return;
    for (std::int32_t k = 0; k < n; ++k) {
        // Copied by value, so that the point does not depend on the array's storage while Append
        // changes it. With n = 2 the outline A, B, C becomes A, B, C, C, C.
        const FixedPoint2 last = *PointAt(outline_, outline_->Count() - 1);
        outline_->Append(&last);
    }
}

void K_SurfaceFeature::RemoveLastPoints(std::int32_t n) {
    // With 5 points n may be at most 2. An outline of fewer than 3 points makes the limit
    // negative, so even n = 0 is turned away.
    if (!outline_ || n < 0 || n > outline_->Count() - 3) return;
    outline_->SetCount(outline_->Count() - n);
}

// ---- colour, texture, lighting ---------------------------------------------------------------

void K_SurfaceFeature::SetColour(const RgbColor&, std::uint16_t opacity) {
    // A feature stays black and clear, whatever it is given.
    colour_ = RgbColor{};
    opacity_ = 0;
    // The test reads the argument and not the stored 0: 0x8000 refreshes the covering, 0xFFFF goes
    // straight to Relight.
    if (opacity < kOpaque) RefreshCoverage();
    Relight();
}

// Neither the covering nor the lit colours follow; a caller that needs them calls RefreshCoverage
// and Relight.
void K_SurfaceFeature::StoreColour(const RgbColor& colour, std::uint16_t opacity) {
    colour_ = colour;
    opacity_ = opacity;
}

void K_SurfaceFeature::SetTexture(TextureRecord* texture) {
    if (texture == texture_) return;
    if (texture_) texture_->RemoveFeatureUser(this);
    if (texture) texture->AddFeatureUser(this);
    texture_ = texture;
    // Runs after texture_ is set because it reads that member. With a null texture it returns at
    // once and the old coordinates stay in the array.
    UpdateTextureMapping();
}

void K_SurfaceFeature::GetTextureName(char* buffer, std::int32_t capacity) const {
    CopyTextureName(texture_, buffer, capacity);
}

void K_SurfaceFeature::Relight() {
    SetCursorById(kBusyCursorId);
    const K_ModelObject* object = Object();
    const K_WalkFace* face = Face();
    // Without a face the previous lit colours and rows stay. A face implies an object, so object
    // needs no check below.
    if (!face) return;
    const std::int16_t* n = face->WorldNormal();
    const std::int16_t inward[3] = {static_cast<std::int16_t>(-n[0]),
                                    static_cast<std::int16_t>(-n[1]),
                                    static_cast<std::int16_t>(-n[2])};
    const K_LightList* inner = object->GetLights();
    // Side 0 is lit by the object's own lights against the reversed normal, side 1 by the parent's
    // lights along the face normal. An object without a parent uses its own lights for both.
    const K_LightList* lights[2] = {inner,
                                    object->Parent() ? object->Parent()->GetLights() : inner};
    const std::int16_t* normals[2] = {inward, n};
    for (std::int32_t side = 0; side < 2; ++side) {
        if (!lights[side]) {
            shadedColour_[side] = RgbColor{};
            shadingRow_[side] = CurrentShadingRow(kNoLightRow);
            continue;
        }
        shadedColour_[side] = lights[side]->ShadeColour(colour_, normals[side]);
        // The level carries its whole part in the upper 16 bits: 0x00058000, or 5.5, gives row 5.
        shadingRow_[side] =
            CurrentShadingRow(lights[side]->ShadeLevel(kShadingLevelCount, normals[side]) >> 16);
    }
}

// ---- attachments, anchor, name and data ------------------------------------------------------

void K_SurfaceFeature::SetAnchor(const char* text) {
    SetAnchorText(attachments_, text);
}

K_Array* K_SurfaceFeature::GetAnchorText() {
    // The copy from the previous call is destroyed here, so a caller must be done with it before
    // asking again. Dispose frees the last one.
    DestroyArray(anchorCache_);
    anchorCache_ = CopyAnchorText(attachments_);
    return anchorCache_;
}

std::int32_t K_SurfaceFeature::HasAnchor() const {
    return HoldsAnchor(attachments_);
}

std::int32_t K_SurfaceFeature::HasAttachments() const {
    return HoldsAttachments(attachments_);
}

void K_SurfaceFeature::TakeAttachments(K_AttachmentList* list) {
    // Handing back the list already held does nothing; without this test it would be destroyed and
    // then stored.
    if (!list || list == attachments_) return;
    if (attachments_) attachments_->Destroy();
    attachments_ = list;
}

std::int32_t K_SurfaceFeature::SetName(const void* bytes, std::int32_t n) {
    return SetByteBlock(name_, bytes, n);
}

std::int32_t K_SurfaceFeature::SetData(const void* bytes, std::int32_t n) {
    return SetByteBlock(data_, bytes, n);
}

void K_SurfaceFeature::FreeName() {
    FreeByteBlock(name_);
}

void K_SurfaceFeature::FreeData() {
    FreeByteBlock(data_);
}

std::int32_t K_SurfaceFeature::GetName(void* buffer, std::int32_t size) const {
    return CopyByteBlock(name_, buffer, size);
}

std::int32_t K_SurfaceFeature::GetData(void* buffer, std::int32_t size) const {
    return CopyByteBlock(data_, buffer, size);
}

// ---- export ----------------------------------------------------------------------------------

std::int32_t K_SurfaceFeature::ExportTo(K_ExportWriter* writer, std::int32_t kind,
                                        std::int32_t side) {
    // The writer learns the current feature before it receives the polygon, and EndPolygon closes
    // that polygon. The world outline goes out as it stands, so it must be up to date by then.
    writer->SetCurrentFeature(this);
    writer->AddPolygon(worldOutline_, {colour_.red, colour_.green, colour_.blue, opacity_}, kind,
                       side);
    writer->EndPolygon();
    return 0;
}
