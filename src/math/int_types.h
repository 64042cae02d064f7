// Small value records: IntPoint, IntRect (sides inclusive), RgbColor (three 16-bit channels),
// PackedRgbColor (0x00BBGGRR from the channels' high bytes) and SelectionRef.
//
// Points, rectangles and packed colours also travel through a K_BufferedStream, item by item in
// the stream's byte order: Read and Write return 0, or -2 when an item could not be moved (they
// stop at the first such item); ReadBuffered reads the same items without a result.
#pragma once

#include <cstdint>

class K_BufferedStream;

struct IntPoint {
    std::int32_t h = 0;  // horizontal
    std::int32_t v = 0;  // vertical

    IntPoint& Set(std::int32_t newH, std::int32_t newV) {
        h = newH;
        v = newV;
        return *this;
    }
    std::int32_t H() const { return h; }
    std::int32_t V() const { return v; }
    void SetH(std::int32_t value) { h = value; }
    void SetV(std::int32_t value) { v = value; }
    void Get(std::int32_t* outH, std::int32_t* outV) const {
        *outH = h;
        *outV = v;
    }
    void CopyFrom(const IntPoint& other) { *this = other; }
    void CopyTo(IntPoint* other) const { *other = *this; }
    std::int32_t Equals(const IntPoint& other) const { return h == other.h && v == other.v; }
    std::int32_t NotEquals(const IntPoint& other) const { return !Equals(other); }
    void Sum(IntPoint* out, const IntPoint& other) const { out->Set(h + other.h, v + other.v); }
    void Difference(IntPoint* out, const IntPoint& other) const {
        out->Set(h - other.h, v - other.v);
    }
    void Add(const IntPoint& other) { Offset(other.h, other.v); }
    void Subtract(const IntPoint& other) { Offset(-other.h, -other.v); }
    void Offset(std::int32_t dh, std::int32_t dv) {
        h += dh;
        v += dv;
    }
    bool operator==(const IntPoint&) const = default;

    // h then v, 4-byte items.
    std::int32_t Read(K_BufferedStream* stream);
    std::int32_t Write(K_BufferedStream* stream) const;
    IntPoint& ReadBuffered(K_BufferedStream* stream);
};

// A rectangle whose sides are inclusive: width = right - left + 1.
struct IntRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    IntRect& Set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }
    IntRect& SetFromPoints(const IntPoint& topLeft, const IntPoint& bottomRight) {
        return Set(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
    }
    void SetLeft(std::int32_t value) { left = value; }
    void SetTop(std::int32_t value) { top = value; }
    void SetRight(std::int32_t value) { right = value; }
    void SetBottom(std::int32_t value) { bottom = value; }
    std::int32_t Left() const { return left; }
    std::int32_t Top() const { return top; }
    std::int32_t Right() const { return right; }
    std::int32_t Bottom() const { return bottom; }
    void Get(std::int32_t* l, std::int32_t* t, std::int32_t* r, std::int32_t* b) const {
        *l = left;
        *t = top;
        *r = right;
        *b = bottom;
    }
    void GetCorners(IntPoint* topLeft, IntPoint* bottomRight) const {
        *topLeft = TopLeft();
        *bottomRight = BottomRight();
    }
    // Two sides from a corner point.
    void SetTopLeft(const IntPoint& p) {
        left = p.h;
        top = p.v;
    }
    void SetBottomRight(const IntPoint& p) {
        right = p.h;
        bottom = p.v;
    }
    void SetBottomLeft(const IntPoint& p) {
        left = p.h;
        bottom = p.v;
    }
    void SetTopRight(const IntPoint& p) {
        right = p.h;
        top = p.v;
    }
    IntPoint TopLeft() const { return {left, top}; }
    IntPoint BottomRight() const { return {right, bottom}; }
    IntPoint BottomLeft() const { return {left, bottom}; }
    IntPoint TopRight() const { return {right, top}; }
    std::int32_t Width() const { return right - left + 1; }
    std::int32_t Height() const { return bottom - top + 1; }
    void Offset(std::int32_t dh, std::int32_t dv) {
        left += dh;
        right += dh;
        top += dv;
        bottom += dv;
    }
    void Offset(const IntPoint& d) { Offset(d.h, d.v); }
    // Left and top move in, right and bottom move in by the same amounts.
    void Inset(std::int32_t dh, std::int32_t dv) {
        left += dh;
        top += dv;
        right -= dh;
        bottom -= dv;
    }
    void Inset(const IntPoint& d) { Inset(d.h, d.v); }
    void Outset(std::int32_t dh, std::int32_t dv) { Inset(-dh, -dv); }
    void Outset(const IntPoint& d) { Outset(d.h, d.v); }
    // The border counts as inside.
    std::int32_t Contains(const IntPoint& point) const {
        return left <= point.h && point.h <= right && top <= point.v && point.v <= bottom;
    }
    void CopyFrom(const IntRect& other) { *this = other; }
    void CopyTo(IntRect* other) const { *other = *this; }
    std::int32_t Equals(const IntRect& other) const { return *this == other; }
    std::int32_t NotEquals(const IntRect& other) const { return !Equals(other); }
    bool operator==(const IntRect&) const = default;

    // left, top, right, bottom as 4-byte items.
    std::int32_t Read(K_BufferedStream* stream);
    std::int32_t Write(K_BufferedStream* stream) const;
    IntRect& ReadBuffered(K_BufferedStream* stream);
};

// The colour of objects, surfaces, features, lights and layers: 0xFFFF is full intensity.
struct RgbColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    bool operator==(const RgbColor&) const = default;
};
static_assert(sizeof(RgbColor) == 6);

// A colour packed into one word from the channels' high bytes: 0x00BBGGRR.
struct PackedRgbColor {
    std::uint32_t word = 0;

    PackedRgbColor& SetFromChannels(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
        word = (green & 0xFF00u) + ((static_cast<std::uint32_t>(blue) << 8) & 0xFF0000u) +
               ((red >> 8) & 0xFFu);
        return *this;
    }
    void Set(std::uint32_t value) { word = value; }
    void Set(const std::uint32_t* value) { word = *value; }
    std::uint32_t Value() const { return word; }
    std::uint16_t Red() const { return static_cast<std::uint16_t>((word & 0xFF) << 8); }
    std::uint16_t Green() const { return static_cast<std::uint16_t>(word & 0xFF00); }
    std::uint16_t Blue() const { return static_cast<std::uint16_t>((word & 0xFF0000) >> 8); }
    void GetChannels(std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue) const {
        *red = Red();
        *green = Green();
        *blue = Blue();
    }
    void SetRed(std::uint16_t channel) { word = (word & ~0xFFu) | (channel >> 8); }
    void SetGreen(std::uint16_t channel) { word = (word & ~0xFF00u) | (channel & 0xFF00u); }
    void SetBlue(std::uint16_t channel) {
        word = (word & ~0xFF0000u) | ((static_cast<std::uint32_t>(channel) << 8) & 0xFF0000u);
    }

    // Four 16-bit items: 0, red, green, blue (the channels as GetChannels gives them).  Reading
    // ignores the first item and keeps the high bytes of the others.
    std::int32_t Read(K_BufferedStream* stream);
    std::int32_t Write(K_BufferedStream* stream) const;
    PackedRgbColor& ReadBuffered(K_BufferedStream* stream);
};

// A link from one polygon of an object to a polygon of another object.
struct SelectionRef {
    void* item = nullptr;       // the other object
    std::int16_t position = 0;  // the linked polygon's index in that object
    std::int16_t group = 0;     // the index of the own polygon the link starts from

    void Init(void* newItem, std::int16_t newPosition, std::int16_t newGroup) {
        item = newItem;
        position = newPosition;
        group = newGroup;
    }
    // A record on the heap, owned by the caller and freed with Free; null when out of memory.
    static SelectionRef* New(void* item, std::int16_t position, std::int16_t group);
    static void Free(SelectionRef* record);
};

// 0xAARRGGBB.
std::uint32_t PackArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// (red + green + blue + 0x8000) >> 2: white is 0xDFFF, black 0x2000.
std::uint32_t RgbBrightness(RgbColor colour);

extern IntPoint gOriginIntPoint;
