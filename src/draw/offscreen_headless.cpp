// K_Offscreen without a display: no device context or bitmap can be made, so Init fails and
// the device's pixels read black; copies fall back to the software copy.
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "draw/palette.h"

// Keeps a buffer's bookkeeping going where no pixels can exist. The initialisers still clear the
// fields and record what they were given before returning failure, so the object can be disposed
// afterwards. Drawing calls only count nesting, and writes to pixels are dropped.
std::int32_t K_Offscreen::Init(const IntRect& rect, std::int32_t depth, const RgbColor*) {
    ClearFields(depth);
    requestedRect_ = rect;
    bounds_ = IntRect{0, 0, SpanWidth(rect), SpanHeight(rect)};
    globalBounds_ = rect;
    actualDepth_ = depth;
    return kResultFailed;
}

std::int32_t K_Offscreen::InitForScreen(NativeDc) {
    ClearFields(0);
    return kResultFailed;
}

std::int32_t K_Offscreen::InitFromBitmapResource(std::int32_t, std::int32_t depth) {
    ClearFields(depth == 0 ? 1 : depth);
    return kResultFailed;
}

std::int32_t K_Offscreen::RebuildDib(const IntRect&) {
    return kResultFailed;
}

void K_Offscreen::DescribeDib() {}

std::int32_t K_Offscreen::BeginDrawing() {
    ++nesting_;
    return 0;
}

// Takes back one level counted by BeginDrawing, so the two calls must be paired.
void K_Offscreen::EndDrawing() {
    --nesting_;
}

RgbColor K_Offscreen::GetPixel(std::int32_t, std::int32_t) {
    return RgbColor{0, 0, 0};
}

void K_Offscreen::SetPixel(std::int32_t, std::int32_t, const RgbColor&) {}

// The object deletes itself, so it must come from the heap and no pointer to it may be used
// afterwards.
void K_Offscreen::Dispose() {
    DisposeRowAddresses();
    delete this;
}

std::int32_t BlitBetweenDCs(NativeDc, NativeDc, const IntRect&, const IntRect&, std::uint32_t) {
    return 0;
}

void CopyMaskedFrom(NativeDc, NativeDc, NativeDc, const IntRect&, const IntRect&, const IntRect&) {}

std::int32_t K_Offscreen::TransferColorMap(K_Stream* stream, K_Array* fill, std::int32_t depth) {
    // This test comes first, so a depth such as 24, which has no colour map, succeeds in either
    // direction with nothing transferred.
    if (depth > 8) return 0;
    if (stream->IsWriting() || !fill) return kResultFailed;  // no device to ask for colours
    return ReadColorMapEntries(stream, fill);
}

std::int32_t K_Offscreen::TransferRows(K_Stream*, K_Array*, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return kResultFailed;
}
