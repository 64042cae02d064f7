// The main document's own chunks of the native document: the credits ('CRED' with 'BMAP' and
// 'TEXT'), the layers ('LAYR'), the tracing templates ('TRAC') and the saved viewpoints
// ('VWPT', read only).
#include <new>

#include "app/document.h"
#include "app/document_tags.h"
#include "core/chunk_framing_check.h"
#include "core/progress.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "draw/picture_limits.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "model/tracing_template.h"

namespace {

// Writing and reading credits pictures both pass this value, so the two sides must change
// together.
constexpr std::int32_t kRawRows = 0;

// The progress window at the stream's position, redrawn; 1 when the user cancelled.
bool ReportPosition(K_Stream* stream) {
    SetProgressValue(stream->Position());
    return StepProgress(0) != 0;
}

}  // namespace

// With neither a picture nor any text, no credits chunk is written. Once the chunk is begun it is
// ended even if its contents failed, and that first error is returned ahead of the stream's own
// failure.
std::int32_t K_Document::WriteLeadingChunks(K_Stream* stream) {
    const bool hasText = creditsText_ && creditsText_->Count() > 0;
    if (!creditsPicture_ && !hasText) return 0;
    std::int32_t result = stream->BeginChunk(kTagCredits);
    if (result != 0) return result;
    result = WriteCredits(stream);
    stream->EndChunk();
    return result != 0 ? result : stream->Failure();
}

// Must be called with the credits chunk open, as the picture and text chunks nest inside it. A
// failed picture keeps the text from being written.
std::int32_t K_Document::WriteCredits(K_Stream* stream) {
    std::int32_t result = 0;
    if (creditsPicture_) {
        result = stream->BeginChunk(kTagCreditsPicture);
        if (result == 0) {
            result = creditsPicture_->TransferStream(stream, nullptr, kRawRows);
            stream->EndChunk();
        }
    }
    if (result == 0 && creditsText_ && creditsText_->Count() > 0) {
        result = stream->BeginChunk(kTagCreditsText);
        if (result == 0) {
            result = stream->ReadWriteBytes(creditsText_->Lock(), creditsText_->Count());
            creditsText_->Unlock();
            stream->EndChunk();
        }
    }
    return result;
}

// The layer list is written even when it is empty, followed by one chunk for each tracing template
// worth saving. The loop condition stops at the first error.
std::int32_t K_Document::WriteTrailingChunks(K_Stream* stream) {
    std::int32_t result = stream->BeginChunk(kTagLayers);
    if (result != 0) return result;
    result = ReadWriteLayerList(stream, layers_);
    stream->EndChunk();
    if (result == 0) result = stream->Failure();
    for (std::int32_t i = 0; result == 0 && i < tracingTemplates_->Count(); ++i) {
        auto* tracing = static_cast<TracingTemplate*>(tracingTemplates_->PointerAt(i));
        // A template without a file, or whose object no longer hangs in the template world, is
        // passed over and will not be there when the document is read again.
        if (!tracing->File() || !tracing->Object() || tracing->Object()->Parent() != templateWorld_)
            continue;
        result = stream->BeginChunk(kTagTracing);
        if (result != 0) break;
        result = tracing->Transfer(stream);
        stream->EndChunk();
    }
    return result != 0 ? result : stream->Failure();
}

// An unknown tag counts as read. The results of viewpoints and tracing templates are dropped, so a
// bad one costs only itself, while an error or a cancel from the credits goes back to the caller.
std::int32_t K_Document::ReadOtherChunk(K_Stream* stream, std::uint32_t tag) {
    switch (tag) {
        case kTagLayers:
            // Layers that do not read leave the default one; only a lack of memory stops.
            return ReadLayers(stream) == kResultNoMemory ? kResultNoMemory : 0;
        case kTagViewpoints:
            ReadViewpoints(stream);
            return 0;
        case kTagTracing:
            ReadTracingTemplate(stream);
            return 0;
        case kTagCredits:
            return ReadCredits(stream);
        default:
            return 0;
    }
}

void K_Document::AddOtherChunkBounds(std::vector<ChunkTagBound>* bounds) const {
    // Lists of at most 32,767 named records, each a few hundred bytes; the credits hold the
    // largest picture the program shows and a text.
    constexpr std::int64_t kMostListBytes = std::int64_t{16} << 20;
    // Four bytes for each pixel, and 1,048,576 bytes more for the text and the rest.
    constexpr std::int64_t kMostCreditsBytes = kLargestPicturePixels * 4 + (std::int64_t{1} << 20);
    // These are the four tags that ReadOtherChunk handles; a case added there goes with a bound
    // here.
    bounds->push_back({kTagLayers, kMostListBytes});
    bounds->push_back({kTagViewpoints, kMostListBytes});
    bounds->push_back({kTagTracing, kMostListBytes});
    bounds->push_back({kTagCredits, kMostCreditsBytes});
}

// The old layers go first, so the list read replaces them instead of adding to them. Layers read
// before an error are kept, and the error is still returned.
std::int32_t K_Document::ReadLayers(K_Stream* stream) {
    EmptyLayers();
    const std::int32_t result = ReadWriteLayerList(stream, layers_);
    // Every object needs a layer: with none read, the default layer stands in.
    if (layers_->Count() == 0) MakeDefaultLayer();
    // Still empty means that the default layer could not be made; PointerAt(0) below needs at
    // least one.
    if (layers_->Count() == 0) return kResultNoMemory;
    static_cast<K_Layer*>(layers_->PointerAt(0))->SetSelectedFlag(1);
    return result;
}

// Unlike the layers, viewpoints may be an empty list, so nothing stands in for them and the first
// is selected only if there is one.
std::int32_t K_Document::ReadViewpoints(K_Stream* stream) {
    EmptyViewpoints();
    const std::int32_t result = ReadWriteViewpointList(stream, viewpoints_);
    if (viewpoints_->Count() > 0)
        static_cast<K_ViewpointCell*>(viewpoints_->PointerAt(0))->SetSelectedFlag(1);
    return result;
}

// The template and its object are joined to the document only once everything has been read. A
// template that does not read is thrown away and 0 returned, so that the rest of the document
// still loads.
std::int32_t K_Document::ReadTracingTemplate(K_Stream* stream) {
    auto* tracing = new (std::nothrow) TracingTemplate;
    if (!tracing) return kResultNoMemory;
    tracing->Init();
    // The placement object comes first: 'POSN' is read into it.
    K_ModelObject* object = NewTemplateObject();
    if (!object) {
        tracing->Free();
        return kResultNoMemory;
    }
    tracing->SetObject(object);
    // The append is tried only after a good transfer, so the list never holds a half-read
    // template. If either step fails, nothing else refers to the pair and both are freed here.
    if (tracing->Transfer(stream) != 0 || tracingTemplates_->AppendPointer(tracing) < 0) {
        object->Dispose();
        tracing->Free();
        return 0;
    }
    // The scale is worked out from the template's file, so this has to come after Transfer.
    tracing->SetScale(TracingTemplateScale(tracing->File()));
    templateWorld_->AddChild(object);
    return 0;
}

// Reads the nested chunks until the tag is 0 or an error occurs. Other tags fall through to
// EndChunk, which closes each chunk whose tag was read. The user can cancel before the first chunk
// and after the last.
std::int32_t K_Document::ReadCredits(K_Stream* stream) {
    if (ReportPosition(stream)) return kResultCancelled;
    std::int32_t result = 0;
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        if (tag == kTagCreditsPicture) {
            K_MemoryOffscreen* picture = NewMemoryOffscreen();
            if (!picture) {
                result = kResultNoMemory;
            } else if (picture->TransferStream(stream, nullptr, kRawRows) == 0) {
                SetCreditsPicture(picture);
            } else {
                // A picture this program cannot show is left out; the document still reads.
                picture->Dispose();
            }
        } else if (tag == kTagCreditsText) {
            // The text has no stored length: it is whatever is left of the chunk. A chunk of 12
            // bytes gets an array of 13, of which 12 are read and passed on.
            const std::int32_t length = stream->ChunkBytesLeft();
            auto* text = NewArray(length + 1, 1, 16);
            if (!text) {
                result = kResultNoMemory;
            } else {
                result = stream->ReadWriteBytes(text->Lock(), length);
                text->Unlock();
                if (result == 0)
                    result = SetCreditsText(static_cast<const char*>(text->Data()), length);
                // The array goes away whether or not the text was read, so SetCreditsText must not
                // keep the pointer it was given.
                text->Destroy();
            }
        }
        stream->EndChunk();
    }
    if (result != 0) return result;
    if (ReportPosition(stream)) return kResultCancelled;
    ShowProgressCredits(
        creditsPicture_,
        creditsText_->Count() > 0 ? static_cast<const char*>(creditsText_->Data()) : nullptr,
        creditsText_->Count());
    return 0;
}
