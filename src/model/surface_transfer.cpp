// The chunk transfer of surfaces and surface features.  A surface travels in its object's 'SURF'
// chunk after the polygon index, a feature in its surface's 'FEAT' chunk after the list index.
#include <cmath>
#include <initializer_list>

#include "core/toolbox_records.h"
#include "math/transform.h"
#include "model/attachment.h"
#include "model/chunk_io.h"
#include "model/chunk_tags.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "textures/texture_record.h"

namespace {

// Side modes of the surface's 'COLR' and 'SUGR' chunks.
enum SideMode : std::int16_t {
    // These numbers are stored in the chunks, so renumbering them would change how existing data
    // reads. ReadSideMode also relies on them being contiguous, with inner lowest and outer
    // highest, and on 0 staying free to mean that no side was named.
    kModeInner = 1,
    kModeBoth = 2,
    kModeOuter = 3,
};

// With neither flag set this still answers outer, so both callers first test that at least one
// side is set.
std::int16_t SideModeOf(bool inner, bool outer) {
    return inner && outer ? kModeBoth : (inner ? kModeInner : kModeOuter);
}

// The bits of a side mode among an inner and an outer bit.
std::uint16_t ModeBits(std::int16_t mode, std::uint16_t inner, std::uint16_t outer) {
    // Anything other than both or inner is taken as outer, including 0. The chunk readers
    // therefore leave before this call when ReadSideMode has cleared the mode.
    if (mode == kModeBoth) return static_cast<std::uint16_t>(inner | outer);
    return mode == kModeInner ? inner : outer;
}

// Reads a side mode and its one record (two for both sides) through `readRecord` (a callable
// taking the record's index); *mode becomes 0 when it names no side mode.
template <typename ReadRecord>
std::int32_t ReadSideMode(K_Stream* stream, std::int16_t* mode, const ReadRecord& readRecord) {
    // If this read fails the loop below never runs, and the error goes back to the caller
    // unchanged.
    std::int32_t result = stream->ReadWriteValue(mode, kValueBig16);
    // The raw mode decides the number of records: 2 reads two, anything else reads one. A stored
    // mode of 7 thus still consumes one record and only afterwards becomes 0, so the range check
    // has to stay below the loop.
    for (std::int32_t k = 0; k < (*mode == kModeBoth ? 2 : 1) && result == 0; ++k)
        result = readRecord(k);
    if (*mode < kModeInner || *mode > kModeOuter) *mode = 0;
    return result;
}

}  // namespace

// ---- surfaces --------------------------------------------------------------------------------

std::int32_t K_Surface::ReadChunk(K_Stream* stream, std::uint32_t tag) {
    std::int32_t result = 0;
    switch (tag) {
        case kTagColours: {
            std::int16_t mode = 0;
            std::uint16_t records[2][4] = {};
            // The records go into locals first, so a failed read or an unknown mode leaves the
            // surface's colours, opacity and flags untouched.
            result = ReadSideMode(stream, &mode, [&](std::int32_t k) {
                return ReadWriteToolboxRecord(stream, records[k], kRecordPackedRgbQ);
            });
            if (result != 0 || mode == 0) break;
            // The outer colour sits in the second record only when both sides were stored. For
            // mode 3 the single record is records[0], and it supplies colour_[1]; for mode 2,
            // records[0] is the inner colour and records[1] the outer one.
            const std::uint16_t* last = records[mode == kModeBoth ? 1 : 0];
            if (mode != kModeOuter) colour_[0] = {records[0][0], records[0][1], records[0][2]};
            if (mode != kModeInner) colour_[1] = {last[0], last[1], last[2]};
            // The surface has one opacity for both sides, and it comes from the last record read.
            // ReadWrite matches this by storing 0 in the first of two records and the real value
            // in the second.
            opacity_ = last[3];
            // The bits are added, not assigned, so a chunk that names one side leaves the other
            // side's colour and flag as they were.
            flags_ |= ModeBits(mode, kSurfaceInnerColour, kSurfaceOuterColour);
            break;
        }
        case kTagSurfaceTextures:
            // The object settles the sides that follow it once it is read.
            result = ReadTextureChunks(stream, [this](std::uint32_t t, TextureRecord* tx) {
                // Sides are numbered 0 for inner and 2 for outer, because 1 stands for both. Each
                // texture in the chunk becomes an override here, even one that only repeats the
                // object's own; FollowOwnerTextures can undo those later.
                SetTextureOverride(tx, t == kTagInnerTexture ? 0 : 2);
            });
            break;
        case kTagSurfaceShading: {
            std::int16_t mode = 0;
            std::uint8_t bytes[2] = {};
            result = ReadSideMode(stream, &mode, [&](std::int32_t k) {
                return stream->ReadWriteValue(&bytes[k], kValueByte);
            });
            if (result != 0 || mode == 0) break;
            if (mode != kModeOuter) smooth_[0] = bytes[0];
            // As with the colours, the outer value is the second byte only when both sides were
            // stored, otherwise it is the first and only one.
            if (mode != kModeInner) smooth_[1] = bytes[mode == kModeBoth ? 1 : 0];
            flags_ |= ModeBits(mode, kSurfaceInnerShading, kSurfaceOuterShading);
            break;
        }
        case kTagAnchor:
            result = ReadAnchorChunk(stream, [this](const char* text) { SetAnchor(text); });
            break;
        case kTagAttachments:
            // The main list, then the extra list when the chunk holds one more.
            result = ReadAttachmentChunk(stream, &attachments_);
            // The bytes left in the chunk are the only sign of a second list. When none remain,
            // the extra list is replaced by an empty one, so entries from before the read do not
            // survive it.
            if (result == 0 && stream->ChunkBytesLeft() > 0) {
                result = ReadAttachmentChunk(stream, &extraAttachments_);
            } else if (result == 0) {
                if (extraAttachments_) extraAttachments_->Destroy();
                extraAttachments_ = NewAttachmentList("");
                if (!extraAttachments_) result = kResultNoMemory;
            }
            break;
        case kTagQuakeAlignment:
            result = ReadWriteQuakeAlignment(stream, &quake_);
            break;
        case kTagFeature: {
            std::int16_t side = 0;
            // The side is not checked yet: the feature behind it is read in full even when the
            // side is out of range, and is dropped only afterwards.
            result = stream->ReadWriteValue(&side, kValueBig16);
            if (result != 0) break;
            K_SurfaceFeature* feature = NewFeature();
            if (!feature) {
                result = kResultNoMemory;
                break;
            }
            feature->Init();
            result = feature->ReadWrite(stream);
            // Charged once its outline is read, before it is placed on the surface.
            if (result == 0 && !ChargeReadCost(stream, FeatureReadCost(feature)))
                result = kResultNoMemory;
            // A feature that is not a polygon, or names no feature list, is left out.
            std::int32_t added = -1;
            // AddFeature returns 0 when the surface has taken the feature. Since added starts at
            // -1, a failed read, a refused charge, a bad side or an invalid feature all lead to
            // the Dispose below.
            if (result == 0 && side >= 0 && side <= 2 && feature->IsValid())
                added = AddFeature(feature, side);
            if (added != 0) feature->Dispose();
            // Only running out of memory is passed on. Any other refusal drops the feature while
            // result stays 0, so one unusable feature does not fail the whole surface.
            if (added == kArrayNoMemory) result = added;
            break;
        }
        default:
            break;
    }
    return result;
}

std::int32_t K_Surface::ReadWrite(K_Stream* stream) {
    if (!stream->IsWriting())
        return ReadEachChunk(stream, [&](std::uint32_t tag) { return ReadChunk(stream, tag); });

    const bool innerColour = flags_ & kSurfaceInnerColour;
    const bool outerColour = flags_ & kSurfaceOuterColour;
    if (innerColour || outerColour) {
        WriteChunk(stream, kTagColours, [&] {
            std::int16_t mode = SideModeOf(innerColour, outerColour);
            std::int32_t result = stream->ReadWriteValue(&mode, kValueBig16);
            const RgbColor& inner = colour_[0];
            const RgbColor& outer = colour_[1];
            // For example, with opacity 0x8000 and both sides coloured, the first record ends in 0
            // and the second in 0x8000. With only the inner side coloured, the first record is the
            // only one written and must carry 0x8000 itself.
            std::uint16_t first[4] = {inner.red, inner.green, inner.blue,
                                      mode == kModeBoth ? std::uint16_t{0} : opacity_};
            std::uint16_t second[4] = {outer.red, outer.green, outer.blue, opacity_};
            if (result == 0 && mode != kModeOuter)
                result = ReadWriteToolboxRecord(stream, first, kRecordPackedRgbQ);
            if (result == 0 && mode != kModeInner)
                result = ReadWriteToolboxRecord(stream, second, kRecordPackedRgbQ);
            return result;
        });
    }
    if (flags_ & kSurfaceTextureMask) {
        // The texture in effect on each side: a side that follows the object writes the
        // object's texture, so that reading cannot mistake it for a side without texture.
        WriteChunk(stream, kTagSurfaceTextures, [&] {
            WriteTextureNumberChunk(stream, kTagInnerTexture, GetTexture(0));
            WriteTextureNumberChunk(stream, kTagOuterTexture, GetTexture(2));
            return WriteEmptyChunk(stream, kTagTextureAttributes);
        });
    }
    const bool innerShading = flags_ & kSurfaceInnerShading;
    const bool outerShading = flags_ & kSurfaceOuterShading;
    if (innerShading || outerShading) {
        WriteChunk(stream, kTagSurfaceShading, [&] {
            std::int16_t mode = SideModeOf(innerShading, outerShading);
            std::int32_t result = stream->ReadWriteValue(&mode, kValueBig16);
            if (result == 0 && mode != kModeOuter)
                result = stream->ReadWriteValue(&smooth_[0], kValueByte);
            if (result == 0 && mode != kModeInner)
                result = stream->ReadWriteValue(&smooth_[1], kValueByte);
            return result;
        });
    }
    if (HasAnchor()) WriteBlockChunk(stream, kTagAnchor, GetAnchorText());
    if (HasAttachments() || HasExtraAttachments()) {
        WriteChunk(stream, kTagAttachments, [&] {
            std::int32_t result = 0;
            if (HasAttachments()) result = attachments_->ReadWrite(stream);
            if (result == 0 && HasExtraAttachments()) result = extraAttachments_->ReadWrite(stream);
            return result;
        });
    }
    // The results of the optional chunks above are dropped, so an error in one of them reaches the
    // caller through stream->Failure() at the end. From here on the result is kept, because it
    // stops the feature loops.
    std::int32_t result = WriteChunk(stream, kTagQuakeAlignment,
                                     [&] { return ReadWriteQuakeAlignment(stream, &quake_); });
    for (std::int16_t side = 0; side < 3 && result == 0; ++side) {
        const K_Array* list = features_[side];
        for (std::int32_t i = 0; list && i < list->Count() && result == 0; ++i) {
            auto* feature = static_cast<K_SurfaceFeature*>(list->PointerAt(i));
            result = WriteChunk(stream, kTagFeature, [&] {
                // ReadWriteValue takes a pointer it may also write through, so it gets a copy and
                // not the loop variable.
                std::int16_t index = side;
                const std::int32_t written = stream->ReadWriteValue(&index, kValueBig16);
                return written != 0 ? written : feature->ReadWrite(stream);
            });
        }
    }
    return result != 0 ? result : stream->Failure();
}

// Turns an override equal to the owner's texture back into following the owner. If the owner shows
// T on side 0 and the surface overrides only side 2, writing stores T for side 0 and reading marks
// both sides as overrides; this clears side 0 again. The owner's own textures must be in place
// first, or the comparison fails and the override stays.
void K_Surface::FollowOwnerTextures() {
    for (const std::int32_t side : {0, 2}) {
        const std::uint16_t bit = side == 0 ? kSurfaceInnerTexture : kSurfaceOuterTexture;
        TextureRecord* texture = textures_[Slot(side)];
        // An override with a null texture is kept, since it means a side deliberately without
        // texture.
        if ((flags_ & bit) && texture && owner_ && owner_->GetTexture(side) == texture)
            ClearTextureOverride(side);
    }
}

// ---- surface features ------------------------------------------------------------------------

std::int32_t K_SurfaceFeature::ReadWrite(K_Stream* stream) {
    if (!stream->IsWriting()) {
        const std::int32_t read = ReadEachChunk(stream, [&](std::uint32_t tag) {
            std::int32_t result = 0;
            switch (tag) {
                case kTagName:
                    result = ReadBlockChunk(stream, &name_);
                    break;
                case kTagData:
                    result = ReadBlockChunk(stream, &data_);
                    break;
                case kTagColours: {
                    std::uint16_t record[4] = {};
                    result = ReadWriteToolboxRecord(stream, record, kRecordPackedRgbQ);
                    if (result != 0) break;
                    // A feature shows what lies beyond it: the stored opacity is not taken.
                    colour_ = {record[0], record[1], record[2]};
                    opacity_ = 0;
                    // Runs after the opacity has been reset, so that the refresh works with the
                    // new value.
                    RefreshCoverage();
                    break;
                }
                case kTagFeatureTexture:
                    result = ReadTextureChunks(stream, [this](std::uint32_t t, TextureRecord* tx) {
                        // A feature has a single texture, stored under the inner tag; a texture
                        // under another tag is ignored.
                        if (t == kTagInnerTexture) SetTexture(tx);
                    });
                    break;
                case kTagAnchor:
                    result = ReadAnchorChunk(stream, [this](const char* text) { SetAnchor(text); });
                    break;
                case kTagAttachments:
                    result = ReadAttachmentChunk(stream, &attachments_);
                    break;
                case kTagQuakeAlignment:
                    result = ReadWriteQuakeAlignment(stream, &quake_);
                    break;
                case kTagOutline: {
                    state_ = kFeatureHoldsPolygon;
                    // The kind is read into a local and stored only once the count has been read
                    // too, so a failure between them leaves kind_ as it was.
                    std::int16_t kind = kind_;
                    std::int16_t count = 0;
                    result = stream->ReadWriteValue(&kind, kValueBig16);
                    if (result == 0) result = ReadWriteCount(stream, &count, sizeof(FixedPoint2));
                    if (result != 0) break;
                    kind_ = kind;
                    // The outline gets its full size before the points are read into its elements.
                    // A failure part way leaves the remaining points unread, and the error makes
                    // the surface dispose of the feature.
                    if (!outline_ || outline_->SetCount(count) != kArrayOk) {
                        result = kArrayNoMemory;
                        break;
                    }
                    for (std::int32_t i = 0; i < count && result == 0; ++i)
                        result =
                            ReadWriteToolboxRecord(stream, outline_->ElementAt(i), kRecordLongs2);
                    break;
                }
                case kTagPosition:
                    result = placement_ ? placement_->ReadWrite2D(stream) : kResultNoMemory;
                    break;
                default:
                    break;
            }
            return result;
        });
        return read != 0 ? read : ReportReadProgress(stream);
    }

    WriteBlockChunk(stream, kTagName, name_);
    WriteBlockChunk(stream, kTagData, data_);
    WriteChunk(stream, kTagColours, [&] {
        std::uint16_t record[4] = {colour_.red, colour_.green, colour_.blue, opacity_};
        return ReadWriteToolboxRecord(stream, record, kRecordPackedRgbQ);
    });
    if (texture_) {
        WriteChunk(stream, kTagFeatureTexture, [&] {
            WriteTextureNumberChunk(stream, kTagInnerTexture, texture_);
            return WriteEmptyChunk(stream, kTagTextureAttributes);
        });
    }
    if (HasAnchor()) WriteBlockChunk(stream, kTagAnchor, GetAnchorText());
    if (HasAttachments())
        WriteChunk(stream, kTagAttachments, [&] { return attachments_->ReadWrite(stream); });
    const std::int32_t result = WriteChunk(
        stream, kTagQuakeAlignment, [&] { return ReadWriteQuakeAlignment(stream, &quake_); });
    WriteChunk(stream, kTagOutline, [&] {
        std::int16_t kind = kind_;
        // The clamped count also bounds the loop below, so the stored count and the number of
        // points written agree. Without an outline the count is 0 and outline_ is not touched.
        std::int16_t count = ClampedCount(outline_ ? outline_->Count() : 0);
        std::int32_t written = stream->ReadWriteValue(&kind, kValueBig16);
        if (written == 0) written = stream->ReadWriteValue(&count, kValueBig16);
        for (std::int32_t i = 0; i < count && written == 0; ++i)
            written = ReadWriteToolboxRecord(stream, outline_->ElementAt(i), kRecordLongs2);
        return written;
    });
    if (placement_)
        WriteChunk(stream, kTagPosition, [&] { return placement_->ReadWrite2D(stream); });
    // result covers only the quake alignment chunk; errors from the other chunks come back through
    // stream->Failure().
    return result != 0 ? result : stream->Failure();
}
