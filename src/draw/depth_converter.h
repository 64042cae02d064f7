// Depth converters: pixel rows between an off-screen buffer and a caller that works in rows of
// 4, 8 or 24 bits with its own colour table.  24-bit rows hold blue, green, red; 4-bit rows put
// the first pixel in the high nibble.  On the way to an indexed format the nearest colour comes
// from a ColorMatcher, optionally with the colour error spread over the neighbours.
//   K_DepthConverter: over a DIB-section K_Offscreen, through GetDIBits and SetDIBits (the device
//     half is Win32, depth_converter_win32.cpp; without a display it cannot start).
//   K_OffscreenDepthConverter: over a K_MemoryOffscreen, straight through its row table.
// Use: open (which starts), ReadRows (mode read) or WriteRows (mode write), then Destroy.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/color_matcher.h"
#include "draw/row_stream.h"
#include "math/int_types.h"

class K_Offscreen;

// Flags of a converter.
inline constexpr std::int32_t kConvertReverseRows = 0x1;  // rows reversed within a band
inline constexpr std::int32_t kConvertDiffuseHalves = 0x4;
inline constexpr std::int32_t kConvertDiffuseThirtySeconds = 0x8;
inline constexpr std::int32_t kConvertRowRange = 0x10;  // rows of the rectangle given at open
inline constexpr std::int32_t kConvertGamma = 0x20;

inline constexpr std::int32_t kConvertRead = 0;   // the converter delivers the buffer's rows
inline constexpr std::int32_t kConvertWrite = 1;  // the converter writes rows into the buffer

class K_DepthConverter : public K_RowStream {
public:
    ~K_DepthConverter() override;

    std::int32_t ReadRows(std::uint8_t* buffer, std::int32_t count, std::int32_t firstRow,
                          std::int32_t rowBytes) override;
    std::int32_t WriteRows(const std::uint8_t* buffer, std::int32_t count, std::int32_t firstRow,
                           std::int32_t rowBytes) override;
    // (buffer, rectangle or null, caller depth 4, 8 or 24, caller colour table or null, flags):
    // 0, or -1 with nothing left acquired.
    virtual std::int32_t OpenForRead(K_Offscreen* drawable, const IntRect* rect,
                                     std::int32_t callerDepth, K_Array* table, std::int32_t flags);
    virtual std::int32_t OpenForWrite(K_Offscreen* drawable, const IntRect* rect,
                                      std::int32_t callerDepth, K_Array* table, std::int32_t flags);
    // Close, then free the converter.
    virtual void Destroy();
    // Fallback when the device cannot hand over rows: the colour band pixel by pixel.
    virtual std::int32_t ReadBandByPixels();
    // n rows of the device format at the read (write) row; 0 or -1.
    virtual std::int32_t ReadDeviceRows(std::uint8_t* buffer, std::int32_t n);
    virtual std::int32_t WriteDeviceRows(const std::uint8_t* buffer, std::int32_t n);
    virtual std::int32_t Setup(const IntRect* rect, K_Array* table, std::int32_t callerDepth,
                               std::int32_t flags);
    virtual std::int32_t Start();
    // Writes what is still held (writing), then releases the device and every table and band;
    // the result of that last write (0 or -1).  A second call does nothing.
    virtual std::int32_t Close();
    // The buffer's colours as the built table: the system palette, or the colour cube on a
    // display without one.  0 or -1.
    virtual std::int32_t BuildColorTable();

    std::int32_t GetHeight() const { return bounds_.bottom - bounds_.top; }
    void GetBounds(IntRect* out) const { *out = bounds_; }
    K_Array* GetColorTable() const { return colorTable_; }
    K_Array* GetBuiltColorTable() const { return builtTable_; }
    std::int32_t DeviceDepth() const { return deviceDepth_; }
    std::int32_t DeviceRowBytes() const { return deviceRowBytes_; }
    void SetGamma(double gamma) { gamma_ = gamma; }

protected:
    // Prepares the device transfer (device context, bitmap info) / undoes it.  0 or -1.
    virtual std::int32_t AcquireDevice();
    virtual void ReleaseDevice();
    std::int32_t Open(std::int32_t mode, K_Offscreen* drawable, const IntRect* rect,
                      std::int32_t callerDepth, K_Array* table, std::int32_t flags);
    // The device format of rows exchanged with the buffer for this mode.
    virtual void ChooseDeviceFormat();
    std::int32_t MakeBands();
    // The colour band from the buffer's pixels, scan line by scan line.
    std::int32_t ReadBandPixelByPixel();
    std::int32_t RefillColorBand();
    std::int32_t FlushColorBand();
    std::int32_t WriteOutBand();
    // One row between the colour band's 24-bit form and an indexed or 24-bit form.
    std::int32_t ExpandRow(const std::uint8_t* from, std::int32_t fromBytes, std::int32_t depth,
                           const K_Array* table, std::uint8_t* colorRow) const;
    std::int32_t ReduceRow(const std::uint8_t* colorRow, std::int32_t depth, ColorMatcher* matcher,
                           std::uint8_t* to, std::int32_t toBytes) const;
    void DiffuseBand(std::uint8_t* band, std::int32_t rows, const K_Array* table);
    void ApplyGamma(std::uint8_t* band, std::int32_t bytes) const;
    std::int32_t Dithering() const;
    std::int32_t RangeRows() const { return endRow_ - firstRow_; }

    std::int32_t mode_ = 0;
    K_Offscreen* drawable_ = nullptr;
    K_Offscreen* portDrawable_ = nullptr;
    std::int32_t callerDepth_ = 0;
    std::int32_t deviceDepth_ = 0;
    std::int32_t deviceRowBytes_ = 0;
    std::int32_t flags_ = 0;
    K_Array* colorTable_ = nullptr;
    K_Array* builtTable_ = nullptr;
    ColorMatcher* matcher_ = nullptr;
    IntRect bounds_;
    IntRect rowRange_;
    double gamma_ = 1.0;
    void* deviceDc_ = nullptr;
    void* previousBitmap_ = nullptr;
    void* bitmapInfo_ = nullptr;
    K_Array* colorBand_ = nullptr;
    K_Array* readBand_ = nullptr;
    K_Array* writeBand_ = nullptr;
    K_Array* errorRows_[2] = {nullptr, nullptr};
    std::int32_t colorCapacity_ = 0;
    std::int32_t writeCapacity_ = 0;
    std::int32_t readCapacity_ = 0;
    std::int32_t endRow_ = 0;
    std::int32_t firstRow_ = 0;
    std::int32_t colorRowBytes_ = 0;
    std::int32_t colorHeld_ = 0;
    std::int32_t colorNext_ = 0;
    std::int32_t writeHeld_ = 0;
    std::int32_t readHeld_ = 0;
    std::int32_t readNext_ = 0;
    std::int32_t writeRow_ = 0;
    std::int32_t readRow_ = 0;
    std::int32_t delivered_ = 0;
    std::int32_t errorSelector_ = 0;
    bool started_ = false;
    bool deviceAcquired_ = false;
};

class K_OffscreenDepthConverter : public K_DepthConverter {
public:
    std::int32_t ReadDeviceRows(std::uint8_t* buffer, std::int32_t n) override;
    std::int32_t WriteDeviceRows(const std::uint8_t* buffer, std::int32_t n) override;
    // The colour cube, at most 2 to the power of the device depth entries.
    std::int32_t BuildColorTable() override;

protected:
    std::int32_t AcquireDevice() override;
    void ReleaseDevice() override;
    void ChooseDeviceFormat() override;
};

// Makes `*table` the first min(maxEntries, 216) colours of the colour cube.  0, or -1 after the
// memory alert.
std::int32_t BuildCubeColorTable(K_Array** table, std::int32_t maxEntries);

// Zero-filled converters; null when memory is short.
K_DepthConverter* NewDepthConverter();
K_OffscreenDepthConverter* NewOffscreenDepthConverter();
