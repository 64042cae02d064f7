// The portable half of the depth converters: set-up, bands, row conversions, error diffusion,
// and the memory buffer's converter.  The DIB section's device steps are in
// depth_converter_win32.cpp (depth_converter_headless.cpp without a display).
#include "draw/depth_converter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/alert.h"
#include "core/cursor.h"
#include "core/result.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"

namespace {

constexpr const char* kNoMemoryText =
    "There is not enough memory allocated to complete this operation.";

std::uint8_t* Bytes(K_Array* array) {
    return static_cast<std::uint8_t*>(array->Data());
}

void DestroyArray(K_Array** array) {
    if (*array) (*array)->Destroy();
    *array = nullptr;
}

// Entry `index` of a colour table as 8-bit blue, green, red; black where the table has none.
void TableColor(const K_Array* table, std::int32_t index, std::uint8_t* bgr) {
    // Starting from black covers a null table and an index outside the table; ExpandRow passes -1
    // for pixels its source row does not reach.
    RgbColor colour{0, 0, 0};
    if (table && index >= 0 && index < table->Count()) table->Get(index, &colour);
    bgr[0] = static_cast<std::uint8_t>(colour.blue >> 8);
    bgr[1] = static_cast<std::uint8_t>(colour.green >> 8);
    bgr[2] = static_cast<std::uint8_t>(colour.red >> 8);
}

std::int32_t Clamp255(std::int32_t value) {
    return value > 255 ? 255 : (value <= 0 ? 0 : value);
}

}  // namespace

K_DepthConverter* NewDepthConverter() {
    return new (std::nothrow) K_DepthConverter;
}

K_OffscreenDepthConverter* NewOffscreenDepthConverter() {
    return new (std::nothrow) K_OffscreenDepthConverter;
}

K_DepthConverter::~K_DepthConverter() {
    Close();
}

void K_DepthConverter::Destroy() {
    // Close has to run here, while the object still has its full type: inside the destructor the
    // call to ReleaseDevice would reach the base class's version, not K_OffscreenDepthConverter's.
    // The destructor's own Close then finds started_ false and does nothing.
    Close();
    delete this;
}

std::int32_t K_DepthConverter::OpenForRead(K_Offscreen* drawable, const IntRect* rect,
                                           std::int32_t callerDepth, K_Array* table,
                                           std::int32_t flags) {
    return Open(kConvertRead, drawable, rect, callerDepth, table, flags);
}

std::int32_t K_DepthConverter::OpenForWrite(K_Offscreen* drawable, const IntRect* rect,
                                            std::int32_t callerDepth, K_Array* table,
                                            std::int32_t flags) {
    return Open(kConvertWrite, drawable, rect, callerDepth, table, flags);
}

// Both open calls meet here, and the order matters: the bounds come first because the base
// ChooseDeviceFormat takes the row width from them, then the device depth, from which Setup
// decides whether a built table is needed. Setup ends in Start, so 0 means the device is acquired
// and rows can move.
std::int32_t K_DepthConverter::Open(std::int32_t mode, K_Offscreen* drawable, const IntRect* rect,
                                    std::int32_t callerDepth, K_Array* table, std::int32_t flags) {
    if (!drawable || started_) return kResultFailed;
    mode_ = mode;
    drawable_ = portDrawable_ = drawable;
    drawable->GetBounds(&bounds_);
    ChooseDeviceFormat();
    return Setup(rect, table, callerDepth, flags);
}

void K_DepthConverter::ChooseDeviceFormat() {
    // GDI converts between its formats itself: 24-bit rows serve every direct-colour buffer, and
    // indexed buffers take 8-bit rows over the built table.
    deviceDepth_ = 24;
    // Only writing into a buffer of 8 bits or fewer uses indexed rows; reading stays at 24 bits.
    if (mode_ == kConvertWrite && drawable_->GetActualDepth() <= 8) deviceDepth_ = 8;
    deviceRowBytes_ = DibRowBytes(SpanWidth(bounds_), deviceDepth_);
}

// The caller's table is borrowed: colorTable_ may point to it or to builtTable_, and the converter
// destroys only builtTable_. Depth and row range are checked before a table is built, so those
// failures leave nothing to free.
std::int32_t K_DepthConverter::Setup(const IntRect* rect, K_Array* table, std::int32_t callerDepth,
                                     std::int32_t flags) {
    callerDepth_ = callerDepth;
    flags_ = flags;
    if (callerDepth != 4 && callerDepth != 8 && callerDepth != 24) return kResultFailed;
    // Only the rectangle's top and bottom limit the transfer; rows keep the buffer's full width.
    if (flags & kConvertRowRange) {
        if (!rect) return kResultFailed;
        rowRange_ = *rect;
        firstRow_ = rect->top;
        endRow_ = rect->bottom;
    } else {
        rowRange_ = bounds_;
        firstRow_ = 0;
        endRow_ = GetHeight();
    }
    if (firstRow_ < 0 || endRow_ > GetHeight() || endRow_ < firstRow_) return kResultFailed;
    colorRowBytes_ = 3 * SpanWidth(bounds_);
    // There are two separate reasons for a built table: an indexed caller brought none, or the
    // device rows are indexed. A 24-bit caller without a table on a 24-bit device works with both
    // table pointers null.
    const bool needBuilt = (!table && callerDepth < 24) || deviceDepth_ < 24;
    if (needBuilt && BuildColorTable() != 0) return kResultFailed;
    colorTable_ = table ? table : builtTable_;
    const std::int32_t entries = colorTable_ ? colorTable_->Count() : 0;
    // Every index must fit the caller's pixels. A 4-bit caller without its own table fails here
    // when the colour cube stands in, as 216 colours exceed 16.
    if ((callerDepth == 4 && entries > 16) || (callerDepth == 8 && entries > 256)) {
        DestroyArray(&builtTable_);
        colorTable_ = nullptr;
        return kResultFailed;
    }
    return Start();
}

std::int32_t K_DepthConverter::Start() {
    if (AcquireDevice() != 0) {
        DestroyArray(&builtTable_);
        return kResultFailed;
    }
    // Close returns at once while started_ is false, so both flags must be set before the first
    // failure below that relies on it to clean up.
    deviceAcquired_ = true;
    started_ = true;
    // The matcher searches the table whose indices go out: the device's when writing, the caller's
    // when reading. DiffuseBand must be given the same table, since it looks up the matcher's
    // index there.
    const K_Array* matched = nullptr;
    if (mode_ == kConvertWrite && deviceDepth_ < 24) matched = builtTable_;
    if (mode_ == kConvertRead && callerDepth_ < 24) matched = colorTable_;
    if (matched) {
        matcher_ = new (std::nothrow) ColorMatcher;
        if (!matcher_ || matcher_->Init(matched, 4, 4, 4) != 0) {
            Close();
            return kResultFailed;
        }
    }
    if (MakeBands() != 0) {
        Close();
        return kResultFailed;
    }
    writeRow_ = readRow_ = firstRow_;
    return 0;
}

std::int32_t K_DepthConverter::MakeBands() {
    // Rows can go to the device untouched only if depth and table agree and no flag is set. A
    // 24-bit caller without a table on a 24-bit device compares null with null and qualifies.
    // colorBand_ then stays null, which is how WriteRows recognises this case.
    const bool straight = deviceDepth_ == callerDepth_ && colorTable_ == builtTable_ &&
                          flags_ == 0 && mode_ == kConvertWrite;
    if (straight) return 0;
    const std::int32_t rows = std::max(RangeRows(), 1);
    colorCapacity_ = readCapacity_ = writeCapacity_ = rows;
    // Each capacity is passed by address and read again later, so code moving rows between bands
    // tests each band's own capacity and does not assume they are equal.
    colorBand_ = AllocBandBuffer(&colorCapacity_, std::max(colorRowBytes_, 1));
    if (mode_ == kConvertRead)
        readBand_ = AllocBandBuffer(&readCapacity_, std::max(deviceRowBytes_, 1));
    else
        writeBand_ = AllocBandBuffer(&writeCapacity_, std::max(deviceRowBytes_, 1));
    if (!colorBand_ || !(mode_ == kConvertRead ? readBand_ : writeBand_)) return kResultFailed;
    // Errors arise only where colours are forced into a table, on the output side of the current
    // mode. An error row holds one 4-byte integer for each byte of a colour row.
    const bool indexedSide = mode_ == kConvertWrite ? deviceDepth_ < 24 : callerDepth_ < 24;
    if (Dithering() && indexedSide) {
        for (K_Array*& errors : errorRows_) {
            errors = NewArray(0, 4, 1);
            if (!errors || errors->SetCount(std::max(colorRowBytes_, 1)) != kArrayOk) {
                ShowAlert(kNoMemoryText);
                return kResultFailed;
            }
        }
        errorSelector_ = 0;
    }
    return 0;
}

std::int32_t K_DepthConverter::Close() {
    std::int32_t result = 0;
    if (!started_) return result;
    if (mode_ == kConvertWrite) {
        // The colour band goes first because flushing it adds rows to the write band, which is
        // then written even if partly full. A failure is kept for the return value, and everything
        // below is still released.
        if (colorHeld_ > 0 && FlushColorBand() != 0) result = kResultFailed;
        if (result == 0 && writeHeld_ > 0 && WriteOutBand() != 0) result = kResultFailed;
    }
    started_ = false;
    DestroyArray(&colorBand_);
    DestroyArray(&readBand_);
    DestroyArray(&writeBand_);
    DestroyArray(&errorRows_[0]);
    DestroyArray(&errorRows_[1]);
    if (deviceAcquired_) ReleaseDevice();
    deviceAcquired_ = false;
    // Drops the alias before the built table is destroyed; a table passed in by the caller is not
    // destroyed here.
    if (colorTable_ == builtTable_) colorTable_ = nullptr;
    DestroyArray(&builtTable_);
    if (matcher_) {
        matcher_->Dispose();
        delete matcher_;
        matcher_ = nullptr;
    }
    return result;
}

std::int32_t K_DepthConverter::Dithering() const {
    return flags_ & (kConvertDiffuseHalves | kConvertDiffuseThirtySeconds);
}

// ---- reading --------------------------------------------------------------------------------

std::int32_t K_DepthConverter::ReadRows(std::uint8_t* buffer, std::int32_t count, std::int32_t,
                                        std::int32_t rowBytes) {
    if (!started_ || mode_ != kConvertRead || !colorBand_ || count < 0) return kResultFailed;
    // Rows come strictly in sequence and the firstRow argument is ignored. With 10 rows in the
    // range and 8 delivered, asking for 5 returns 2, and the next call returns 0.
    const std::int32_t rows = std::min(count, RangeRows() - delivered_);
    for (std::int32_t i = 0; i < rows; ++i) {
        if (colorNext_ >= colorHeld_ && RefillColorBand() != 0) return kResultFailed;
        const std::uint8_t* colorRow = Bytes(colorBand_) + colorNext_ * colorRowBytes_;
        if (ReduceRow(colorRow, callerDepth_, matcher_, buffer + i * rowBytes, rowBytes) != 0)
            return kResultFailed;
        ++colorNext_;
        ++delivered_;
    }
    return rows;
}

std::int32_t K_DepthConverter::RefillColorBand() {
    colorHeld_ = colorNext_ = 0;
    while (colorHeld_ < colorCapacity_) {
        // The two bands run at their own pace: device rows the colour band has no room for stay in
        // the read band for the next refill.
        if (readNext_ >= readHeld_) {
            if (readRow_ >= endRow_) break;
            const std::int32_t n = std::min(readCapacity_, endRow_ - readRow_);
            if (ReadDeviceRows(Bytes(readBand_), n) != 0) return ReadBandByPixels();
            readHeld_ = n;
            readNext_ = 0;
        }
        // Reversal works within one device band: with 4 rows held, readNext_ 0 to 3 picks rows 3,
        // 2, 1, 0.
        const std::int32_t index =
            (flags_ & kConvertReverseRows) ? readHeld_ - 1 - readNext_ : readNext_;
        if (colorHeld_ % 16 == 0) SetCursorById(kBusyCursorId);
        ExpandRow(Bytes(readBand_) + index * deviceRowBytes_, deviceRowBytes_, deviceDepth_,
                  builtTable_ ? builtTable_ : colorTable_,
                  Bytes(colorBand_) + colorHeld_ * colorRowBytes_);
        ++readNext_;
        ++colorHeld_;
    }
    if (colorHeld_ == 0) return kResultFailed;
    // Diffusion waits until the rows are in delivery order, because each row passes its error to
    // the one after it.
    if (Dithering() && callerDepth_ < 24) DiffuseBand(Bytes(colorBand_), colorHeld_, colorTable_);
    return 0;
}

std::int32_t K_DepthConverter::ReadBandPixelByPixel() {
    // Clearing the read band's counters too makes the next refill ask the device again, starting
    // at readRow_, which the loop below moves on.
    colorHeld_ = colorNext_ = readHeld_ = readNext_ = 0;
    const std::int32_t rows = std::min(colorCapacity_, endRow_ - readRow_);
    const std::int32_t width = SpanWidth(bounds_);
    for (std::int32_t k = 0; k < rows; ++k) {
        const std::int32_t slot = (flags_ & kConvertReverseRows) ? rows - k - 1 : k;
        std::uint8_t* row = Bytes(colorBand_) + slot * colorRowBytes_;
        // Scan lines count from the bottom of the buffer.
        const std::int32_t y = GetHeight() - 1 - readRow_;
        for (std::int32_t x = 0; x < width; ++x) {
            const RgbColor colour = drawable_->GetPixel(x, y);
            row[3 * x] = static_cast<std::uint8_t>(colour.blue >> 8);
            row[3 * x + 1] = static_cast<std::uint8_t>(colour.green >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(colour.red >> 8);
        }
        ++readRow_;
    }
    colorHeld_ = rows;
    if (rows == 0) return kResultFailed;
    if (Dithering() && callerDepth_ < 24) DiffuseBand(Bytes(colorBand_), rows, colorTable_);
    return 0;
}

// ---- writing --------------------------------------------------------------------------------

std::int32_t K_DepthConverter::WriteRows(const std::uint8_t* buffer, std::int32_t count,
                                         std::int32_t, std::int32_t rowBytes) {
    if (!started_ || mode_ != kConvertWrite || count < 0) return 0;
    if (!colorBand_) {
        // Rows pass straight through: only rows of the device's own size.
        if (rowBytes != deviceRowBytes_) return 0;
        const std::int32_t n = std::min(count, endRow_ - writeRow_);
        if (n < 1 || WriteDeviceRows(buffer, n) != 0) return 0;
        return n;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        ExpandRow(buffer + i * rowBytes, rowBytes, callerDepth_, colorTable_,
                  Bytes(colorBand_) + colorHeld_ * colorRowBytes_);
        // A full band is flushed at once, so colorHeld_ is below the capacity whenever a row is
        // expanded into the band.
        if (++colorHeld_ == colorCapacity_ && FlushColorBand() != 0) return 0;
    }
    // Accepted rows may still sit in either band. They reach the buffer when a band fills or in
    // Close, whose result must therefore be checked.
    return count;
}

std::int32_t K_DepthConverter::FlushColorBand() {
    std::uint8_t* band = Bytes(colorBand_);
    // Gamma comes before diffusion: errors must be measured against the corrected colours, and a
    // later gamma step would move pixels off the table colours just chosen.
    if (flags_ & kConvertGamma) ApplyGamma(band, colorHeld_ * colorRowBytes_);
    if (Dithering() && deviceDepth_ < 24) DiffuseBand(band, colorHeld_, builtTable_);
    // The count is cleared before the loop so that, after a failure, Close does not flush the same
    // rows again.
    const std::int32_t held = colorHeld_;
    colorHeld_ = 0;
    for (std::int32_t j = 0; j < held; ++j) {
        // Reversed rows fill the write band from its end: with a capacity of 4 they go to slots 3,
        // 2, 1, 0. A partly filled band thus occupies the last slots.
        const std::int32_t slot =
            (flags_ & kConvertReverseRows) ? writeCapacity_ - writeHeld_ - 1 : writeHeld_;
        if (j % 16 == 0) SetCursorById(kBusyCursorId);
        if (ReduceRow(band + j * colorRowBytes_, deviceDepth_, matcher_,
                      Bytes(writeBand_) + slot * deviceRowBytes_, deviceRowBytes_) != 0)
            return kResultFailed;
        if (++writeHeld_ == writeCapacity_ && WriteOutBand() != 0) return kResultFailed;
    }
    return 0;
}

std::int32_t K_DepthConverter::WriteOutBand() {
    // With 3 of 4 reversed slots filled, the rows lie in slots 1 to 3, so writing starts one row
    // in.
    const std::int32_t offset =
        (flags_ & kConvertReverseRows) ? (writeCapacity_ - writeHeld_) * deviceRowBytes_ : 0;
    const std::int32_t n = std::min(writeHeld_, endRow_ - writeRow_);
    writeHeld_ = 0;
    if (n < 1) return kResultFailed;
    return WriteDeviceRows(Bytes(writeBand_) + offset, n);
}

void K_DepthConverter::ApplyGamma(std::uint8_t* band, std::int32_t bytes) const {
    if (gamma_ <= 0.0) return;
    // With gamma 2 a byte of 64 becomes 0.25, its root 0.5 and the result 128. The cap matters for
    // a gamma so large that rounding gives 256, which a byte cannot hold.
    for (std::int32_t i = 0; i < bytes; ++i)
        band[i] = static_cast<std::uint8_t>(
            std::min(255.0, std::pow(band[i] / 256.0, 1.0 / gamma_) * 256.0));
}

// ---- row conversions ------------------------------------------------------------------------

std::int32_t K_DepthConverter::ExpandRow(const std::uint8_t* from, std::int32_t fromBytes,
                                         std::int32_t depth, const K_Array* table,
                                         std::uint8_t* colorRow) const {
    const std::int32_t width = colorRowBytes_ / 3;
    if (depth == 24) {
        // A short row is filled out with zeros, which is black: at a width of 4 with 10 bytes
        // given, 10 are copied and the last 2 cleared.
        const std::int32_t n = std::min(colorRowBytes_, fromBytes);
        std::memcpy(colorRow, from, static_cast<std::size_t>(std::max(n, 0)));
        if (n < colorRowBytes_) std::memset(colorRow + n, 0, colorRowBytes_ - std::max(n, 0));
        return 0;
    }
    if (depth != 4 && depth != 8) return kResultFailed;
    for (std::int32_t x = 0; x < width; ++x) {
        std::int32_t index = -1;  // a pixel past the caller's row reads black
        if (depth == 8 && x < fromBytes) index = from[x];
        // The even pixel is the high half of the byte: 0xA5 gives index 10, then 5.
        if (depth == 4 && x / 2 < fromBytes) index = (x & 1) ? from[x / 2] & 0xF : from[x / 2] >> 4;
        TableColor(table, index, colorRow + 3 * x);
    }
    return 0;
}

std::int32_t K_DepthConverter::ReduceRow(const std::uint8_t* colorRow, std::int32_t depth,
                                         ColorMatcher* matcher, std::uint8_t* to,
                                         std::int32_t toBytes) const {
    const std::int32_t width = colorRowBytes_ / 3;
    if (depth == 24) {
        std::memcpy(to, colorRow, static_cast<std::size_t>(std::min(colorRowBytes_, toBytes)));
        return 0;
    }
    if ((depth != 4 && depth != 8) || !matcher) return kResultFailed;
    for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = colorRow + 3 * x;
        const auto index = static_cast<std::uint8_t>(matcher->Match(p[2], p[1], p[0]));
        if (depth == 8) {
            if (x < toBytes) to[x] = index;
        } else if (x / 2 < toBytes) {
            // The even pixel sets the whole byte and the odd one then fills its low half, so
            // pixels must go left to right. Indices 9 and 4 give 0x90, then 0x94; with an odd
            // width the last low half stays 0.
            std::uint8_t& byte = to[x / 2];
            byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (index & 0xF))
                           : static_cast<std::uint8_t>((index & 0xF) << 4);
        }
    }
    return 0;
}

// Error diffusion over a band, rows in order, each left to right.  The current row's errors come
// from one error row while the next row's gather in the other.
void K_DepthConverter::DiffuseBand(std::uint8_t* band, std::int32_t rows, const K_Array* table) {
    if (!errorRows_[0] || !errorRows_[1] || !matcher_) return;
    const bool thirtySeconds = flags_ & kConvertDiffuseThirtySeconds;
    for (std::int32_t r = 0; r < rows; ++r) {
        // The error rows and their selector are members, so the errors of a band's last row carry
        // into the first row of the next band.
        auto* current = static_cast<std::int32_t*>(errorRows_[errorSelector_]->Data());
        auto* next = static_cast<std::int32_t*>(errorRows_[1 - errorSelector_]->Data());
        std::uint8_t* row = band + r * colorRowBytes_;
        for (std::int32_t x = 0; x + 2 < colorRowBytes_; x += 3) {
            std::int32_t value[3];
            for (std::int32_t c = 0; c < 3; ++c)
                value[c] = Clamp255(row[x + c] + current[x + c]);
            std::uint8_t chosen[3];
            TableColor(table, matcher_->Match(value[2], value[1], value[0]), chosen);
            // True when the next pixel's bytes, x + 3 to x + 5, do not fit: a row 4 pixels wide
            // has 12 bytes, so x = 9 is last.
            const bool last = !(x + 5 < colorRowBytes_);
            const bool first = x == 0;
            for (std::int32_t c = 0; c < 3; ++c) {
                row[x + c] = chosen[c];
                const std::int32_t e = value[c] - chosen[c];
                // These weights pass on 16 of 32 parts and drop the rest: an error of 32 sends 7
                // to the right, and 5, 3 and 1 to the next row's right, same and left pixels.
                if (thirtySeconds) {
                    if (!last) {
                        current[x + 3 + c] += (7 * e) >> 5;
                        next[x + 3 + c] += (5 * e) >> 5;
                    }
                    next[x + c] += (3 * e) >> 5;
                    if (!first) next[x - 3 + c] += e >> 5;
                } else {
                    // Repeated halving passes on the whole error when it divides evenly: 40 gives
                    // 20 to the right, then 10, 5 and 5 to the next row.
                    const std::int32_t half = e >> 1;
                    const std::int32_t quarter = half >> 1;
                    const std::int32_t eighth = quarter >> 1;
                    if (!last) {
                        current[x + 3 + c] += half;
                        next[x + 3 + c] += quarter;
                    }
                    next[x + c] += eighth;
                    if (!first) next[x - 3 + c] += eighth;
                }
            }
        }
        // The used row is zeroed before the swap because it then gathers the errors for the row
        // after next.
        std::memset(current, 0, static_cast<std::size_t>(colorRowBytes_) * 4);
        errorSelector_ = 1 - errorSelector_;
    }
}

// ---- the memory buffer's converter ----------------------------------------------------------

void K_OffscreenDepthConverter::ChooseDeviceFormat() {
    // Both modes use 8-bit rows here, so Setup needs the built table even when the caller brings
    // its own.
    deviceDepth_ = 8;
    // Rows are copied whole, so this is the buffer's own row size, and a straight write needs
    // caller rows of exactly this size.
    deviceRowBytes_ = drawable_->GetRowBytes();
}

std::int32_t K_OffscreenDepthConverter::AcquireDevice() {
    // The drawing bracket and the lock stay in force until ReleaseDevice, covering every row
    // transfer in between.
    drawable_->BeginDrawing();
    if (drawable_->Lock() != 0 || !drawable_->GetRowTable()) {
        drawable_->Unlock();
        drawable_->EndDrawing();
        return kResultFailed;
    }
    return 0;
}

void K_OffscreenDepthConverter::ReleaseDevice() {
    drawable_->Unlock();
    drawable_->EndDrawing();
}

std::int32_t K_OffscreenDepthConverter::ReadDeviceRows(std::uint8_t* buffer, std::int32_t n) {
    std::uint8_t** rows = drawable_->GetRowTable();
    // The whole request is checked before the first copy, so a refused one leaves readRow_ where
    // it was.
    if (!rows || readRow_ + n > GetHeight()) return kResultFailed;
    for (std::int32_t i = 0; i < n; ++i, ++readRow_)
        std::memcpy(buffer + i * deviceRowBytes_, rows[readRow_],
                    static_cast<std::size_t>(deviceRowBytes_));
    return 0;
}

std::int32_t K_OffscreenDepthConverter::WriteDeviceRows(const std::uint8_t* buffer,
                                                        std::int32_t n) {
    std::uint8_t** rows = drawable_->GetRowTable();
    if (!rows || writeRow_ + n > GetHeight()) return kResultFailed;
    for (std::int32_t i = 0; i < n; ++i, ++writeRow_)
        std::memcpy(rows[writeRow_], buffer + i * deviceRowBytes_,
                    static_cast<std::size_t>(deviceRowBytes_));
    return 0;
}

std::int32_t K_OffscreenDepthConverter::BuildColorTable() {
    if (builtTable_) return 0;
    // Setup builds the table before AcquireDevice runs, so this call needs a drawing bracket of
    // its own.
    drawable_->BeginDrawing();
    const std::int32_t result = BuildCubeColorTable(&builtTable_, 1 << deviceDepth_);
    drawable_->EndDrawing();
    return result;
}

std::int32_t BuildCubeColorTable(K_Array** table, std::int32_t maxEntries) {
    if (BuildColorCube() != 0) return kResultFailed;
    // A limit of 256 gives all 216 cube colours, a limit of 16 the first 16.
    const std::int32_t count = std::min(maxEntries, kCubeColorCount);
    *table = NewArray(count, static_cast<std::int32_t>(sizeof(RgbColor)), 1);
    if (!*table) {
        ShowAlert(kNoMemoryText);
        return kResultFailed;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        RgbColor colour;
        GetAppColorEntry(&colour, i);
        (*table)->Set(i, &colour);
    }
    return 0;
}
