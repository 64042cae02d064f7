/*
 * Places, turns and moves the eye of the walk view and tracks which walk node holds it. A new
 * position leads to LocateInScene, which refreshes currentNode_ and nearNodes_; new angles lead to
 * fresh sines; the holder's change stamp is bumped once the new state is in place. The stored node
 * pointers hold only for the node generation they were found under, so LocateInScene revalidates
 * them before following them. A collision move puts the eye at its target first and then halves
 * the way back if something is in the way. Small helpers for opacity, sounds, scene fitting and
 * screen polygons share the file.
 */
#include "walk/camera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/memory.h"
#include "core/ticks.h"
#include "draw/device_points.h"
#include "draw/hit_test.h"
#include "math/fixed_vector.h"
#include "math/rotation.h"
#include "model/attachment.h"
#include "model/attachment_records.h"
#include "model/model_object.h"
#include "model/segment_hit_test.h"
#include "model/sound_list.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "walk/model_holder.h"

WalkFrameServices gWalkFrameServices;

namespace {

constexpr std::uint32_t kAllOptions = 0x3FFF;

// Entry 64 would be 32768, one more than 16 bits can hold, so the clamp makes it 32767; entry 192
// keeps the full -32768.
std::array<std::int16_t, 256> MakeSineTable() {
    std::array<std::int16_t, 256> table{};
    const double pi = 3.141592653589793;
    for (std::int32_t i = 0; i < 256; ++i) {
        const double value = std::floor(32768.0 * std::sin(2 * pi * i / 256) + 0.5);
        table[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    return table;
}

const std::array<std::int16_t, 256> kSineTable = MakeSineTable();

std::int16_t Saturate(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

// Keeps the low 8 bits, so angles stay in 0..255 and negative ones wrap: -1 becomes 255 and 256
// becomes 0.
std::int16_t WrapAngle(std::int32_t angle) {
    return static_cast<std::int16_t>(angle & 0xFF);
}

// A 16.16 value rounded half up to a whole unit.
std::int32_t RoundHalfUp(Fixed value) {
    // The shift rounds down for negative values too, and the low half is then the distance above
    // that: -1.5 gives -2 with fraction 0x8000, so the result is -1.
    return (value >> 16) + ((value & 0xFFFF) >= 0x8000 ? 1 : 0);
}

// Any display flag at all hides the node; a null node or one without an object does not count as
// hidden.
bool HiddenFromRendering(const WalkNode* node) {
    return node && node->object && node->object->GetDisplayFlags() != 0;
}

WalkNode* NodeOfObject(K_ModelObject* object) {
    return object && object->WalkNodeCount() > 0 ? object->WalkNodeAt(0) : nullptr;
}

// The sound value of the object's '@wav' (else '@snd') attachment with its name, when both are
// there; null otherwise.
bool FindSound(const K_ModelObject* object, SoundAttachmentValue* value, const char** name,
               std::vector<char>* nameText) {
    // On success *name points into nameText, so the caller must keep that vector alive and
    // unchanged for as long as it uses the name.
    const K_AttachmentList* list = object ? object->GetAttachments() : nullptr;
    if (!list) return false;
    K_Attachment* attachment = nullptr;
    if (!list->FindByTag(kTagWave, &attachment) && !list->FindByTag(kTagSound, &attachment))
        return false;
    const std::uint8_t* key = nullptr;
    std::uint32_t keySize = 0;
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    if (!attachment || !attachment->GetKey(&key, &keySize) || !key || keySize == 0) return false;
    if (!attachment->GetValue(&bytes, &size)) return false;
    const char* path = nullptr;
    if (!DecodeSoundValue(bytes, size, value, &path)) return false;
    nameText->assign(key, key + keySize);
    // The key comes as bytes with a size, so the terminator is added here to make it usable as a C
    // string.
    nameText->push_back('\0');
    *name = nameText->data();
    return true;
}

}  // namespace

const std::int16_t* const gWalkSineTable = kSineTable.data();

bool WalkHitRecordIsClear(const HitRecord& record) {
    constexpr std::uint16_t kVisible = 0x1000;
    // A feature decides alone, without a look at the face's opacity. A record with no node, no
    // polygon (-1) or no matching face is not clear, so it still counts as a hit.
    if (record.feature) return record.feature->GetOpacity() < kVisible;
    if (!record.node || record.polygon == -1) return false;
    const K_WalkFace* face = record.node->FindFaceByIndex(record.polygon);
    return face && face->Opacity() < kVisible;
}

// The largest product, 0xFFFF x 0xFFFF + 0x7FFF = 0xFFFE8000, still fits in 32 bits. Full times
// full therefore gives 0xFFFE, not 0xFFFF.
std::uint16_t MultiplyFractions(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint16_t>((a * b + 0x7FFF) >> 16);
}

std::uint16_t ClampedSum(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint16_t>(a + b > 0xFFFF ? 0xFFFF : a + b);
}

// Both halvings round down, so 0xFFFF gives 32767 + 16383 = 49150.
RgbColor ThreeQuarters(const RgbColor& fill) {
    const auto part = [](std::uint16_t c) {
        const std::uint16_t half = c / 2;
        return static_cast<std::uint16_t>(half + half / 2);
    };
    return {part(fill.red), part(fill.green), part(fill.blue)};
}

// ---- life ------------------------------------------------------------------------------------

void K_Camera::Init(K_ModelHolder* holder) {
    holder_ = holder;
    SetRenderFlags(0);
    for (std::int32_t k = 0; k < 3; ++k)
        position_[k] = angles_[k] = 0;
    UpdateSines();
    // The near-node list must exist before AttachModel, because LocateInScene gives up early
    // without it and would not descend into the model.
    nearNodes_ = NewArray(0, kPointerSize, 4);
    AttachModel();
    focal_ = film_ = scale_ = 0;
    halfWidth_ = halfHeight_ = 0;
    corners_ = NewArray(4, sizeof(IntPoint), 4);
    shifts_ = {};
    frameStart_ = 0;
    incomplete_ = nodeCounter_ = interruptible_ = 0;
    clipIndices_ = NewArray(0, 2, 4);
    clipPoints_ = NewArray(0, sizeof(CameraPoint), 4);
}

// The camera deletes itself, so it must have been made with new and no pointer to it may be used
// afterwards. The holder and the walk nodes are not owned and stay untouched.
void K_Camera::Dispose() {
    for (K_Array* array : {nearNodes_, corners_, clipIndices_, clipPoints_}) {
        if (array) array->Destroy();
    }
    FreeBlock(reciprocals_);
    FreeBlock(reciprocals2_);
    FreeBlock(reciprocals3_);
    FreeBlock(reciprocals4_);
    delete this;
}

// ---- options ---------------------------------------------------------------------------------

void K_Camera::SetRenderFlags(std::uint32_t flags) {
    // Bits outside the fourteen known options are dropped, and the face mask is rebuilt from
    // nothing so that no bit of an earlier setting survives.
    options_ = flags & kAllOptions;
    faceMask_ = 0;
    if (options_ & kWalkFillFaces) faceMask_ |= 8;
    if (options_ & kWalkDrawOutlines) faceMask_ |= 4;
    if (options_ & kWalkDithering) faceMask_ |= 0x10;
    if (options_ & kWalkMeasuring) faceMask_ |= 0x20;
    if (options_ & kWalkSmoothShading) faceMask_ |= 0x40;
}

std::uint32_t K_Camera::GetRenderFlags(std::uint32_t mask) const {
    return options_ & mask;
}

// ---- placement -------------------------------------------------------------------------------

void K_Camera::UpdateSines() {
    // The angles are negated because the world is turned opposite to the eye. A cosine is the sine
    // a quarter turn (64) further on: angle 64 reads entry 192 for the sine (-32768) and entry 0
    // for the cosine (0). The mask wraps negative indices into the table.
    for (std::int32_t k = 0; k < 3; ++k) {
        sines_[k] = kSineTable[(-angles_[k]) & 0xFF];
        cosines_[k] = kSineTable[(64 - angles_[k]) & 0xFF];
    }
}

void K_Camera::SetPosition(std::int16_t x, std::int16_t y, std::int16_t z) {
    if (position_[0] == x && position_[1] == y && position_[2] == z) return;
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
    LocateInScene();
    if (holder_) holder_->BumpChangeStamp();
}

void K_Camera::SetPositionFixed(Fixed x, Fixed y, Fixed z) {
    SetPosition(static_cast<std::int16_t>(RoundHalfUp(x)),
                static_cast<std::int16_t>(RoundHalfUp(y)),
                static_cast<std::int16_t>(RoundHalfUp(z)));
}

void K_Camera::SetAngles(std::int32_t roll, std::int32_t pitch, std::int32_t yaw) {
    // Wrapping comes before the comparison, so asking for 256 when the angle is 0 counts as no
    // change.
    const std::int16_t wanted[3] = {WrapAngle(roll), WrapAngle(pitch), WrapAngle(yaw)};
    if (std::equal(wanted, wanted + 3, angles_)) return;
    std::copy(wanted, wanted + 3, angles_);
    UpdateSines();
    if (holder_) holder_->BumpChangeStamp();
}

// Yaw and position stay as they are, so the eye need not be located again.
std::int32_t K_Camera::LevelView() {
    if (angles_[0] == 0 && angles_[1] == 0) return 0;
    angles_[0] = angles_[1] = 0;
    UpdateSines();
    if (holder_) holder_->BumpChangeStamp();
    return 1;
}

// The sines come from the unrounded angle while angles_ keeps only the rounded one. The next
// UpdateSines, for instance in MoveBy, replaces them with table values and the fraction of the
// angle is lost.
void K_Camera::SetAnglesExact(Fixed roll, Fixed pitch, Fixed yaw) {
    const Fixed given[3] = {roll, pitch, yaw};
    const double pi = 3.141592653589793;
    for (std::int32_t k = 0; k < 3; ++k) {
        const double x = FixedToDouble(given[k]);
        angles_[k] = WrapAngle(RoundHalfUp(given[k]));
        const auto exact = [](double v) {
            const auto cut = static_cast<std::int16_t>(
                static_cast<std::int32_t>(std::floor(32768.0 * v + 0.5)) & 0xFFFF);
            // A sine of 1 scales to 32768, which turns into -32768 when cut to 16 bits; it becomes
            // 32767 here, while a true -1 keeps -32768.
            return v > 0 && cut == -32768 ? std::int16_t{32767} : cut;
        };
        sines_[k] = exact(std::sin(-x * pi / 128));
        cosines_[k] = exact(std::cos(-x * pi / 128));
    }
    if (holder_) holder_->BumpChangeStamp();
}

void K_Camera::AttachModel() {
    currentNode_ = holder_ ? NodeOfObject(holder_->Model()) : nullptr;
    LocateInScene();
    if (holder_) holder_->BumpChangeStamp();
}

// Being const, this cannot refresh the stored pointer. When the generation differs, that pointer
// may refer to a freed node, so the model's own node is returned instead.
WalkNode* K_Camera::CurrentNode() const {
    if (holder_ && holder_->NodeGeneration() != nodeGeneration_)
        return NodeOfObject(holder_->Model());
    return currentNode_;
}

// Stale pointers are dropped without being followed. The search restarts from the model's node,
// and the near list is emptied because its entries may be freed as well.
void K_Camera::RevalidateNodes() {
    if (!holder_ || holder_->NodeGeneration() == nodeGeneration_) return;
    nodeGeneration_ = holder_->NodeGeneration();
    currentNode_ = NodeOfObject(holder_->Model());
    if (nearNodes_) nearNodes_->SetCount(0);
}

void K_Camera::LocateInScene() {
    RevalidateNodes();
    const std::int16_t x = position_[0], y = position_[1], z = position_[2];
    // First climb: leave each node that does not contain the eye or is hidden, up to the world,
    // which is accepted without a containment test. A container without a walk node leaves
    // currentNode_ null, and the descent below then does nothing.
    while (currentNode_ && currentNode_->object && !currentNode_->object->IsWorld() &&
           (currentNode_->ContainsPoint(x, y, z) != kWalkInside ||
            HiddenFromRendering(currentNode_))) {
        K_ModelObject* container = currentNode_->object->GetContainer();
        currentNode_ = NodeOfObject(container);
    }
    if (!nearNodes_) return;
    nearNodes_->SetCount(0);
    // Then descend into the inner node found at the eye until there is none or it is hidden, in
    // which case the eye stays in the node around it. The near list is cleared once before the
    // loop and handed to every level's search.
    while (currentNode_ && currentNode_->object) {
        WalkNode* inner = currentNode_->object->FindWalkNodeAt(x, y, z, nearNodes_);
        if (!inner || HiddenFromRendering(inner)) break;
        currentNode_ = inner;
    }
    // Runs backwards so that a deletion does not shift entries still to be checked. Hidden nodes
    // must not remain, since a near node blocks a collision move.
    for (std::int32_t i = nearNodes_->Count() - 1; i >= 0; --i) {
        if (HiddenFromRendering(static_cast<const WalkNode*>(nearNodes_->PointerAt(i))))
            nearNodes_->Delete(i);
    }
}

// ---- moves -----------------------------------------------------------------------------------

void K_Camera::ComputeMove(std::int32_t forward, std::int32_t side, std::int32_t* dx,
                           std::int32_t* dy) const {
    const std::int8_t* sine = gByteSineTable;
    const std::int32_t yaw = angles_[2];
    // A quarter turn on gives the cosine of the yaw and half a turn back gives the negated sine.
    // Products are divided by 128, rounded by adding 64: with an entry of 127, forward 10 gives
    // (1270 + 64) >> 7 = 10.
    const std::int32_t along = sine[(yaw + 64) & 0xFF];
    const std::int32_t across = sine[(yaw - 128) & 0xFF];
    *dx = *dy = 0;
    if (forward != 0) {
        *dx += (forward * across + 64) >> 7;
        *dy += (forward * along + 64) >> 7;
    }
    if (side != 0) {
        *dx += (side * along + 64) >> 7;
        *dy -= (side * across + 64) >> 7;
    }
}

// Changes the angles only; the caller must run UpdateSines afterwards, or the sines still describe
// the old direction.
void K_Camera::TurnBy(std::int32_t turn, std::int32_t tilt, std::int32_t roll) {
    angles_[2] = WrapAngle(angles_[2] + turn);
    angles_[1] = WrapAngle(angles_[1] + tilt);
    angles_[0] = WrapAngle(angles_[0] + roll);
}

void K_Camera::MoveBy(std::int32_t forward, std::int32_t side, std::int32_t up, std::int32_t turn,
                      std::int32_t tilt, std::int32_t roll) {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    ComputeMove(forward, side, &dx, &dy);
    if (dx == 0 && dy == 0 && up == 0 && turn == 0 && tilt == 0 && roll == 0) return;
    position_[0] = Saturate(position_[0] + dx);
    position_[1] = Saturate(position_[1] + dy);
    position_[2] = Saturate(position_[2] + up);
    TurnBy(turn, tilt, roll);
    UpdateSines();
    LocateInScene();
    if (holder_) holder_->BumpChangeStamp();
}

// Callers bump the holder themselves once the final place is known, so the steps of a search do
// not each count as a change.
void K_Camera::PlaceEye(const std::int16_t p[3]) {
    std::copy(p, p + 3, position_);
    LocateInScene();
}

// Expects the eye to be at target already, since the first test looks at the nodes located there.
// It only steps back towards old, never forward again: from 0 to 100 it tries 50, 25, 12 and so
// on, and stops at the first point that is not blocked.
void K_Camera::SearchFreePoint(const std::int16_t old[3], std::int16_t target[3], WalkNode* oldNode,
                               bool nearOnly) {
    const auto blocked = [&] {
        const bool near = nearNodes_ && nearNodes_->Count() > 0;
        return nearOnly ? near : (currentNode_ != oldNode || near);
    };
    while (blocked()) {
        std::int16_t middle[3];
        for (std::int32_t k = 0; k < 3; ++k)
            middle[k] = static_cast<std::int16_t>((old[k] + target[k]) >> 1);
        PlaceEye(middle);
        // The shift rounds down, so the middle can settle on either end: old 10 and target 11 give
        // 10, old 11 and target 10 also give 10. Without both tests the second case would loop
        // forever. The eye then returns to where it began.
        if (std::equal(middle, middle + 3, old) || std::equal(middle, middle + 3, target)) {
            PlaceEye(old);
            return;
        }
        std::copy(middle, middle + 3, target);
    }
}

void K_Camera::MoveByWithCollision(std::int32_t forward, std::int32_t side, std::int32_t up,
                                   std::int32_t turn, std::int32_t tilt, std::int32_t roll) {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    ComputeMove(forward, side, &dx, &dy);
    dx = static_cast<std::int16_t>(dx);
    dy = static_cast<std::int16_t>(dy);
    if (dx == 0 && dy == 0 && up == 0 && turn == 0 && tilt == 0 && roll == 0) return;
    // Nodes may have been freed since the last move; locating now makes oldNode a live node before
    // it is kept and hit tested.
    if (holder_ && holder_->NodeGeneration() != nodeGeneration_) LocateInScene();
    const std::int16_t old[3] = {position_[0], position_[1], position_[2]};
    WalkNode* oldNode = currentNode_;
    std::int16_t target[3] = {Saturate(old[0] + dx), Saturate(old[1] + dy), Saturate(old[2] + up)};
    PlaceEye(target);
    const bool moved = !std::equal(target, target + 3, old);
    // Staying in the same node with no near nodes means nothing can be in the way, so the hit
    // tests are skipped.
    if (moved && (currentNode_ != oldNode || (nearNodes_ && nearNodes_->Count() > 0))) {
        SegmentRay ray;
        MakeSegmentRay(old, target, ray.origin, ray.direction, &ray.length);
        double distance = 0;
        // The node being left is tested first, then the one being entered. The sound is played
        // before the search, because the search relocates the eye and changes currentNode_.
        if (oldNode && HitTestSegment(oldNode, ray.origin, ray.direction, ray.length, &distance)) {
            PlayContactSound(oldNode);
            SearchFreePoint(old, target, oldNode, false);
        } else if (currentNode_ && currentNode_ != oldNode &&
                   HitTestSegment(currentNode_, ray.origin, ray.direction, ray.length, &distance)) {
            PlayContactSound(currentNode_);
            SearchFreePoint(old, target, oldNode, false);
        } else if (nearNodes_ && nearNodes_->Count() > 0) {
            // No face was crossed but something is too near. The search then asks only for an
            // empty near list, so a change of node, such as through an opening, is allowed to
            // stand.
            PlayContactSound(currentNode_);
            SearchFreePoint(old, target, oldNode, true);
        }
    }
    TurnBy(turn, tilt, roll);
    UpdateSines();
    if (holder_) holder_->BumpChangeStamp();
}

// Returns 0 without playing when there is no sound list, no usable sound attachment, or the switch
// for this kind of event is off.
std::int32_t PlayWalkNodeSound(const WalkNode* node, std::int32_t onEntry) {
    if (!node || !node->object || !gSoundList) return 0;
    SoundAttachmentValue value{};
    const char* name = nullptr;
    std::vector<char> nameText;
    if (!FindSound(node->object, &value, &name, &nameText)) return 0;
    if (!(onEntry ? value.playOnEntry : value.playOnCollision)) return 0;
    return gSoundList->Play(name, value.loop, value.volume, value.reserved, value.enable);
}

void K_Camera::PlayContactSound(WalkNode* node) {
    PlayWalkNodeSound(node, 0);
}

// ---- fitting the scene -----------------------------------------------------------------------

void K_Camera::FitToBounds(std::int32_t width, std::int32_t height) {
    // Both are divisors below. Only the position is set here, so the angles must already look
    // along +y for the scene to be in view.
    if (width <= 0 || focal_ == 0) return;
    const double aspect = static_cast<double>(height) / width;
    std::int32_t size[3];
    std::int32_t centre[3];
    for (std::int32_t k = 0; k < 3; ++k) {
        size[k] = sceneBounds_[3 + k] - sceneBounds_[k];
        centre[k] = (sceneBounds_[k] + sceneBounds_[3 + k]) >> 1;
    }
    const std::int32_t extent = std::max(size[0], size[2]);
    // Half the lens angle plus a fixed widening, in radians; a wider angle brings the eye closer.
    // A view lower than it is wide scales the angle down by its aspect, which moves the eye back.
    const double half = std::atan(static_cast<double>(film_ >> 1) / focal_) + 0.26179938781323336;
    const double angle = std::min(half, half * aspect);
    // With film 200, focal 100 and a square view the angle is 0.785 + 0.262 = 1.047, whose tangent
    // is about 1.73, so an extent of 1000 gives a distance of about 577. Half the scene's depth is
    // added to it below, so that it counts from the near side of the bounds.
    const double distance = extent / std::tan(angle);
    SetPosition(Saturate(centre[0]),
                Saturate(centre[1] - static_cast<std::int32_t>(distance) - (size[1] >> 1)),
                Saturate(centre[2]));
}

K_Array* ScreenPolygon(const K_Array* records, const K_Array* indices, std::int32_t forward) {
    // Indexed records go straight into the device points: no list of centred points between.
    if (records && indices &&
        records->ElementSize() == static_cast<std::int32_t>(sizeof(ProjectedVertex)))
        return IndexedToDevicePoints(records, indices, forward);
    const std::int32_t count = indices ? indices->Count() : (records ? records->Count() : 0);
    K_Array* centred = NewArray(0, sizeof(IntPoint), 8);
    if (!centred || !records) {
        if (centred) centred->Destroy();
        return nullptr;
    }
    for (std::int32_t k = 0; k < count; ++k) {
        std::int16_t index = static_cast<std::int16_t>(k);
        if (indices) indices->Get(k, &index);
        ProjectedVertex vertex;
        // An index without a record is skipped, so the polygon may come out with fewer points than
        // indices.
        if (records->Get(index, &vertex) != kArrayOk) continue;
        const IntPoint point{vertex.x, vertex.y};
        centred->Append(&point);
    }
    K_Array* device = ToDevicePoints(centred, forward);
    centred->Destroy();
    return device;
}
