// K_ModelObject: the chunk transfer of the scene in its three forms.  The object form serves
// prisms and meshes (each in a 'PRSM' chunk of its parent), the world form a document's world
// root, the item form groups (each in a 'PGRP' chunk) and the top object of a library item or of
// the clipboard.  The chunks are a persistent format: documents, object libraries and the
// clipboard hold them.
//
// Reading goes through a gate: every common chunk is taken once and only before the first child,
// 'SURF' chunks any number of times before the first child; the first child builds the object,
// so that it is built before its children are attached.  Whatever the gate refuses goes to the
// class's ReadExtraChunk.
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/compression.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/toolbox_records.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/attachment.h"
#include "model/chunk_io.h"
#include "model/chunk_tags.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/read_cost.h"
#include "model/source_plane.h"
#include "model/surface.h"
#include "walk/model_holder.h"

namespace {

// Bits of an object's read state.
enum ReadState : std::uint16_t {
    kReadShape = 0x0001,
    kReadLights = 0x0002,
    kReadColours = 0x0004,
    kReadSlices = 0x0008,
    kReadPosition = 0x0010,
    kReadChildren = 0x0020,  // the object was built because its children have begun
    kReadName = 0x0040,
    kReadData = 0x0080,
    kReadUnits = 0x0100,
    kReadTextures = 0x0200,
    kReadShading = 0x0400,
    kReadAnchor = 0x0800,
    kReadAttachments = 0x1000,
};

// A common chunk is accepted while none of `refusedWhen` is set; `marks` is set either way.
struct GateRule {
    std::uint32_t tag;
    std::uint16_t refusedWhen;
    std::uint16_t marks;
};

constexpr GateRule kGate[] = {
    {kTagName, kReadChildren | kReadName, kReadName},
    {kTagData, kReadChildren | kReadData, kReadData},
    {kTagUnits, kReadChildren | kReadUnits, kReadUnits},
    {kTagLights, kReadChildren | kReadLights, kReadLights},
    {kTagColours, kReadChildren | kReadColours, kReadColours},
    {kTagShading, kReadChildren | kReadShading, kReadShading},
    {kTagOutline, kReadChildren | kReadShape, kReadShape},
    {kTagMesh, kReadChildren | kReadShape, kReadShape},
    {kTagSlices, kReadChildren | kReadSlices, kReadSlices},
    {kTagTextures, kReadChildren | kReadTextures, kReadTextures},
    {kTagSurface, kReadChildren, 0},
    {kTagPosition, kReadChildren | kReadPosition, kReadPosition},
    {kTagAnchor, kReadChildren | kReadAnchor, kReadAnchor},
    {kTagAttachments, kReadChildren | kReadAttachments, kReadAttachments},
};

bool IsChildTag(std::uint32_t tag) {
    return tag == kTagPrism || tag == kTagGroup || tag == kTagConnections;
}

bool IsAnyOf(std::uint32_t tag, std::initializer_list<std::uint32_t> tags) {
    for (const std::uint32_t t : tags) {
        if (t == tag) return true;
    }
    return false;
}

// The tags each form reads once the gate accepted them; the others are skipped.
bool FormReads(std::int32_t form, std::uint32_t tag) {
    if (IsChildTag(tag) || IsAnyOf(tag, {kTagName, kTagData, kTagUnits, kTagAttachments}))
        return true;
    switch (form) {
        case 0:  // object
            return true;
        case 1:  // world
            return IsAnyOf(tag, {kTagLights, kTagColours, kTagShading, kTagTextures});
        default:  // item
            return IsAnyOf(tag, {kTagAnchor, kTagPosition});
    }
}

std::int32_t ReadWriteShort(K_Stream* stream, std::int16_t* value) {
    return stream->ReadWriteValue(value, kValueBig16);
}

bool IsUsableUnits(double factor) {
    return std::isfinite(factor) && factor > 0;
}

// The number of skip-list entries below `index`, or -1 when the list holds `index` itself.
std::int32_t SkippedBelow(const K_Array* skipList, std::int32_t index) {
    std::int32_t below = 0;
    for (std::int32_t k = 0; skipList && k < skipList->Count(); ++k) {
        std::int32_t entry = 0;
        skipList->Get(k, &entry);
        if (entry == index) return -1;
        if (entry < index) ++below;
    }
    return below;
}

}  // namespace

// ---- the three forms -------------------------------------------------------------------------

std::int32_t K_ModelObject::ReadWrite(K_Stream* stream) {
    return stream->IsWriting() ? WriteForm(stream, kObjectForm) : ReadForm(stream, kObjectForm);
}

std::int32_t K_ModelObject::ReadWriteWorld(K_Stream* stream) {
    return stream->IsWriting() ? WriteForm(stream, kWorldForm) : ReadForm(stream, kWorldForm);
}

std::int32_t K_ModelObject::ReadWriteItem(K_Stream* stream) {
    return stream->IsWriting() ? WriteForm(stream, kItemForm) : ReadForm(stream, kItemForm);
}

namespace {

// What the chunks the model reads may hold.  Records of a few dozen bytes; lists counted in 16 bits
// of records of at most a few hundred bytes, and the texts and byte blocks the program keeps with
// an object; shapes as long as their counts make them.
constexpr std::int64_t kMostRecordBytes = 4096;
constexpr std::int64_t kMostListBytes = std::int64_t{16} << 20;
constexpr std::int64_t kMostShapeBytes = INT32_MAX;
constexpr std::int64_t kAnyNumber = INT64_MAX;

// The payloads whose counts tell their length (see the readers below and K_AttachmentList).
const ChunkLayout& OutlineLayout() {  // the prism's header, then its outline points
    static const ChunkLayout layout = ChunkLayout().Fixed(30).Counted(2, 8);
    return layout;
}
const ChunkLayout& FeatureOutlineLayout() {  // the outline's kind, then its points
    static const ChunkLayout layout = ChunkLayout().Fixed(2).Counted(2, 8);
    return layout;
}
// The corners a mesh's polygons may name for each of its vertices.  The meshes the program makes
// are closed solids (a brush, an entity's box): their polygons name each of their at most 3v - 6
// edges twice, fewer than 6 corners for each vertex, and a brush whose corners fell together
// still no more.  8 leaves room for a mesh made otherwise (a polygon seen from both sides).
constexpr std::int64_t kMostCornersPerVertex = 8;

const ChunkLayout& MeshLayout() {  // the vertices, then each polygon's vertex indices
    static const ChunkLayout layout =
        ChunkLayout().Counted(2, 12).Each(2, 1).Counted(2, 2).SummedAtMost(kMostCornersPerVertex,
                                                                           0);
    return layout;
}
const ChunkLayout& SlicesLayout() {  // the planes, four 32-bit values each
    static const ChunkLayout layout = ChunkLayout().Counted(2, 16);
    return layout;
}
const ChunkLayout& LinksLayout() {  // the links, four 16-bit values each
    static const ChunkLayout layout = ChunkLayout().Counted(2, 8);
    return layout;
}
// An attachment list: its name, then each attachment's tag, key and value.  A surface's chunk
// holds its main list and then its extra list.
const ChunkLayout& AttachmentsLayout(std::int32_t lists) {
    static const ChunkLayout one =
        ChunkLayout().Counted(2, 1).Each(4, 3).Fixed(4).Counted(4, 1).Counted(4, 1);
    static const ChunkLayout two = ChunkLayout(one).Runs(2);
    return lists == 2 ? two : one;
}

void AddLeaves(std::vector<ChunkTagBound>* leaves, std::initializer_list<std::uint32_t> tags,
               std::int64_t most) {
    for (const std::uint32_t tag : tags)
        leaves->push_back({tag, most, nullptr,
                           IsAnyOf(tag, {kTagName, kTagData, kTagAnchor}) ? ChunkPool::kBlocks
                                                                          : ChunkPool::kNone});
}

// The chunks the three forms read besides their children: `form`'s own, and the document
// objects' (K_ObjectNode::ReadExtraChunk).
ChunkContainerRule FormRule(std::uint32_t tag, std::initializer_list<std::uint32_t> records,
                            std::initializer_list<std::uint32_t> lists) {
    ChunkContainerRule rule{tag, 0, {}, {}};
    AddLeaves(&rule.leaves, records, kMostRecordBytes);
    AddLeaves(&rule.leaves, {kTagLock, kTagRigid, kTagLayerNumber}, kMostRecordBytes);
    AddLeaves(&rule.leaves, lists, kMostListBytes);
    AddLeaves(&rule.leaves, {kTagName, kTagData, kTagLightStates, kTagSliceStates}, kMostListBytes);
    rule.leaves.push_back(
        {kTagAttachments, kMostListBytes, &AttachmentsLayout(1), ChunkPool::kAttachments});
    rule.leaves.push_back({kTagConnections, kMostListBytes, &LinksLayout()});
    rule.containers = {{kTagPrism, kAnyNumber, nullptr}, {kTagGroup, kAnyNumber, nullptr}};
    return rule;
}

}  // namespace

std::vector<ChunkContainerRule> K_ModelObject::ChunkRules(std::uint32_t worldTag) {
    ChunkContainerRule world =
        FormRule(worldTag, {kTagUnits, kTagColours, kTagShading, kTagTextures}, {kTagLights});
    ChunkContainerRule group = FormRule(kTagGroup, {kTagUnits, kTagPosition}, {kTagAnchor});
    ChunkContainerRule object =
        FormRule(kTagPrism, {kTagUnits, kTagColours, kTagShading, kTagTextures, kTagPosition},
                 {kTagLights, kTagAnchor});
    object.leaves.push_back({kTagOutline, kMostListBytes, &OutlineLayout()});
    object.leaves.push_back({kTagMesh, kMostShapeBytes, &MeshLayout()});
    object.leaves.push_back({kTagSlices, kMostListBytes, &SlicesLayout()});
    // One surface for each polygon a 16-bit index can name.
    object.containers.push_back({kTagSurface, 65536, nullptr});

    // A surface and a feature hold their chunks after a 16-bit index.
    ChunkContainerRule surface{kTagSurface, 2, {}, {{kTagFeature, kAnyNumber, nullptr}}};
    AddLeaves(
        &surface.leaves,
        {kTagColours, kTagSurfaceTextures, kTagSurfaceShading, kTagQuakeAlignment, kTagSourcePlane},
        kMostRecordBytes);
    AddLeaves(&surface.leaves, {kTagAnchor}, kMostListBytes);
    surface.leaves.push_back(
        {kTagAttachments, kMostListBytes, &AttachmentsLayout(2), ChunkPool::kAttachments});
    ChunkContainerRule feature{kTagFeature, 2, {}, {}};
    AddLeaves(&feature.leaves, {kTagColours, kTagFeatureTexture, kTagQuakeAlignment, kTagPosition},
              kMostRecordBytes);
    AddLeaves(&feature.leaves, {kTagName, kTagData, kTagAnchor}, kMostListBytes);
    feature.leaves.push_back(
        {kTagAttachments, kMostListBytes, &AttachmentsLayout(1), ChunkPool::kAttachments});
    feature.leaves.push_back({kTagOutline, kMostListBytes, &FeatureOutlineLayout()});
    return {world, group, object, surface, feature};
}

// ---- writing ---------------------------------------------------------------------------------

std::int32_t K_ModelObject::WriteForm(K_Stream* stream, TransferForm form) {
    // The results of the hooks and the payloads are not looked at one by one: a write that the
    // storage could not take stays recorded on the stream and ends the transfer below.
    WriteStateChunks(stream);
    WriteBlockChunk(stream, kTagName, nameBlock_);
    WriteBlockChunk(stream, kTagData, dataBlock_);
    const auto writeAnchor = [&] {
        K_Array* text = GetAnchorText();
        return WriteBlockChunk(stream, kTagAnchor, text);
    };
    const auto writeAttachments = [&] {
        WriteChunk(stream, kTagAttachments, [&] { return attachments_->ReadWrite(stream); });
    };
    if (form == kItemForm) {
        if (HasAnchor()) writeAnchor();
        if (attachments_) writeAttachments();
    }
    if (units_) WriteChunk(stream, kTagUnits, [&] { return units_->ReadWrite(stream); });
    if (form != kItemForm) {
        if (lights_) WriteChunk(stream, kTagLights, [&] { return lights_->ReadWrite(stream); });
        WriteChunk(stream, kTagColours, [&] { return ReadWriteColours(stream); });
    }
    if (form == kObjectForm) {
        WriteChunk(stream, kTagShading, [&] { return ReadWriteShading(stream); });
        if (IsPrism()) WriteChunk(stream, kTagOutline, [&] { return ReadWriteOutline(stream); });
        if (IsMesh()) WriteChunk(stream, kTagMesh, [&] { return ReadWriteMesh(stream); });
        if (slicePlanes_) WriteChunk(stream, kTagSlices, [&] { return ReadWriteSlices(stream); });
        if (innerTexture_ || outerTexture_)
            WriteChunk(stream, kTagTextures, [&] { return ReadWriteTextures(stream); });
        WriteSurfaces(stream);
    }
    if (form != kWorldForm)
        WriteChunk(stream, kTagPosition, [&] { return ReadWritePosition(stream); });
    if (form == kObjectForm) {
        if (HasAnchor()) writeAnchor();
        if (HasAttachments()) writeAttachments();
    }
    if (form == kWorldForm && attachments_) writeAttachments();
    WriteLightChunks(stream);

    std::int32_t result = ReportWriteProgress();
    if (result == 0) result = stream->Failure();
    if (result == 0 && children_) result = WriteChildren(stream);
    return result;
}

std::int32_t K_ModelObject::WriteChildren(K_Stream* stream) {
    std::int32_t result = 0;
    bool linked = false;
    for (std::int32_t i = 0; i < ChildCount() && result == 0; ++i) {
        K_ModelObject* child = ChildAt(i);
        if (child->IsGroup()) {
            result = WriteChunk(stream, kTagGroup, [&] { return child->ReadWriteItem(stream); });
            continue;
        }
        result = WriteChunk(stream, kTagPrism, [&] { return child->ReadWrite(stream); });
        if (child->HasConnections(nullptr, kRelationSibling) ||
            child->HasConnections(nullptr, kRelationParent))
            linked = true;
    }
    if (result == 0 && linked) {
        result = WriteChunk(stream, kTagConnections,
                            [&] { return ReadWriteConnections(stream, nullptr); });
    }
    return result != 0 ? result : stream->Failure();
}

std::int32_t K_ModelObject::SurfaceChunkSlots() const {
    std::int32_t slots = surfaces_ ? surfaces_->Count() : 0;
    if (sourcePlanes_ && sourcePlanes_->Count() > 0) slots = PolygonCount();
    return ClampedCount(slots);
}

// One 'SURF' chunk per polygon whose surface needs saving or whose face keeps its plane.
bool K_ModelObject::WritesSurfaceChunk(std::int32_t i, K_Surface** saved) const {
    K_Surface* surface = FindSurface(i);
    if (surface && !surface->NeedsSaving()) surface = nullptr;
    *saved = surface;
    return surface || GetSourcePlane(i, nullptr);
}

std::int32_t K_ModelObject::WriteSurfaces(K_Stream* stream) {
    std::int32_t result = 0;
    const std::int32_t slots = SurfaceChunkSlots();
    for (std::int32_t i = 0; i < slots && result == 0; ++i) {
        K_Surface* surface = nullptr;
        if (!WritesSurfaceChunk(i, &surface)) continue;
        const bool planeKept = GetSourcePlane(i, nullptr);
        result = WriteChunk(stream, kTagSurface, [&] {
            auto index = static_cast<std::int16_t>(i);
            std::int32_t written = ReadWriteShort(stream, &index);
            if (written == 0 && surface) written = surface->ReadWrite(stream);
            if (written == 0 && planeKept) written = WriteSourcePlaneChunk(stream, i);
            return written;
        });
    }
    return result;
}

std::int32_t K_ModelObject::WriteSourcePlaneChunk(K_Stream* stream, std::int32_t i) {
    SourcePlane plane;
    GetSourcePlane(i, &plane);
    return WriteChunk(stream, kTagSourcePlane,
                      [&] { return ReadWriteSourcePlane(stream, &plane); });
}

// ---- reading ---------------------------------------------------------------------------------

std::int32_t K_ModelObject::AcceptChunk(std::uint32_t tag, std::uint16_t* flags) {
    for (const GateRule& rule : kGate) {
        if (rule.tag != tag) continue;
        const bool accepted = (*flags & rule.refusedWhen) == 0;
        *flags |= rule.marks;
        return accepted ? 1 : 0;
    }
    if (!IsChildTag(tag)) return 0;
    if (!(*flags & kReadShape) && !IsWorld() && !IsGroup()) return 0;
    if (!(*flags & kReadChildren)) {
        BuildAfterRead();
        *flags |= kReadChildren;
    }
    return 1;
}

// A side whose override is the object's own texture there follows the object: that is how a
// following side travels (see K_Surface::ReadWrite), whichever came first in the file.
void K_ModelObject::BuildAfterRead() {
    for (std::int32_t i = 0; surfaces_ && i < surfaces_->Count(); ++i) {
        if (K_Surface* surface = FindSurface(i)) surface->FollowOwnerTextures();
    }
    Rebuild();
}

namespace {
// The limits a test narrowed the read to; null for the program's own.
const ReadLimits* gNarrowedReadLimits = nullptr;
}  // namespace

K_ModelObject::ScopedReadLimits::ScopedReadLimits(const ReadLimits& limits)
    : saved_(gNarrowedReadLimits), limits_(limits) {
    gNarrowedReadLimits = &limits_;
}

K_ModelObject::ScopedReadLimits::~ScopedReadLimits() {
    gNarrowedReadLimits = saved_;
}

ReadLimits K_ModelObject::ReadLimitsOfOneRead() {
    if (gNarrowedReadLimits) return *gNarrowedReadLimits;
    ReadLimits limits;
    limits.inflatedBytes = kMostInflatedBytesRead;
    limits.blockBytes = kMostBlockBytes;
    limits.attachmentBytes = kMostAttachmentBytes;
    limits.memoryBytes = kMostReadCost;
    limits.partDepth = kMostCompressedPartDepth;
    return limits;
}

std::int32_t K_ModelObject::ReadForm(K_Stream* stream, TransferForm form) {
    // Every object and group counts against the read's budget before it takes any memory of
    // its own, its shape, surfaces and features before they are made; past it the whole read
    // stops.
    ReadBudget* budget = stream->Budget();
    if (budget &&
        (form == kWorldForm ? !budget->TakeCost(WorldReadCost())
                            : !budget->TakeObject() || !budget->TakeCost(ObjectReadCost())))
        return kResultNoMemory;
    std::int32_t result = ReportReadProgress(stream);
    if (form == kItemForm) MakeGroup();
    std::uint16_t flags = 0;
    K_Array* skipList = nullptr;
    if (result == 0) {
        result = ReadEachChunk(stream, [&](std::uint32_t tag) {
            if (!AcceptChunk(tag, &flags)) return ReadExtraChunk(stream, tag);
            const bool reads = FormReads(static_cast<std::int32_t>(form), tag);
            return reads ? ReadFormChunk(stream, form, tag, &skipList) : 0;
        });
    }
    if (!(flags & kReadChildren)) BuildAfterRead();
    childrenLeftOut_ = skipList ? skipList->Count() : 0;
    if (skipList) skipList->Destroy();
    // The lists and blocks it keeps, no larger than the bytes read for them.
    if (result == 0 && !ChargeReadCost(stream, KeptReadCost(this))) result = kResultNoMemory;
    if (result == 0) result = ReportReadProgress(stream);
    // A short payload (1) or another oddity counts as damaged.
    return result > 0 || result == kStreamBadKind ? kStreamFailed : result;
}

std::int32_t K_ModelObject::ReadFormChunk(K_Stream* stream, TransferForm, std::uint32_t tag,
                                          K_Array** skipList) {
    switch (tag) {
        case kTagName:
            return ReadBlockChunk(stream, &nameBlock_);
        case kTagData:
            return ReadBlockChunk(stream, &dataBlock_);
        case kTagUnits:
            return ReadUnitsChunk(stream);
        case kTagLights:
            return ReadLightsChunk(stream);
        case kTagColours:
            return ReadWriteColours(stream);
        case kTagShading:
            return ReadWriteShading(stream);
        case kTagOutline:
            return ReadWriteOutline(stream);
        case kTagMesh:
            return ReadWriteMesh(stream);
        case kTagSlices:
            return ReadWriteSlices(stream);
        case kTagTextures:
            return ReadWriteTextures(stream);
        case kTagSurface:
            return ReadSurface(stream);
        case kTagPosition:
            return ReadWritePosition(stream);
        case kTagAnchor:
            return ReadAnchorChunk(stream, [this](const char* text) { SetAnchor(text); });
        case kTagAttachments:
            return ReadAttachmentChunk(stream, &attachments_);
        case kTagPrism:
        case kTagGroup:
            return ReadChild(stream, skipList, tag == kTagGroup);
        case kTagConnections:
            return ReadWriteConnections(stream, *skipList);
        default:
            return 0;
    }
}

std::int32_t K_ModelObject::ReadChild(K_Stream* stream, K_Array** skipList, std::int32_t asGroup) {
    K_ModelObject* child = owner_ ? owner_->NewModelObject() : NewPlainModelObject();
    if (!child) return kResultNoMemory;
    child->Init(owner_);
    // Joining this object lights the child again whole with both sides lit (this object has
    // lights): whatever lighting its build alone made would all be replaced there.
    child->SetLightingDeferred(GetLights() != nullptr);
    std::int32_t result = asGroup ? child->ReadWriteItem(stream) : child->ReadWrite(stream);
    child->SetLightingDeferred(false);
    if (result == 0 && child->IsValid()) {
        AddChild(child);
        if (child->Parent() == this) return 0;
        result = kResultNoMemory;
    }
    // Left out: its place among the children read is noted, so that the links renumber.
    if (!*skipList) *skipList = NewArray(0, sizeof(std::int32_t), 4);
    const std::int32_t place = (*skipList ? (*skipList)->Count() : 0) + ChildCount();
    if (!*skipList || (*skipList)->Append(&place) < 0) result = kArrayNoMemory;
    child->Dispose();
    // A child whose own payload was damaged is dropped and the rest is read.
    return IsFatalReadResult(stream, result) ? result : 0;
}

// ---- payloads --------------------------------------------------------------------------------

std::int32_t K_ModelObject::ReadWriteTextures(K_Stream* stream) {
    if (stream->IsWriting()) {
        if (innerTexture_) WriteTextureNumberChunk(stream, kTagInnerTexture, innerTexture_);
        if (outerTexture_) WriteTextureNumberChunk(stream, kTagOuterTexture, outerTexture_);
        return WriteEmptyChunk(stream, kTagTextureAttributes);
    }
    return ReadTextureChunks(stream, [this](std::uint32_t tag, TextureRecord* texture) {
        StoreTexture(texture, tag == kTagInnerTexture ? 0 : 2);
    });
}

std::int32_t K_ModelObject::ReadUnitsChunk(K_Stream* stream) {
    auto* units = new (std::nothrow) K_Scale;
    if (!units) return kResultNoMemory;
    units->Init();
    std::int32_t result = units->ReadWrite(stream);
    if (result == 0 && !IsUsableUnits(units->Value())) result = kStreamFailed;
    if (result != 0) {
        units->Free();
        return result;
    }
    ClearUnits();
    units_ = units;
    NoteUnitsMoved();
    return 0;
}

std::int32_t K_ModelObject::ReadLightsChunk(K_Stream* stream) {
    K_LightList* lights = NewLightList();
    if (!lights) return kResultNoMemory;
    const std::int32_t result = lights->ReadWrite(stream);
    if (result != 0) {
        lights->Dispose();
        return result;
    }
    SetLights(lights);
    UpdateSurfaces();
    return 0;
}

// Two packed records: the inner colour (its first byte 0) and the outer colour with the
// opacity's high byte first.
std::int32_t K_ModelObject::ReadWriteColours(K_Stream* stream) {
    std::uint16_t inner[4] = {innerColour_.red, innerColour_.green, innerColour_.blue, 0};
    std::uint16_t outer[4] = {outerColour_.red, outerColour_.green, outerColour_.blue, opacity_};
    std::int32_t result = ReadWriteToolboxRecord(stream, inner, kRecordPackedRgbQ);
    if (result == 0) result = ReadWriteToolboxRecord(stream, outer, kRecordPackedRgbQ);
    if (result != 0 || stream->IsWriting()) return result;
    innerColour_ = {inner[0], inner[1], inner[2]};
    outerColour_ = {outer[0], outer[1], outer[2]};
    opacity_ = outer[3];
    return 0;
}

std::int32_t K_ModelObject::ReadWriteShading(K_Stream* stream) {
    std::uint8_t flags[2] = {innerSmooth_, outerSmooth_};
    std::int32_t result = stream->ReadWriteValue(&flags[0], kValueByte);
    if (result == 0) result = stream->ReadWriteValue(&flags[1], kValueByte);
    if (result != 0 || stream->IsWriting()) return result;
    innerSmooth_ = flags[0];
    outerSmooth_ = flags[1];
    return 0;
}

std::int32_t K_ModelObject::ReadWriteOutline(K_Stream* stream) {
    if (!stream->IsWriting()) kind_ = kKindPrism;
    std::int16_t outlineKind = outlineKind_;
    std::uint8_t axis = axis_;
    std::int8_t form = form_;
    std::int16_t segments = segments_;
    Fixed extents[2] = {extent1_, extent2_};
    FixedPoint2 offsets[2] = {offset1_, offset2_};
    std::int16_t count = ClampedCount(OutlinePointCount());
    std::int32_t result = ReadWriteShort(stream, &outlineKind);
    if (result == 0) result = stream->ReadWriteValue(&axis, kValueByte);
    if (result == 0) result = stream->ReadWriteValue(&form, kValueByte);
    if (result == 0) result = ReadWriteShort(stream, &segments);
    for (Fixed& extent : extents) {
        if (result == 0) result = ReadWriteToolboxRecord(stream, &extent, kRecordLong);
    }
    for (FixedPoint2& offset : offsets) {
        if (result == 0) result = ReadWriteToolboxRecord(stream, &offset, kRecordLongs2);
    }
    if (result == 0) result = ReadWriteCount(stream, &count, sizeof(FixedPoint2));
    if (result != 0) return result;
    if (!stream->IsWriting()) {
        outlineKind_ = outlineKind;
        axis_ = axis;
        form_ = form;
        segments_ = segments;
        extent1_ = extents[0];
        extent2_ = extents[1];
        offset1_ = offsets[0];
        offset2_ = offsets[1];
        // What the shape will make, before its outline is.
        ShapeCounts shape = PrismShapeCounts(count);
        if (shape.vertices > kMaxShapeVertices || shape.polygons > kMaxShapeVertices)
            shape = ShapeCounts{};
        if (!ChargeReadCost(stream, ShapeReadCost(shape))) return kResultNoMemory;
        if (!outline_) outline_ = NewArray(0, sizeof(FixedPoint2), 4);
        if (!outline_ || outline_->SetCount(count) != kArrayOk) return kArrayNoMemory;
    }
    for (std::int32_t i = 0; i < count && result == 0; ++i)
        result = ReadWriteToolboxRecord(stream, outline_->ElementAt(i), kRecordLongs2);
    return result;
}

std::int32_t K_ModelObject::ReadWriteMesh(K_Stream* stream) {
    const bool writing = stream->IsWriting();
    if (!writing) {
        kind_ = kKindMesh;
        FreeMesh();
        meshVertices_ = NewArray(0, sizeof(FixedVector3), 4);
        meshPolygons_ = NewArray(0, kPointerSize, 4);
        if (!meshVertices_ || !meshPolygons_) return kArrayNoMemory;
    }
    // Only arrays of the mesh's own layout are written; any other writes an empty mesh.
    const bool usable = meshVertices_ && meshPolygons_ &&
                        meshVertices_->ElementSize() == sizeof(FixedVector3) &&
                        meshPolygons_->ElementSize() == kPointerSize;
    std::int16_t vertices = ClampedCount(usable ? meshVertices_->Count() : 0);
    std::int32_t result = ReadWriteCount(stream, &vertices, sizeof(FixedVector3));
    // Each count is charged before what it makes.
    const auto charge = [&](std::int64_t cost) {
        if (result == 0 && !writing && !ChargeReadCost(stream, cost)) result = kResultNoMemory;
    };
    charge(ShapeReadCost({vertices, 0, 0, 0}));
    if (result == 0 && !writing) result = meshVertices_->SetCount(vertices);
    for (std::int32_t i = 0; i < vertices && result == 0; ++i)
        result = ReadWriteToolboxRecord(stream, meshVertices_->ElementAt(i), kRecordVector);
    // Each polygon takes at least its index count.
    std::int16_t polygons = ClampedCount(usable ? meshPolygons_->Count() : 0);
    if (result == 0) result = ReadWriteCount(stream, &polygons, 2);
    charge(ShapeReadCost({0, polygons, 0, 0, polygons}));
    for (std::int32_t p = 0; p < polygons && result == 0; ++p) {
        auto* indices = writing ? static_cast<K_Array*>(meshPolygons_->PointerAt(p)) : nullptr;
        if (indices && indices->ElementSize() != 2) indices = nullptr;
        std::int16_t count = ClampedCount(indices ? indices->Count() : 0);
        result = ReadWriteCount(stream, &count, 2);
        charge(ShapeReadCost({0, 0, count, 0}));
        if (result != 0) break;
        if (!writing) {
            indices = NewArray(count, 2, 4);
            if (!indices) return kArrayNoMemory;
            if (meshPolygons_->AppendPointer(indices) < 0) {
                indices->Destroy();
                return kArrayNoMemory;
            }
        }
        for (std::int32_t k = 0; k < count && result == 0; ++k)
            result = stream->ReadWriteValue(indices->ElementAt(k), kValueBig16);
    }
    return result;
}

std::int32_t K_ModelObject::ReadWriteSlices(K_Stream* stream) {
    const bool writing = stream->IsWriting();
    if (!writing && EnsureSliceList() != kArrayOk) return kArrayNoMemory;
    if (!slicePlanes_) return 0;  // an object without a shape yet keeps no slices
    std::int16_t count = ClampedCount(SliceCount() > 0 ? SliceCount() : 0);
    std::int32_t result = ReadWriteCount(stream, &count, 16);
    if (result == 0 && !writing && !ChargeReadCost(stream, ShapeReadCost({0, 0, 0, count})))
        result = kResultNoMemory;
    for (std::int32_t i = 0; i < count && result == 0; ++i) {
        if (writing) {
            result = static_cast<K_FixedPlane*>(slicePlanes_->PointerAt(i))->ReadWrite(stream);
            continue;
        }
        K_FixedPlane* plane = NewSlicePlane();
        if (!plane) {
            result = kResultNoMemory;
            break;
        }
        result = plane->ReadWrite(stream);
        if (result == 0 && slicePlanes_->AppendPointer(plane) < 0) result = kArrayNoMemory;
        if (result != 0) plane->Free();
    }
    if (!writing && surfaces_ && EnsureSurfaceSlots(PolygonCount()) != kArrayOk)
        return kArrayNoMemory;
    return result;
}

std::int32_t K_ModelObject::ReadSurface(K_Stream* stream) {
    std::int16_t index = 0;
    const std::int32_t result = ReadWriteShort(stream, &index);
    if (result != 0) return result;
    const std::int32_t polygons = PolygonCount();
    if (index < 0 || index >= polygons) return 0;
    if (EnsureSurfaceSlots(polygons) != kArrayOk) return kArrayNoMemory;
    if (FindSurface(index)) return 0;
    if (!ChargeReadCost(stream, SurfaceReadCost())) return kResultNoMemory;
    K_Surface* surface = NewSurface();
    if (!surface) return kResultNoMemory;
    surface->Init(this);
    surface->NoteSlot(K_Surface::kNoSlotYet);
    // The face's plane stays with the object; the surface takes the rest.
    std::int32_t read = ReadEachChunk(stream, [&](std::uint32_t tag) {
        return tag == kTagSourcePlane ? ReadSourcePlaneChunk(stream, index)
                                      : surface->ReadChunk(stream, tag);
    });
    // A surface that keeps nothing of its own (the chunk held only the plane) is not made; one
    // kept is charged with the lists it keeps.
    if (read == 0 && surface->NeedsSaving() && !ChargeReadCost(stream, KeptReadCost(surface)))
        read = kResultNoMemory;
    if (read != 0 || !surface->NeedsSaving()) {
        surface->Dispose();
        return read;
    }
    surfaces_->Set(index, &surface);
    surface->NoteSlot(index);
    return 0;
}

std::int32_t K_ModelObject::ReadSourcePlaneChunk(K_Stream* stream, std::int32_t i) {
    SourcePlane plane;
    // A damaged plane (cut short, or not finite numbers) is dropped, and the face is written from
    // its corners; the rest of the surface and its object are read on.
    if (ReadWriteSourcePlane(stream, &plane) != 0) return 0;
    for (const auto& point : plane.points)
        for (const double coordinate : point)
            if (!std::isfinite(coordinate)) return 0;
    return SetSourcePlane(i, plane) == kArrayNoMemory ? kArrayNoMemory : 0;
}

std::int32_t K_ModelObject::ReadWritePosition(K_Stream* stream) {
    if (!worldTransform_ || !localTransform_) return kResultNoMemory;
    const std::int32_t result = worldTransform_->ReadWrite(stream);
    if (result == 0 && !stream->IsWriting()) worldTransform_->CopyTo(localTransform_);
    return result;
}

// The links between this object's polygons and its children's, and among its children's: a
// count, then records (object A, polygon of A, object B, polygon of B) of 16-bit values, where
// objects are child indices and A = -1 stands for this object.
std::int32_t K_ModelObject::ReadWriteConnections(K_Stream* stream, const K_Array* skipList) {
    if (stream->IsWriting()) {
        const std::int32_t at = stream->Position();
        std::int16_t count = 0;
        std::int32_t result = ReadWriteShort(stream, &count);
        std::int32_t records = 0;
        for (std::int32_t q = 0; q < ChildCount() && result == 0; ++q) {
            const K_ModelObject* child = ChildAt(q);
            for (std::int32_t i = 0; child->surfaces_ && i < child->surfaces_->Count(); ++i) {
                const K_Surface* surface = child->FindSurface(i);
                if (surface) result = surface->WriteConnections(stream, q, i, children_, &records);
                if (result != 0) break;
            }
        }
        if (result != 0) return result;
        const std::int32_t end = stream->Position();
        count = ClampedCount(records);
        result = stream->ReadWriteValueAt(&count, kValueBig16, at);
        stream->SetPosition(end);
        return result;
    }
    std::int16_t count = 0;
    std::int32_t result = ReadWriteCount(stream, &count, 8);
    const std::int32_t children = ChildCount();
    // Each surface finds what its links leave uncovered once, after all of them.
    const K_Surface::LinkBatch batch;
    for (std::int32_t k = 0; k < count && result == 0; ++k) {
        std::int16_t record[4] = {};
        for (std::int16_t& value : record) {
            if (result == 0) result = ReadWriteShort(stream, &value);
        }
        if (result != 0) break;
        std::int32_t a = record[0];
        std::int32_t b = record[2];
        const std::int32_t belowA = SkippedBelow(skipList, a);
        const std::int32_t belowB = SkippedBelow(skipList, b);
        if (belowA < 0 || belowB < 0) continue;  // a link of a child left out
        a -= belowA;
        b -= belowB;
        if (b < 0 || b >= children) continue;
        if (a == -1) {
            ConnectSurfaces(record[1], ChildAt(b), record[3]);
        } else if (a >= 0 && a < children && a != b) {
            ChildAt(a)->ConnectSurfaces(record[1], ChildAt(b), record[3]);
        }
    }
    return result;
}
