// The native document transfer of a scene host: the outer 'MZW ' chunk, its version, the
// optional compressed part and the chunks of the scene in both directions.
#include <cstring>
#include <utility>
#include <vector>

#include "app/document_tags.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "core/alert.h"
#include "core/chunk_framing_check.h"
#include "core/compression.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/stream.h"
#include "model/chunk_tags.h"
#include "model/model_object.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "walk/observer.h"

namespace {

constexpr std::uint32_t kLowestVersion = kFormatVersion1;
constexpr std::uint32_t kHighestVersion = kFormatVersion2;

// The chunk `tag` around `body`; the body's result, else the stream's.
template <class Body>
std::int32_t WriteChunk(K_Stream* stream, std::uint32_t tag, Body body) {
    std::int32_t result = stream->BeginChunk(tag);
    if (result != 0) return result;
    result = body();
    stream->EndChunk();
    if (result == 0) result = stream->Failure();
    return result;
}

// What the chunks of a tag may hold together in an inflated body, beside the subclass's own
// (the world, once, is a container whose chunks the model bounds): the settings are
// records of a few hundred bytes and the observer's viewpoints are counted in 16 bits.  The
// texture table and a compressed part are written outside the compressed body and only read
// inside it.  A tag the reader does not know is passed over when read, and its chunks, at any
// depth, may hold no more than a small allowance all told.
constexpr std::int64_t kMostSettingsBytes = std::int64_t{1} << 20;
constexpr std::int64_t kMostOuterChunkBytes = std::int64_t{16} << 20;
constexpr std::int64_t kMostUnknownChunkBytes = std::int64_t{1} << 20;

// The result of reading from a stream that broke off: not enough memory when it could not keep
// its chunk records, else a failure.
std::int32_t BrokenStreamResult(const K_Stream* stream) {
    const std::int32_t failure = stream->Failure();
    return failure == kArrayNoMemory || failure == kResultNoMemory ? kResultNoMemory
                                                                   : kResultFailed;
}

}  // namespace

std::vector<ChunkContainerRule> K_SceneHost::BodyChunkRules() const {
    ChunkContainerRule top{0,
                           0,
                           {{kTagVersion, 64, nullptr},
                            {kTagPreferences, kMostSettingsBytes, nullptr},
                            {kTagSettingsRecord, kMostSettingsBytes, nullptr},
                            {kTagObserver, kMostObserverChunkBytes, nullptr},
                            {kTagTextureTable, kMostOuterChunkBytes, nullptr},
                            {kTagCompressed, kMostOuterChunkBytes, nullptr}},
                           {{kTagWorldRoot, 1, nullptr}}};
    AddOtherChunkBounds(&top.leaves);
    std::vector<ChunkContainerRule> rules = K_ModelObject::ChunkRules(kTagWorldRoot);
    rules.push_back(std::move(top));
    return rules;
}

std::int32_t K_SceneHost::ReadWrite(K_Stream* stream) {
    if (stream->IsWriting()) {
        const std::int32_t result = stream->BeginChunk(kTagDocument);
        if (result != 0) return result;
        const std::int32_t body = TransferDocumentBody(stream);
        stream->EndChunk();
        return body != 0 ? body : stream->Failure();
    }

    // A document cut short keeps its outer tag: it is damaged, not foreign.
    std::uint32_t leading = 0;
    const std::int32_t start = stream->Position();
    const bool peeked = stream->ReadWriteValueAt(&leading, kValueBig32, start) == 0;
    stream->SetPosition(start);
    const std::uint32_t tag = stream->ReadChunkTag();
    if (tag == 0 && stream->IsDamaged() && BrokenStreamResult(stream) == kResultNoMemory)
        return kResultNoMemory;
    if (tag != kTagDocument) {
        if (tag != 0) stream->EndChunk();
        if (!(tag == 0 && peeked && leading == kTagDocument))
            ShowAlert("This is not a Mazewright file");
        return kResultFailed;
    }
    ReceiveCommand(nullptr, kNoticeRemoval, kNoticeDocumentRead, 0);
    // One budget for the whole read, however many compressed parts the document holds.
    ReadBudget budget(K_ModelObject::ReadLimitsOfOneRead());
    const ReadBudgetScope budgetScope(stream, &budget);
    std::int32_t result = TransferDocumentBody(stream);
    // A read a share of its budget stopped (its memory, its objects, what its compressed parts
    // inflate to ...) failed for the document's size, not the machine's memory nor damage.
    if (result != 0 && budgetScope.Budget()->IsSpent()) result = kResultPastBound;
    if (result == 0) {
        ReceiveCommand(nullptr, kNoticeEvent, kNoticeDocumentRead, 0);
    } else {
        if (observer_) observer_->AttachModel();
        ReceiveCommand(nullptr, kNoticeEvent, kNoticeResetScene, 0);
    }
    stream->EndChunk();
    return result;
}

void K_SceneHost::BeginTextureTransfer(K_Stream* stream) {
    std::int16_t embed =
        settings_ ? static_cast<std::int16_t>(settings_->Export()->embedTextures) : std::int16_t{0};
    if (stream->IsScrambled()) embed = 1;
    if (gTextureManager) gTextureManager->SetEmbedTextures(embed);
    if (stream->UntitledFlag()) SetTitle("Untitled");
    if (gTextureManager) gTextureManager->BeginDocument(stream, textures_[0]);
}

void K_SceneHost::EndTextureTransfer(K_Stream* stream) {
    if (!gTextureManager) return;
    gTextureManager->EndDocument(stream);
    gTextureManager->SetEmbedTextures(
        settings_ ? static_cast<std::int16_t>(settings_->Export()->embedTextures) : 0);
}

std::int32_t K_SceneHost::TransferDocumentBody(K_Stream* stream) {
    std::int32_t result =
        stream->IsWriting() ? WriteDocumentBody(stream) : ReadDocumentBody(stream);
    return result;
}

std::int32_t K_SceneHost::WriteDocumentBody(K_Stream* stream) {
    K_Stream* inner = NewMemoryStream(kStreamWriting);
    if (!inner) return kResultNoMemory;
    BeginTextureTransfer(stream);
    std::uint32_t form = kFormModel;
    std::int32_t result = stream->ReadWriteValue(&form, kValueBig32);
    const std::int32_t compression = stream->CompressionKind();
    if (result == 0) {
        result = WriteChunk(stream, kTagVersion, [&] {
            return compression != 0 ? ReadWriteFormatVersion2(stream)
                                    : ReadWriteFormatVersion1(stream);
        });
    }
    K_Stream* target = stream;
    if (result == 0 && compression != 0) {
        result = stream->BeginChunk(kTagCompressed);
        if (result == 0) {
            result = WriteChunk(stream, compression == kCompressionGzip ? kTagGzip : kTagZlib,
                                [] { return 0; });
            if (result == 0) result = stream->BeginChunk(kTagCompressedData);
            target = inner;
        }
    }
    // The scene's chunks; the first failure of any of them is the result.
    if (result == 0) result = WriteLeadingChunks(target);
    if (result == 0) {
        PrepareSettingsForWrite(settings_);
        result = WriteChunk(target, kTagPreferences, [&] { return settings_->Transfer(target); });
    }
    if (result == 0)
        result = WriteChunk(target, kTagSettingsRecord,
                            [&] { return settings_->TransferRecord(target); });
    if (result == 0)
        result = WriteChunk(target, kTagObserver, [&] { return observer_->ReadWrite(target); });
    if (result == 0) result = WriteTrailingChunks(target);
    if (result == 0)
        result = WriteChunk(target, kTagWorldRoot, [&] { return world_->ReadWriteWorld(target); });
    if (compression != 0 && target == inner) {
        if (result == 0) result = inner->Failure();
        if (result == 0) result = K_Settings::TransferCompressed(inner, stream);
        stream->EndChunk();  // 'CMPD'
        stream->EndChunk();  // 'CMPR'
    }
    inner->Destroy();
    if (result == 0 && gTextureManager) {
        result = WriteChunk(stream, kTagTextureTable,
                            [&] { return gTextureManager->TransferTextureBlock(stream); });
    }
    EndTextureTransfer(stream);
    if (result == 0) result = stream->Failure();
    return result;
}

std::int32_t K_SceneHost::ReadDocumentBody(K_Stream* stream) {
    BeginTextureTransfer(stream);
    std::uint32_t form = 0;
    std::int32_t result = stream->ReadWriteValue(&form, kValueBig32);
    if (result == 0 && form == kFormModel) {
        stream->SetVersion(0);
        result = ReadDocumentChunks(stream, 1);
    }
    EndTextureTransfer(stream);
    return result;
}

std::int32_t K_SceneHost::ReadCompressedPart(K_Stream* stream, std::int32_t allowed) {
    std::int32_t result = 0;
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == kTagZlib) {
            K_Settings::SelectZlib(stream);
        } else if (tag == kTagGzip) {
            K_Settings::SelectGzip(stream);
        } else if (tag == kTagCompressedData) {
            result = ReadCompressedBody(stream, allowed);
        } else {
            if (tag != 0) stream->EndChunk();
            break;
        }
        stream->EndChunk();
    }
    return result;
}

std::int32_t K_SceneHost::ReadCompressedBody(K_Stream* stream, std::int32_t allowed) {
    // Each part opens inside those around it, and every part of the read draws on one budget.
    ReadBudget* budget = stream->Budget();
    if (budget && !budget->EnterPart()) return kResultFailed;
    K_Stream* inner = NewMemoryStream(kStreamWriting);
    std::int32_t result = inner ? 0 : kResultNoMemory;
    if (inner) {
        inner->SetBudget(budget);
        // The body is checked as it inflates: the world and its objects are nothing but chunks,
        // so a run of zeros, or a chunk longer than the body can be, stops it at once.
        ChunkFramingCheck framing({}, kMaxInflatedBytes);
        framing.SetRules(BodyChunkRules(), kMostUnknownChunkBytes);
        if (budget) {
            framing.SetPool(budget);
        } else {
            framing.SetPool(K_ModelObject::kMostBlockBytes);
        }
        result = K_Settings::TransferCompressed(inner, stream, &framing);
        // A body with nothing the reader knows (a world holding nothing else either) is damage,
        // not an empty document.
        if (result == 0 && !framing.SawKnownChunk()) result = kResultFailed;
        // A kind without a codec leaves nothing to read: the body is missing.
        if (result == 0 && inner->IsWriting()) result = kResultFailed;
        if (result == 0) {
            inner->SetVersion(stream->Version());
            inner->SetCompressionKind(stream->CompressionKind());
            result = ReadDocumentChunks(inner, allowed);
            // The chunks end where the body does: anything after them (a zero tag before a run
            // of zeros) is damage, not an empty document.
            if (result == 0 && inner->Position() < inner->Length()) result = kResultFailed;
            if (result == 0) stream->SetVersion(inner->Version());
        }
        inner->Destroy();
    }
    if (budget) budget->LeavePart();
    return result;
}

std::int32_t K_SceneHost::ReadDocumentChunks(K_Stream* stream, std::int32_t allowed) {
    std::int32_t result = 0;
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        switch (tag) {
            case kTagCompressed:
                result = ReadCompressedPart(stream, allowed);
                break;
            case kTagPreferences:
                settings_->Transfer(stream);
                allowed = 0;  // the full settings win over a compact record after them
                break;
            case kTagSettingsRecord:
                if (allowed) settings_->TransferRecord(stream);
                break;
            case kTagObserver:
                // The rest of the document is sound without its tour, but the user must know
                // that a Save will not keep it.
                if (observer_ && observer_->ReadWrite(stream) != 0) ShowAlert(kTourLeftOutText);
                break;
            case kTagWorldRoot:
                result = world_->ReadWriteWorld(stream);
                // A world whose every object was left out is damage, not an empty document.
                if (result == 0 && world_->ChildCount() == 0 && world_->ChildrenLeftOut() > 0)
                    result = kResultFailed;
                break;
            case kTagTextureTable:
                if (gTextureManager) result = gTextureManager->TransferTextureBlock(stream);
                break;
            case kTagVersion:
                result = ReadWriteFormatVersion1(stream);
                if (result == 0 &&
                    (stream->Version() < kLowestVersion || stream->Version() > kHighestVersion))
                    result = 1;
                break;
            default:
                result = ReadOtherChunk(stream, tag);
                break;
        }
        stream->EndChunk();
    }
    // A damaged chunk structure ends the loop as if the chunks had run out: it is an error.
    if (result == 0 && stream->IsDamaged()) result = BrokenStreamResult(stream);
    return result;
}

std::int32_t K_SceneHost::TransferTextureTable(K_Stream* stream) {
    if (!gTextureManager) return kResultFailed;
    if (stream->UntitledFlag()) SetTitle("Untitled");
    K_TextureList* list = textures_[0];
    gTextureManager->BeginDocument(stream, list);
    if (stream->IsWriting()) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            gTextureManager->AssignTransferNumber(list->RecordAt(i));
    }
    std::int32_t result = gTextureManager->TransferChunk(stream);
    if (result == 0 && stream->IsWriting()) result = stream->Failure();
    gTextureManager->EndDocument(stream);
    return result;
}
