#include "draw/drawable.h"

#include <algorithm>

#include "core/cursor.h"
#include "core/progress.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "math/fixed.h"

std::int32_t K_Drawable::MakeShared() {
    return 0;
}

std::int32_t K_Drawable::EndShared() {
    return 0;
}

std::int32_t K_Drawable::GetDepth() {
    return GetScreenDepthAlways();
}

std::int32_t K_Drawable::ColorsChanged() {
    return 0;
}

void K_Drawable::GetBounds(IntRect* out) {
    *out = bounds_;
}

NativeDc K_Drawable::GetDC(IntRect*) {
    return nullptr;
}

void K_Drawable::ReleaseDC(NativeDc) {}

std::int32_t K_Drawable::BeginDrawing() {
    return 0;
}

void K_Drawable::EndDrawing() {}

void K_Drawable::SetBlitEnabled(std::int32_t value) {
    requestedDepth_ = gBlitSupported ? value : 0;
}

namespace {

// The copy's 16.16 scale, source size over destination size, and the source offset of a
// destination offset: the integer part of the rounded 16.16 product.  Sizes stay below 32768,
// the integer part of a 16.16 value (CopyAveraged checks).
Fixed ScaleOf(std::int32_t sourceSize, std::int32_t destinationSize) {
    return FixedDiv(sourceSize * kFixedOne, destinationSize * kFixedOne);
}

std::int32_t ScaledOffset(std::int32_t offset, Fixed scale) {
    return FixedMul(offset * kFixedOne, scale) >> 16;
}

struct Sum {
    std::int64_t red = 0, green = 0, blue = 0;
    void Add(const RgbColor& c) {
        red += c.red;
        green += c.green;
        blue += c.blue;
    }
};

// The mean of the block [x0, x1) x [y0, y1) (each at least one pixel): per column the mean of
// its rows, then the mean of the column means, by integer division as the rows are summed.
Sum BlockMean(K_Offscreen* source, std::int32_t x0, std::int32_t x1, std::int32_t y0,
              std::int32_t y1) {
    x1 = std::max(x1, x0 + 1);
    y1 = std::max(y1, y0 + 1);
    Sum columns;
    for (std::int32_t x = x0; x < x1; ++x) {
        Sum rows;
        for (std::int32_t y = y0; y < y1; ++y)
            rows.Add(source->GetPixel(x, y));
        const std::int64_t n = y1 - y0;
        columns.red += rows.red / n;
        columns.green += rows.green / n;
        columns.blue += rows.blue / n;
    }
    const std::int64_t n = x1 - x0;
    return Sum{columns.red / n, columns.green / n, columns.blue / n};
}

// After each row of the copy with progress: the share done, in percent, to the progress window
// when one is open, then the busy cursor.
void ReportRow(std::int32_t row, std::int32_t rows) {
    const std::int32_t percent = row * 100 / rows;
    if (ProgressIsOpen() && percent >= 0 && percent <= 100) {
        SetProgressValue(percent);
        StepProgress(0);
    }
    SetCursorById(kBusyCursorId);
}

// A size the 16.16 scales can hold: 1 to 32767.
bool FitsScale(std::int32_t size) {
    return size > 0 && size < 0x8000;
}

std::uint16_t Clamp16(std::int64_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
}

}  // namespace

void CopyAveraged(K_Offscreen* source, K_Offscreen* destination, const IntRect& s, const IntRect& d,
                  bool withProgress) {
    const std::int32_t dw = SpanWidth(d);
    const std::int32_t dh = SpanHeight(d);
    const std::int32_t sw = SpanWidth(s);
    const std::int32_t sh = SpanHeight(s);
    if (!source || !destination || !FitsScale(dw) || !FitsScale(dh) || !FitsScale(sw) ||
        !FitsScale(sh))
        return;
    source->Lock();
    destination->Lock();
    const Fixed horizontal = ScaleOf(sw, dw);
    const Fixed vertical = ScaleOf(sh, dh);
    for (std::int32_t i = d.top; i < d.bottom; ++i) {
        const std::int32_t y0 = ScaledOffset(i - d.top, vertical) + s.top;
        const std::int32_t y1 = ScaledOffset(i - d.top + 1, vertical) + s.top;
        std::int64_t error[3] = {0, 0, 0};
        for (std::int32_t j = d.left; j < d.right; ++j) {
            const std::int32_t x0 = ScaledOffset(j - d.left, horizontal) + s.left;
            const std::int32_t x1 = ScaledOffset(j - d.left + 1, horizontal) + s.left;
            const Sum mean = BlockMean(source, x0, x1, y0, y1);
            const std::int64_t wanted[3] = {mean.red + error[0], mean.green + error[1],
                                            mean.blue + error[2]};
            destination->SetPixel(
                j, i, RgbColor{Clamp16(wanted[0]), Clamp16(wanted[1]), Clamp16(wanted[2])});
            const RgbColor got = destination->GetPixel(j, i);
            const std::int64_t back[3] = {got.red, got.green, got.blue};
            for (int c = 0; c < 3; ++c)
                error[c] = (wanted[c] - back[c]) >> 1;
        }
        if (withProgress) ReportRow(i - d.top, dh);
    }
    destination->Unlock();
    source->Unlock();
}
